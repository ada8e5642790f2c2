// SPDX-License-Identifier: MIT
// The explanation of the experiment, as fpsum-explain writes it.

export class ExplanationView {
  constructor(document) {
    this.element = document.getElementById("explanation");
  }

  // `reply`: the module's explain reply for the state shown.
  show(reply) {
    this.element.textContent =
      reply.status === 0 ? reply.output : "Nothing to explain until x and a can be read (see beside them).";
  }
}
