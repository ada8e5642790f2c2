// SPDX-License-Identifier: MIT
// The sections of fpsum-explain's JSON (of an explanation or of a running
// sum) as the page's own HTML: each under its heading, its labelled rows as
// a definition list (the bit fields in their colours), its sentences as
// paragraphs, the alignment of the significands in a monospace block with
// the guard, round and sticky columns marked, and the words of the trade in
// a glossary.
//
// The sections' lines are the text's, laid out in a label column; the
// module's catalog gives the labels in the language in use, which tells a
// labelled row from a sentence.

import { el } from "fpsum/dom.js";

// The rows' labels and the bit fields' names, as the module's messages
// are written.
const ROW_LABELS = ["report", "shortest", "exact", "hex", "fields", "below", "above", "spacing", "ulp(x)",
  "half above", "half below", "lower", "upper", "sum - a", "error", "relative", "step", "s stays"];
// Rows whose labels are not messages.
const NAMED_ROWS = ["x", "a"];
const FIELD_NAMES = ["sign", "exponent", "fraction"];
const FIELD_CLASSES = ["sign", "exponent", "fraction"];
// A long number is cut into lines of this many characters.
const DIGITS_PER_LINE = 64;
// A number longer than this shows its ends, and all of it on request.
const LONG_NUMBER = /^(.*?)(-?\d[\d.]{119,})(.*)$/;
const NUMBER_END = 24;
// The label column when no row says otherwise.
const LABEL_COLUMN = 13;
// A row of the alignment picture: name, sign, bits, bar, guard round sticky.
const PICTURE_ROW = /^(.{5}  )([+-][01.]*)\|([01])([01])([01])$/;

// The column where the rows' texts start: after the label "exact" and its
// blanks (an exact value never starts with a blank, a report record does).
function labelColumn(sections, exact) {
  const start = `  ${exact} `;
  for (const section of sections) {
    for (const line of section.lines) {
      if (line.startsWith(start)) {
        const column = line.slice(start.length).search(/\S/);
        if (column >= 0) return start.length + column;
      }
    }
  }
  return LABEL_COLUMN;
}

// Lines as rows { label, values } and sentences { text }.
function parseLines(lines, column, labels) {
  const items = [];
  let row = null;
  for (const line of lines) {
    const head = line.slice(0, column);
    const label = head.trim();
    if (line.length > column && label === "" && row) {
      row.values.push(line.slice(column));
    } else if (line.startsWith("  ") && line[2] !== " " && line[column - 1] === " " && labels.has(label)) {
      row = { label, values: [line.slice(column)] };
      items.push(row);
    } else {
      row = null;
      items.push({ text: line.trim() });
    }
  }
  return items;
}

// The pieces of a long number join again; other lines stay lines.
function joinedLines(values) {
  const lines = [];
  for (const value of values) {
    const last = lines.length - 1;
    if (last >= 0 && lines[last].length % DIGITS_PER_LINE === 0 && /\d$/.test(lines[last]) && /^\d/.test(value)) {
      lines[last] += value;
    } else {
      lines.push(value);
    }
  }
  return lines;
}

export class SectionsView {
  constructor(document, module) {
    this.document = document;
    this.module = module;
    this.labels = null;
    this.glossaryOpen = true;
  }

  // The labels in the language in use, read once per language.
  setLanguage(words) {
    this.words = words;
    this.labels = null;
  }

  labelsInUse() {
    if (!this.labels) {
      const translated = this.module.translate([...ROW_LABELS, ...FIELD_NAMES]);
      const rows = translated.slice(0, ROW_LABELS.length);
      this.labels = {
        rows: new Set([...rows, ...NAMED_ROWS]),
        report: rows[ROW_LABELS.indexOf("report")],
        exact: rows[ROW_LABELS.indexOf("exact")],
        fields: rows[ROW_LABELS.indexOf("fields")],
        fieldNames: translated.slice(ROW_LABELS.length),
      };
    }
    return this.labels;
  }

  // The sections and the glossary of `json`.
  render(json) {
    const d = this.document;
    const labels = this.labelsInUse();
    const column = labelColumn(json.sections, labels.exact);
    const parts = [];
    for (const section of json.sections) {
      if (section.heading === "") {
        parts.push(el(d, "div", "preamble", ...section.lines.map((line) => el(d, "p", null, line))));
        continue;
      }
      const part = el(d, "div", "part", el(d, "h3", null, section.heading));
      const picture = section.lines.findIndex((line) => PICTURE_ROW.test(line.slice(2)));
      if (picture >= 0) {
        part.append(...this.alignment(section.lines.map((line) => line.slice(2))));
      } else {
        part.append(...this.blocks(parseLines(section.lines, column, labels.rows), labels));
      }
      parts.push(part);
    }
    if (json.glossary.length > 0) parts.push(this.glossary(json.glossary));
    return parts;
  }

