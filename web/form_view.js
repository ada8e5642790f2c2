// SPDX-License-Identifier: MIT
// The experiment's controls: precision, x, a, the flush-to-zero switch, the
// step buttons, and beside each number the message fpsum-explain gives for
// it when it cannot be read.

import { FLUSH, STEP } from "fpsum/module.js";

// fpsum-explain's complaint lines, by the operand they are about:
// "fpsum-explain: x '1e': not a number (syntax error)" -> { x: "x '1e': ..." }.
function messagesByOperand(errors) {
  const messages = { x: "", a: "" };
  for (const line of errors.split("\n")) {
    const message = line.replace(/^fpsum-explain: /, "");
    const operand = message.slice(0, 1);
    if ((operand === "x" || operand === "a") && message.slice(1, 3) === " '") messages[operand] = message;
  }
  return messages;
}

export class FormView {
  constructor(document, module, store) {
    this.module = module;
    this.store = store;
    this.radios = [...document.querySelectorAll('input[name="precision"]')];
    this.inputs = { x: document.getElementById("x"), a: document.getElementById("a") };
    this.messages = { x: document.getElementById("x-message"), a: document.getElementById("a-message") };
    this.ftz = document.getElementById("ftz");
    this.language = document.getElementById("language");
    this.language.addEventListener("change", () => store.update({ lang: this.language.value }));
    for (const radio of this.radios) {
      radio.addEventListener("change", () => store.update({ precision: radio.value }));
    }
    for (const name of ["x", "a"]) {
      this.inputs[name].addEventListener("input", () => store.update({ [name]: this.inputs[name].value }, name));
    }
    this.ftz.addEventListener("change", () => store.update({ ftz: this.ftz.checked }));
    const steps = [
      ["x-below", "x", STEP.below],
      ["x-above", "x", STEP.above],
      ["a-ulp", "a", STEP.ulp],
      ["a-half-ulp", "a", STEP.halfUlp],
    ];
    for (const [id, target, which] of steps) {
      document.getElementById(id).addEventListener("click", () => this.step(target, which));
    }
  }

  // Sets x or a to a value derived from x; a message when there is none.
  step(target, which) {
    const { precision, x, ftz } = this.store.state;
    const reply = this.module.step(precision, x, which, ftz ? FLUSH : 0);
    if (reply.status !== 0) {
      const noNeighbours = reply.status === 2;
      this.messages[target].textContent = noNeighbours ? this.words.t("An infinity or NaN has no neighbours.") : messagesByOperand(reply.errors).x;
      return;
    }
    this.store.update({ [target]: reply.output });
  }

  setLanguage(words) {
    this.words = words;
    this.language.value = words.language;
  }

  // Shows the state, and the complaints of the explanation's reply.
  show(state, reply) {
    for (const radio of this.radios) radio.checked = radio.value === state.precision;
    for (const name of ["x", "a"]) {
      if (this.inputs[name].value !== state[name]) this.inputs[name].value = state[name];
    }
    this.ftz.checked = state.ftz;
    const messages = messagesByOperand(reply.errors);
    for (const name of ["x", "a"]) {
      this.messages[name].textContent = messages[name];
      this.inputs[name].setAttribute("aria-invalid", messages[name] ? "true" : "false");
    }
  }
}
