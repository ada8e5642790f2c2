// SPDX-License-Identifier: MIT
// The page's start: loads the module, reads the state from the URL, and
// draws every view from the state at each change. The first explanation
// is drawn first; the other views follow a frame later.

import { FLUSH, JSON_LINES, loadModule } from "fpsum/module.js";
import { Store, hashOfState } from "fpsum/state.js";
import { Words, browserLanguage, translateDocument } from "fpsum/language.js";
import { FormView } from "fpsum/form_view.js";
import { ExplanationView } from "fpsum/explanation_view.js";
import { BitsView } from "fpsum/bits_view.js";
import { PlotView } from "fpsum/plot_view.js";
import { SheetView } from "fpsum/sheet_view.js";
import { RepeatView } from "fpsum/repeat_view.js";

async function start() {
  const module = await loadModule(window);
  const store = new Store(window, browserLanguage(navigator.languages));
  window.history.replaceState(null, "", hashOfState(store.state));
  const form = new FormView(document, module, store);
  const explanation = new ExplanationView(document, module);
  const bits = new BitsView(document, module, store);
  const plot = new PlotView(document, module, store);
  const sheet = new SheetView(document, module, store);
  const repeat = new RepeatView(document, module, store);
  let ftz = store.state.ftz;
  let language = null;

  // The module and the document start in English.
  const speak = (lang) => {
    const words = new Words(lang);
    if (language !== null || lang !== "en") {
      module.setLanguage(lang);
      translateDocument(document, words);
    }
    language = lang;
    for (const view of [form, explanation, bits, plot, repeat, sheet]) view.setLanguage(words);
  };
  const drawExplanation = (state) => {
    if (state.lang !== language) speak(state.lang);
    const flags = state.ftz ? FLUSH : 0;
    const a = state.a || "0";
    const reply = module.explain(state.precision, state.x, a, flags | JSON_LINES);
    form.show(state, reply);
    explanation.show(reply, () => module.explain(state.precision, state.x, a, flags));
  };
  const drawOthers = (state) => {
    bits.show(state);
    plot.show(state);
    repeat.show(state);
    if (state.ftz !== ftz) {
      ftz = state.ftz;
      sheet.modeChanged();
    }
  };

  store.subscribe((state) => {
    drawExplanation(state);
    drawOthers(state);
  });
  drawExplanation(store.state);
  performance.mark("fpsum-ready");
  // The module, for scripts run in the browser's console and for tests.
  window.fpsum = module;
  requestAnimationFrame(() => {
    drawOthers(store.state);
    document.documentElement.dataset.ready = "true";
  });
}

start().catch((error) => {
  document.getElementById("explanation").textContent = `The page could not start: ${error.message}`;
});