  // Rows in definition lists, sentences in paragraphs, in their order.
  blocks(items, labels) {
    const d = this.document;
    const blocks = [];
    let list = null;
    for (const item of items) {
      if (item.label === undefined) {
        list = null;
        blocks.push(el(d, "p", "sentence", item.text));
        continue;
      }
      if (!list) {
        list = el(d, "dl", "rows");
        blocks.push(list);
      }
      list.append(el(d, "div", "row", el(d, "dt", null, item.label), this.rowValue(item, labels)));
    }
    return blocks;
  }

  rowValue(item, labels) {
    const d = this.document;
    if (item.label === labels.fields) return el(d, "dd", "fields", this.fields(item.values, labels.fieldNames));
    const value = el(d, "dd");
    joinedLines(item.values).forEach((line, index) => {
      // The report's records keep their blanks: they are fpsum's fields.
      const record = item.label === labels.report && (index === 0 || line.startsWith(" ("));
      value.append(record ? el(d, "code", "record", line) : this.valueLine(line.trim()));
    });
    return value;
  }

  // A line of a row; a number of thousands of digits (a binary128
  // subnormal) shows its first and last digits until it is opened.
  valueLine(line) {
    const d = this.document;
    const long = LONG_NUMBER.exec(line);
    if (!long) return el(d, "span", "value-line", line);
    const [, before, digits, after] = long;
    const count = digits.replace(/\D/g, "").length;
    const ends = `${digits.slice(0, NUMBER_END)}…${digits.slice(-NUMBER_END)}`;
    const summary = el(d, "summary", null, before + ends, " ", el(d, "span", "digit-count", this.words.plural("({} digit)", "({} digits)", count)));
    const number = el(d, "details", "long-number", summary, el(d, "span", "all-digits", before + digits));
    return el(d, "span", "value-line", number, after);
  }

  // "sign      0 (+)", "exponent  10011001 (153 - 127 = 26: ...)",
  // "fraction  0111..." (and the rest of a long fraction on further lines)
  // as a table, each field's bits in its colour.
  fields(values, names) {
    const d = this.document;
    const rows = [];
    for (const line of values) {
      const index = names.findIndex((name) => line.startsWith(`${name} `));
      if (index < 0) {
        if (rows.length > 0) rows[rows.length - 1].rest += line.trim();
        continue;
      }
      rows.push({ index, name: names[index], rest: line.slice(names[index].length).trim() });
    }
    const table = el(d, "table", "bit-fields");
    for (const { index, name, rest } of rows) {
      const [, bits = "", meaning = rest] = /^([01]+)(.*)$/.exec(rest) ?? [];
      const cell = el(d, "td", null, el(d, "code", `bit-field ${FIELD_CLASSES[index]}`, bits));
      if (meaning.trim()) cell.append(" ", el(d, "span", "meaning", meaning.trim()));
      table.append(el(d, "tr", null, el(d, "th", null, name), cell));
    }
    for (const header of table.querySelectorAll("th")) header.scope = "row";
    return table;
  }

  // The sentences around the picture, and the picture with the last place's
  // bar and the guard, round and sticky columns marked.
  alignment(lines) {
    const d = this.document;
    const blocks = [];
    let picture = null;
    lines.forEach((line, index) => {
      const row = PICTURE_ROW.exec(line);
      const initials = !row && picture && index > 0 && PICTURE_ROW.test(lines[index - 1]) && line.trim().length === 3;
      if (!row && !initials) {
        picture = null;
        blocks.push(el(d, "p", "sentence", line.trim()));
        return;
      }
      if (!picture) {
        picture = el(d, "pre", "alignment");
        picture.tabIndex = 0;
        blocks.push(picture);
      }
      if (row) {
        const [, name, bits, guard, round, sticky] = row;
        picture.append(name, bits, el(d, "span", "bar", "|"), el(d, "span", "guard", guard),
          el(d, "span", "round", round), el(d, "span", "sticky", sticky), "\n");
      } else {
        const [g, r, s] = [...line.trim()];
        picture.append(line.slice(0, line.length - 3), el(d, "span", "guard", g), el(d, "span", "round", r),
          el(d, "span", "sticky", s), "\n");
      }
    });
    return blocks;
  }

  // "term: what it means" lines as a list of definitions.
  glossary(lines) {
    const d = this.document;
    const list = el(d, "dl", "glossary");
    for (const line of lines) {
      const colon = line.indexOf(": ");
      const term = colon > 0 ? line.slice(0, colon) : line;
      const meaning = colon > 0 ? line.slice(colon + 2) : "";
      list.append(el(d, "div", "row", el(d, "dt", null, el(d, "dfn", null, term)), el(d, "dd", null, meaning)));
    }
    const details = el(d, "details", "glossary", el(d, "summary", null, this.words.t("Words used")), list);
    details.open = this.glossaryOpen;
    details.addEventListener("toggle", () => {
      this.glossaryOpen = details.open;
    });
    return details;
  }
}
