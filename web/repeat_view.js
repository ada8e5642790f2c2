// SPDX-License-Identifier: MIT
// The running sum: s = x, then s = s + a, N times, as fpsum-explain
// --repeat N does it: the plain sum, the compensated one and the exact
// x + N a with their errors, the step where s stopped growing, the
// sections of its JSON and its picture against the step.
//
// Millions of additions take seconds in quad, so a worker does them
// (worker_client.js).

import { FLUSH } from "fpsum/module.js";
import { el, svgImage } from "fpsum/dom.js";
import { SectionsView } from "fpsum/sections_view.js";
import { ModuleWorker } from "fpsum/worker_client.js";

// "Adding..." shows when an answer takes longer than this.
const BUSY_MS = 150;

export class RepeatView {
  constructor(document, module, store) {
    this.document = document;
    this.module = module;
    this.store = store;
    this.sections = new SectionsView(document, module);
    this.input = document.getElementById("count");
    this.message = document.getElementById("count-message");
    this.status = document.getElementById("repeat-status");
    this.summary = document.getElementById("repeat-summary");
    this.body = document.getElementById("repeat-sections");
    this.plot = document.getElementById("repeat-plot");
    this.worker = null;
    this.asked = null;
    this.nextId = 1;
    this.busyTimer = null;
    this.input.addEventListener("input", () => store.update({ n: this.input.value }, "n"));
  }

  setLanguage(words) {
    this.words = words;
    this.sections.setLanguage(words);
    this.asked = null;
  }

  show(state) {
    if (this.input.value !== state.n) this.input.value = state.n;
    const key = [state.precision, state.x, state.a, state.n, state.ftz, state.lang].join("\n");
    if (key === this.asked) return;
    this.asked = key;
    this.worker ??= new ModuleWorker(this.module, (reply) => this.draw(reply));
    const request = {
      id: this.nextId++,
      kind: "repeat",
      language: state.lang,
      precision: state.precision,
      x: state.x,
      a: state.a || "0",
      count: state.n,
      flags: state.ftz ? FLUSH : 0,
    };
    this.latest = request.id;
    clearTimeout(this.busyTimer);
    this.busyTimer = setTimeout(() => {
      this.status.textContent = this.words.t("Adding…");
      this.body.setAttribute("aria-busy", "true");
    }, BUSY_MS);
    this.worker.ask(request);
  }

  draw({ id, json, svg }) {
    if (id !== this.latest) return;
    clearTimeout(this.busyTimer);
    this.status.textContent = "";
    this.body.removeAttribute("aria-busy");
    const d = this.document;
    const count = json.errors.split("\n").find((line) => line.startsWith("fpsum-explain: --repeat")) ?? "";
    this.message.textContent = count.replace(/^fpsum-explain: /, "");
    this.input.setAttribute("aria-invalid", count ? "true" : "false");
    if (json.status !== 0) {
      this.summary.replaceChildren(el(d, "p", "unreadable", this.words.t("Nothing to add up until x, a and N can be read.")));
      this.body.replaceChildren();
      this.plot.replaceChildren();
      return;
    }
    const sum = JSON.parse(json.output);
    this.summary.replaceChildren(...this.results(sum));
    this.body.replaceChildren(...this.sections.render(sum));
    this.drawPlot(svg);
  }

  // The three results side by side, and where s stopped.
  results(sum) {
    const d = this.document;
    const t = (text, ...values) => this.words.t(text, ...values);
    const table = el(d, "table", "repeat-results");
    table.append(el(d, "caption", null, this.words.plural("x + a, {} time", "x + a, {} times", sum.count)));
    const head = el(d, "tr", null, el(d, "td"), ...[t("value"), t("error in ulps"), t("relative error")].map((name) => {
      const cell = el(d, "th", null, name);
      cell.scope = "col";
      return cell;
    }));
    const row = (name, value, error) => {
      const header = el(d, "th", null, name);
      header.scope = "row";
      return el(d, "tr", null, header, el(d, "td", null, value ?? "—"), el(d, "td", null, error?.ulps ?? ""),
        el(d, "td", null, error?.relative ?? ""));
    };
    const compensated = sum.compensated.run
      ? sum.compensated.value.number
      : this.words.plural("not run beyond {} addition", "not run beyond {} additions", sum.compensated.limit);
    table.append(
      el(d, "thead", null, head),
      el(d, "tbody", null,
        row(t("plain sum s"), sum.naive.number, sum.naive_error),
        row(t("compensated s + c"), compensated, sum.compensated.error),
        // A long exact sum by its ends and its count of digits, as the
        // explanation shows one, all of it on request.
        row(t("exact x + N a"), sum.exact === null ? null : this.sections.valueLine(sum.exact), null)),
    );
    const stall = sum.stall
      ? t("s stopped growing at step {}, at {}", sum.stall.step, sum.stall.value.number)
      : t("s never stopped growing");
    return [table, el(d, "p", "stall", stall)];
  }

  drawPlot(svgText) {
    this.plot.replaceChildren();
    if (!svgText || svgText.status !== 0) return;
    this.plot.append(svgImage(this.document, svgText.output, this.words.t("Running sum")));
  }
}
