// SPDX-License-Identifier: MIT
// The explanation of the experiment, as fpsum-explain writes it.

export class ExplanationView {
  constructor(document) {
    this.element = document.getElementById("explanation");
  }

  // `reply`: the module's explain reply for the state shown.
  show(reply) {
    if (reply.status === 0) {
      this.element.textContent = reply.output;
      return;
    }
    // Complaints about x and a show beside them; any other shows here.
    const other = reply.errors.split("\n").filter((line) => line && !/^fpsum-explain: [xa] '/.test(line));
    this.element.textContent = [
      "Nothing to explain until x and a can be read (see beside them).",
      ...other.map((line) => line.replace(/^fpsum-explain: /, "")),
    ].join("\n");
  }
}
