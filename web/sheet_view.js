// SPDX-License-Identifier: MIT
// The class sheet: experiments pasted, typed or opened from a file, done by
// fpsum-explain --batch in the module; its table, its complaints, and its
// CSV or JSON lines to download, the very bytes the program writes.

import { EXACT, FLUSH, JSON_LINES } from "fpsum/module.js";

// The table shows this many rows; the downloads hold them all.
const SHOWN_ROWS = 500;
// Typing pauses this long before the sheet is done again.
const TYPING_PAUSE_MS = 250;

export class SheetView {
  constructor(document, module, store) {
    this.document = document;
    this.module = module;
    this.store = store;
    this.text = document.getElementById("sheet-text");
    this.file = document.getElementById("sheet-file");
    this.exact = document.getElementById("sheet-exact");
    this.summary = document.getElementById("sheet-summary");
    this.complaints = document.getElementById("sheet-complaints");
    this.table = document.getElementById("sheet-table");
    this.name = "-";
    this.timer = null;
    this.text.addEventListener("input", () => {
      this.name = "-";
      clearTimeout(this.timer);
      this.timer = setTimeout(() => this.run(), TYPING_PAUSE_MS);
    });
    this.file.addEventListener("change", () => this.open());
    this.exact.addEventListener("change", () => this.run());
    document.getElementById("sheet-csv").addEventListener("click", () => this.download(false));
    document.getElementById("sheet-json").addEventListener("click", () => this.download(true));
  }

  flags(json) {
    return (this.store.state.ftz ? FLUSH : 0) | (this.exact.checked ? EXACT : 0) | (json ? JSON_LINES : 0);
  }

  async open() {
    const file = this.file.files[0];
    if (!file) return;
    this.text.value = await file.text();
    this.name = file.name;
    this.run();
  }

  // Does the sheet and shows its table and complaints.
  run() {
    clearTimeout(this.timer);
    const reply = this.module.batch(this.text.value, this.name, this.flags(false));
    const lines = reply.output.split("\n").filter((line) => line !== "");
    const complaints = reply.errors.split("\n").filter((line) => line !== "");
    const rows = Math.max(0, lines.length - 1);
    this.summary.textContent =
      `${rows} experiment${rows === 1 ? "" : "s"}` +
      (complaints.length ? `, ${complaints.length} line${complaints.length === 1 ? "" : "s"} not read` : "") +
      (rows > SHOWN_ROWS ? ` (the first ${SHOWN_ROWS} shown; the downloads hold all)` : "");
    this.complaints.replaceChildren(
      ...complaints.slice(0, SHOWN_ROWS).map((line) => {
        const item = this.document.createElement("li");
        item.textContent = line;
        return item;
      }),
    );
    this.drawTable(lines.slice(0, SHOWN_ROWS + 1));
  }

  drawTable(lines) {
    this.table.replaceChildren();
    if (lines.length < 2) return;
    const head = this.table.createTHead().insertRow();
    for (const name of lines[0].split(",")) {
      const cell = this.document.createElement("th");
      cell.scope = "col";
      cell.textContent = name;
      head.append(cell);
    }
    const body = this.table.createTBody();
    for (const line of lines.slice(1)) {
      const row = body.insertRow();
      for (const value of line.split(",")) row.insertCell().textContent = value;
    }
  }

  download(json) {
    const reply = this.module.batch(this.text.value, this.name, this.flags(json));
    const blob = new Blob([reply.output], { type: json ? "application/json" : "text/csv" });
    const link = this.document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = json ? "fpsum-sheet.json" : "fpsum-sheet.csv";
    this.document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 0);
  }
}
