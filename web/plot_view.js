// SPDX-License-Identifier: MIT
// The staircase of (x + a) - x as fpsum-explain --plot draws it. A click
// on the picture sets a to the multiple of ulp(x)/8 nearest to the point.

import { FLUSH, STEP } from "fpsum/module.js";

// The picture's a axis: a = 0 at x = 100, a = 3 ulp(x) at x = 700, in the
// picture's own coordinates.
const AXIS_LEFT = 100;
const AXIS_RIGHT = 700;
const AXIS_ULPS = 3;
const STEPS_PER_ULP = 8;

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

  // Draws again only when the picture changes: a moves nothing in it.
  show(state) {
    const key = `${state.precision}\n${state.x}\n${state.ftz}`;
    if (key === this.drawn) return;
    this.drawn = key;
    const reply = this.module.plot(state.precision, state.x, state.ftz ? FLUSH : 0);
    this.container.replaceChildren();
    this.message.textContent = reply.status === 0 ? "" : reply.errors.replace(/^fpsum-explain: /gm, "").trim();
    if (reply.status !== 0) return;
    const svg = new DOMParser().parseFromString(reply.output, "image/svg+xml").documentElement;
    svg.setAttribute("role", "img");
    svg.setAttribute("aria-label", svg.querySelector("title")?.textContent ?? "staircase");
    this.container.append(this.document.importNode(svg, true));
  }

  click(event) {
    const svg = this.container.querySelector("svg");
    const matrix = svg?.getScreenCTM();
    if (!matrix) return;
    const point = new DOMPoint(event.clientX, event.clientY).matrixTransform(matrix.inverse());
    const ulps = ((point.x - AXIS_LEFT) / (AXIS_RIGHT - AXIS_LEFT)) * AXIS_ULPS;
    if (ulps < -0.1 || ulps > AXIS_ULPS + 0.1) return;
    const steps = Math.min(AXIS_ULPS * STEPS_PER_ULP, Math.max(1, Math.round(ulps * STEPS_PER_ULP)));
    const { precision, x, ftz } = this.store.state;
    const ulp = this.module.step(precision, x, STEP.ulp, ftz ? FLUSH : 0);
    const power = /^0x1p([+-]\d+)$/.exec(ulp.output);
    if (ulp.status !== 0 || !power) return;
    // steps * 2^(power - 3): ulp(x) is a power of two.
    this.store.update({ a: `0x${steps.toString(16)}p${Number(power[1]) - 3}` });
  }
}
