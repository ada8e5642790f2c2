// SPDX-License-Identifier: MIT
// The class sheet: experiments pasted, typed or opened from a file, done by
// fpsum-explain --batch in the module; its table, its complaints, and its
// CSV or JSON lines to download, the very bytes the program writes. A
// worker does the sheet (10^5 lines take a second or two), so the page goes
// on answering meanwhile.

import { EXACT, FLUSH, JSON_LINES } from "fpsum/module.js";
import { ModuleWorker } from "fpsum/worker_client.js";

// The table shows this many rows; the downloads hold them all.
const SHOWN_ROWS = 200;
// Typing pauses this long before the sheet is done again.
const TYPING_PAUSE_MS = 250;
// "Working…" shows when the sheet takes longer than this.
const BUSY_MS = 150;
// A file of more lines is done without being put in the box: a browser
// takes seconds to lay out a box of 10^5 lines.
const EDITABLE_LINES = 5000;

// The cells of one CSV line as the batch writes it: a cell holding a comma
// or a quote (text typed as "1,5") is quoted, its quotes doubled.
export function csvCells(line) {
  const cells = [];
  let at = 0;
  for (;;) {
    let cell = "";
    if (line[at] === '"') {
      // A quoted cell ends at a quote that is not doubled.
      at += 1;
      while (at < line.length && !(line[at] === '"' && line[at + 1] !== '"')) {
        cell += line[at];
        at += line[at] === '"' ? 2 : 1;
      }
      at += 1;
    }
    const comma = line.indexOf(",", at);
    cell += line.slice(at, comma === -1 ? line.length : comma);
    cells.push(cell);
    if (comma === -1) return cells;
    at = comma + 1;
  }
}

