// SPDX-License-Identifier: MIT
// The staircase of (x + a) - x as fpsum-explain --plot draws it. A click
// on the picture sets a to the multiple of the picture's unit / 8 nearest
// to the point; the picture's element #a-axis says where its a axis lies.

import { FLUSH } from "fpsum/module.js";

const STEPS_PER_UNIT = 8;

export class PlotView {
  constructor(document, module, store) {
    this.document = document;
    this.module = module;
    this.store = store;
    this.container = document.getElementById("plot");
    this.message = document.getElementById("plot-message");
    this.drawn = null;
    this.container.addEventListener("click", (event) => this.click(event));
  }

  setLanguage(words) {
    this.words = words;
  }

  // Draws again only when the picture changes: a moves nothing in it.
  show(state) {
    const key = `${state.precision}\n${state.x}\n${state.ftz}\n${state.lang}`;
    if (key === this.drawn) return;
    this.drawn = key;
    const reply = this.module.plot(state.precision, state.x, state.ftz ? FLUSH : 0);
    this.container.replaceChildren();
    this.message.textContent = reply.status === 0 ? "" : reply.errors.replace(/^fpsum-explain: /gm, "").trim();
    if (reply.status !== 0) return;
    // Parsed by the HTML parser into an inert template: twice as fast as
    // DOMParser and an import, which matters at every keystroke in x.
    const template = this.document.createElement("template");
    template.innerHTML = reply.output;
    const svg = template.content.querySelector("svg");
    svg.setAttribute("role", "img");
    svg.setAttribute("aria-label", svg.querySelector("title")?.textContent ?? this.words.t("staircase"));
    this.container.append(svg);
  }

  click(event) {
    const svg = this.container.querySelector("svg");
    const axis = svg?.querySelector("#a-axis");
    const matrix = svg?.getScreenCTM();
    if (!matrix || !axis) return;
    const point = new DOMPoint(event.clientX, event.clientY).matrixTransform(matrix.inverse());
    const left = Number(axis.getAttribute("x"));
    const width = Number(axis.getAttribute("width"));
    const highest = Number(axis.dataset.aHighest);
    const power = Number(axis.dataset.aPower);
    const units = ((point.x - left) / width) * highest;
    if (units < -0.1 || units > highest + 0.1) return;
    const steps = Math.min(highest * STEPS_PER_UNIT, Math.max(1, Math.round(units * STEPS_PER_UNIT)));
    // steps * 2^(power - 3): the unit is a power of two.
    this.store.update({ a: `0x${steps.toString(16)}p${power - 3}` });
  }
}
