// SPDX-License-Identifier: MIT
// The staircase of (x + a) - x as fpsum-explain --plot draws it, with the
// current a marked by a vertical line. A click on the picture sets a to the
// multiple of the picture's unit / 8 nearest to the point; the picture's
// element #a-axis says where its a axis lies.

import { FLUSH } from "fpsum/module.js";
import { EXPONENT_BITS, parseLines } from "fpsum/bits_view.js";
import { svgImage } from "fpsum/dom.js";

const SVG_NAMESPACE = "http://www.w3.org/2000/svg";

// |value| / 2^power of a bit pattern (sign first), as a double: enough to
// place a mark, not to compute with.
function scaledMagnitude(digits, exponentBits, power) {
  const field = Number.parseInt(digits.slice(1, 1 + exponentBits), 2);
  const fraction = digits.slice(1 + exponentBits);
  const bias = 2 ** (exponentBits - 1) - 1;
  const leading = field === 0 ? 0 : 1;
  const top = fraction.slice(0, 52);
  const significand = leading + Number.parseInt(top || "0", 2) / 2 ** top.length;
  return significand * 2 ** (Math.max(field, 1) - bias - power);
}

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

  // Draws the picture again only when it changes (a moves nothing in
  // it), and the mark of a each time.
  show(state) {
    const key = `${state.precision}\n${state.x}\n${state.ftz}\n${state.lang}`;
    if (key !== this.drawn) {
      this.drawn = key;
      this.draw(state);
    }
    this.markA(state);
  }

  draw(state) {
    const reply = this.module.plot(state.precision, state.x, state.ftz ? FLUSH : 0);
    this.container.replaceChildren();
    this.message.textContent = reply.status === 0 ? "" : reply.errors.replace(/^fpsum-explain: /gm, "").trim();
    if (reply.status !== 0) return;
    this.container.append(svgImage(this.document, reply.output, this.words.t("staircase")));
  }

  // A line across the picture at the a in use (ulp(x) for a = 0), where it
  // lies within the a axis; none for a negative a or one outside it.
  markA(state) {
    const svg = this.container.querySelector("svg");
    svg?.querySelector("#current-a")?.remove();
    const axis = svg?.querySelector("#a-axis");
    if (!axis) return;
    const reply = this.module.bits(state.precision, state.x, state.a || "0", state.ftz ? FLUSH : 0);
    const digits = reply.status === 0 ? parseLines(reply.output).a : undefined;
    if (!digits || digits[0] === "1") return;
    const units = scaledMagnitude(digits, EXPONENT_BITS[state.precision], Number(axis.dataset.aPower));
    const highest = Number(axis.dataset.aHighest);
    if (!(units >= 0 && units <= highest)) return;
    const left = Number(axis.getAttribute("x"));
    const place = left + (units / highest) * Number(axis.getAttribute("width"));
    const line = this.document.createElementNS(SVG_NAMESPACE, "line");
    line.id = "current-a";
    for (const [name, value] of [
      ["x1", place], ["x2", place],
      ["y1", axis.getAttribute("y")], ["y2", Number(axis.getAttribute("y")) + Number(axis.getAttribute("height"))],
      ["stroke", "#b3261e"], ["stroke-width", "2"], ["stroke-dasharray", "6 4"],
    ]) line.setAttribute(name, String(value));
    svg.append(line);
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
