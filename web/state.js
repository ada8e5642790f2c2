// SPDX-License-Identifier: MIT
// The page's one state and its place in the URL. The hash holds it, so a
// link opens the same experiment from a course site or from a file:
//   fpsum.html#p=single&x=1e8&a=4&n=1000&lang=en   (ftz=0 for gradual underflow)
// Every view is drawn from the state alone.

import { LANGUAGE_CODES } from "fpsum/language.js";

export const PRECISION_NAMES = ["single", "double", "quad", "half", "bfloat16"];

export const DEFAULT_STATE = Object.freeze({ precision: "single", x: "1e8", a: "4", n: "1000", ftz: true, lang: "en" });

// The state a hash describes; anything missing or unknown takes its
// default, the language the one given (the browser's).
export function stateFromHash(hash, language = DEFAULT_STATE.lang) {
  const params = new URLSearchParams(hash.replace(/^#/, ""));
  const precision = params.get("p");
  const lang = params.get("lang");
  return {
    precision: PRECISION_NAMES.includes(precision) ? precision : DEFAULT_STATE.precision,
    x: params.has("x") ? params.get("x") : DEFAULT_STATE.x,
    a: params.has("a") ? params.get("a") : DEFAULT_STATE.a,
    n: params.has("n") ? params.get("n") : DEFAULT_STATE.n,
    ftz: params.get("ftz") !== "0",
    lang: LANGUAGE_CODES.includes(lang) ? lang : language,
  };
}

export function hashOfState(state) {
  const params = new URLSearchParams();
  params.set("p", state.precision);
  params.set("x", state.x);
  params.set("a", state.a);
  params.set("n", state.n);
  if (!state.ftz) params.set("ftz", "0");
  params.set("lang", state.lang);
  return "#" + params.toString();
}

// Holds the state, tells the listeners of every change, and keeps the URL
// in step. A change made by typing replaces the history entry while the
// same field goes on being typed; any other change adds an entry, so that
// Back undoes one step, one burst of typing at a time.
export class Store {
  constructor(window, language) {
    this.window = window;
    this.language = language;
    this.state = stateFromHash(window.location.hash, language);
    this.listeners = [];
    this.typing = null;
    window.addEventListener("popstate", () => {
      this.typing = null;
      this.state = stateFromHash(window.location.hash, this.language);
      this.notify();
    });
  }

  subscribe(listener) {
    this.listeners.push(listener);
  }

  notify() {
    for (const listener of this.listeners) listener(this.state);
  }

  // Sets some fields; `typedField` names the field typed into, if any.
  update(changes, typedField = null) {
    const next = { ...this.state, ...changes };
    const hash = hashOfState(next);
    this.state = next;
    if (hash !== this.window.location.hash) {
      const continuing = typedField !== null && typedField === this.typing;
      if (continuing) this.window.history.replaceState(null, "", hash);
      else this.window.history.pushState(null, "", hash);
    }
    this.typing = typedField;
    this.notify();
  }
}