// The lines of a text as the batch reads them: a last line needs no
// newline, and a newline at the end starts no line.
function lineCount(text) {
  if (text === "") return 0;
  return text.split("\n").length - (text.endsWith("\n") ? 1 : 0);
}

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
    this.fileText = null;  // a file too long for the box, which then is empty
    this.fileLines = 0;    // and its lines, told in the box's placeholder
    this.timer = null;
    this.worker = null;
    this.nextId = 1;
    this.asked = null;       // the latest request, for the CSV rows
    this.askedJson = null;   // the same sheet's JSON rows, asked once those came
    this.rows = { csv: null, json: null };  // the replies, once they came
    // "csv" and "json" when clicked before their rows came: saved when the
    // rows of the sheet as it then stands come.
    this.pendingDownloads = new Set();
    this.busyTimer = null;
    this.text.addEventListener("input", () => {
      this.name = "-";
      this.fileText = null;
      this.text.placeholder = "";
      clearTimeout(this.timer);
      this.timer = setTimeout(() => this.run(), TYPING_PAUSE_MS);
    });
    this.file.addEventListener("change", () => this.open());
    this.exact.addEventListener("change", () => this.run());
    document.getElementById("sheet-csv").addEventListener("click", () => this.download(false));
    document.getElementById("sheet-json").addEventListener("click", () => this.download(true));
  }

  flags() {
    return (this.store.state.ftz ? FLUSH : 0) | (this.exact.checked ? EXACT : 0);
  }

  // The sheet: the file opened if it was too long for the box, else the box.
  sheet() {
    return this.fileText ?? this.text.value;
  }

  async open() {
    const file = this.file.files[0];
    if (!file) return;
    const text = await file.text();
    const lines = lineCount(text);
    this.name = file.name;
    if (lines <= EDITABLE_LINES) {
      // In the box; an empty file leaves it empty, and no note of an
      // earlier long file in it.
      this.fileText = null;
      this.text.value = text;
      this.text.placeholder = "";
    } else {
      this.fileText = text;
      this.fileLines = lines;
      this.text.value = "";
      this.tellFileTooLong();
    }
    this.run();
  }

  // In the empty box: which file the table holds, and that typing starts anew.
  tellFileTooLong() {
    const lines = this.words.plural("{} line", "{} lines", this.fileLines);
    this.text.placeholder = this.words.t(
      "{}: {}, too many to show here; the table and the downloads hold them all. Type here to start a new sheet.",
      this.name,
      lines,
    );
  }

  // The complaints, the summary and the box's note in the new language.
  setLanguage(words) {
    this.words = words;
    if (this.fileText !== null) this.tellFileTooLong();
    if (this.sheet() !== "") this.run();
  }

  // The flush-to-zero switch changed: a sheet shown is done again.
  modeChanged() {
    if (this.sheet() !== "") this.run();
  }

  // The request for the sheet as it stands.
  request() {
    return { kind: "batch", language: this.words.language, sheet: this.sheet(), name: this.name, flags: this.flags() };
  }

  // Has the worker do the sheet; its table and complaints show when done.
  run() {
    clearTimeout(this.timer);
    this.worker ??= new ModuleWorker(this.module, (reply) => this.done(reply));
    this.asked = { ...this.request(), id: this.nextId++ };
    this.askedJson = null;
    this.rows = { csv: null, json: null };
    clearTimeout(this.busyTimer);
    this.busyTimer = setTimeout(() => {
      this.summary.textContent = this.words.t("Working…");
      this.table.setAttribute("aria-busy", "true");
    }, BUSY_MS);
    this.worker.ask(this.asked);
  }

  // The CSV rows show at once; the JSON rows are made next, for their
  // download.
  done(reply) {
    if (reply.id === this.askedJson?.id) {
      this.rows.json = reply.batch;
      this.downloadWhenMade();
    }
    if (reply.id !== this.asked?.id) return;
    clearTimeout(this.busyTimer);
    this.table.removeAttribute("aria-busy");
    this.rows.csv = reply.batch;
    this.show(reply.batch);
    this.askedJson = { ...this.asked, id: this.nextId++, flags: this.asked.flags | JSON_LINES };
    this.worker.ask(this.askedJson);
    this.downloadWhenMade();
  }

  show(reply) {
    const lines = reply.output.split("\n").filter((line) => line !== "");
    const complaints = reply.errors.split("\n").filter((line) => line !== "");
    const isWarning = this.warningTest();
    const warnings = complaints.filter(isWarning).length;
    const notRead = complaints.length - warnings;
    const rows = Math.max(0, lines.length - 1);
    const words = this.words;
    this.summary.textContent =
      words.plural("{} experiment", "{} experiments", rows) +
      (notRead ? ", " + words.plural("{} line not read", "{} lines not read", notRead) : "") +
      (warnings ? ", " + words.plural("{} warning", "{} warnings", warnings) : "") +
      (rows > SHOWN_ROWS ? " " + words.t("(the first {} shown; the downloads hold all)", SHOWN_ROWS) : "");
    const item = (text) => {
      const element = this.document.createElement("li");
      element.textContent = text;
      return element;
    };
    const more = complaints.length - SHOWN_ROWS;
    this.complaints.replaceChildren(
      ...complaints.slice(0, SHOWN_ROWS).map(item),
      ...(more > 0 ? [item(words.t("… and {} more", more))] : []),
    );
    this.drawTable(lines.slice(0, SHOWN_ROWS + 1));
  }

  // Whether a complaint is a warning ("NAME:LINE: warning: ...", in the
  // module's language), which comes with its row; any other complaint
  // stands for a line not read. The prefix is looked up once a sheet.
  warningTest() {
    const start = this.module.translate(["warning: {}: {}"])[0].split("{}")[0];
    const placeEnd = this.name.length + 1;
    return (line) => {
      const place = /^\d+: /.exec(line.slice(placeEnd));
      return line.startsWith(this.name + ":") && place !== null && line.startsWith(start, placeEnd + place[0].length);
    };
  }

  drawTable(lines) {
    this.table.replaceChildren();
    if (lines.length < 2) return;
    const head = this.table.createTHead().insertRow();
    for (const name of csvCells(lines[0])) {
      const cell = this.document.createElement("th");
      cell.scope = "col";
      cell.textContent = name;
      head.append(cell);
    }
    const body = this.table.createTBody();
    for (const line of lines.slice(1)) {
      const row = body.insertRow();
      for (const value of csvCells(line)) row.insertCell().textContent = value;
    }
  }

  // The rows the worker made for the sheet as it stands; a click before
  // they came saves them when they come (a sheet of 10^6 lines done on the
  // page's thread would hold the tab for seconds).
  download(json) {
    const now = this.request();
    const current = this.asked && ["sheet", "name", "flags", "language"].every((key) => now[key] === this.asked[key]);
    if (!current) this.run();
    this.pendingDownloads.add(json ? "json" : "csv");
    this.downloadWhenMade();
  }

  downloadWhenMade() {
    for (const kind of this.pendingDownloads) {
      if (this.rows[kind] === null) continue;
      this.pendingDownloads.delete(kind);
      this.save(this.rows[kind], kind === "json");
    }
  }

  save(reply, json) {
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
