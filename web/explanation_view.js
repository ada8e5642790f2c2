// SPDX-License-Identifier: MIT
// The explanation of the experiment, drawn from the JSON object of
// fpsum-explain --json: the verdict first, then the sections as the page's
// own HTML (sections_view.js). Below, on request, the text as fpsum-explain
// prints it.

import { el } from "fpsum/dom.js";
import { SectionsView } from "fpsum/sections_view.js";

export class ExplanationView {
  constructor(document, module) {
    this.document = document;
    this.sections = new SectionsView(document, module);
    this.element = document.getElementById("explanation");
    this.details = document.getElementById("terminal-text");
    this.text = this.details.querySelector("pre");
    this.textRequest = null;
    this.details.addEventListener("toggle", () => this.showText());
  }

  setLanguage(words) {
    this.words = words;
    this.sections.setLanguage(words);
  }

  // `reply`: the module's JSON reply for the state; `textRequest`: a
  // function giving the same explanation as text, called only when shown.
  show(reply, textRequest) {
    this.textRequest = textRequest;
    if (reply.status === 0) {
      this.element.replaceChildren(...this.explanation(JSON.parse(reply.output)));
    } else {
      // Complaints about x and a show beside them; any other shows here.
      const other = reply.errors.split("\n").filter((line) => line && !/^fpsum-explain: [xa] '/.test(line));
      this.element.replaceChildren(
        el(this.document, "p", "unreadable", this.words.t("Nothing to explain until x and a can be read (see beside them).")),
        ...other.map((line) => el(this.document, "p", "message", line.replace(/^fpsum-explain: /, ""))),
      );
    }
    this.showText();
  }

  showText() {
    if (!this.details.open || !this.textRequest) return;
    const reply = this.textRequest();
    this.text.textContent = reply.status === 0 ? reply.output : reply.errors;
  }

  explanation(json) {
    const d = this.document;
    const verdict = el(d, "p", `verdict-summary verdict-${json.verdict.code}`);
    verdict.append(`${this.words.t("Verdict")}: `, el(d, "strong", null, json.verdict.words));
    return [verdict, ...this.sections.render(json)];
  }
}
