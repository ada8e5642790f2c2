// SPDX-License-Identifier: MIT
// The bits of x, a and x + a in their fields' colours. A bit of x or a is a
// button: a click (or Space) flips it, and the number becomes the value of
// the new pattern. Each row is one stop of the Tab key; the arrow keys,
// Home and End move along it.

import { FLUSH } from "fpsum/module.js";

// Exponent widths of the formats; the fraction is the rest.
export const EXPONENT_BITS = { single: 8, double: 11, quad: 15, half: 5, bfloat16: 8 };

function fieldOf(index, precision) {
  if (index === 0) return "sign";
  return index <= EXPONENT_BITS[precision] ? "exponent" : "fraction";
}

// "x 0100..." lines into { x: "0100...", a: ..., "x+a": ..., a_is_ulp: "1" }.
export function parseLines(output) {
  const rows = {};
  for (const line of output.split("\n")) {
    const space = line.indexOf(" ");
    if (space > 0) rows[line.slice(0, space)] = line.slice(space + 1);
  }
  return rows;
}

export class BitsView {
  constructor(document, module, store) {
    this.document = document;
    this.module = module;
    this.store = store;
    this.container = document.getElementById("bit-rows");
    this.focusAfterDraw = null;
    this.drawn = null;
  }

  setLanguage(words) {
    this.words = words;
  }

  show(state) {
    const reply = this.module.bits(state.precision, state.x, state.a || "0", state.ftz ? FLUSH : 0);
    if (reply.status !== 0) {
      const note = this.document.createElement("p");
      note.textContent = this.words.t("The bits show once x and a can be read.");
      this.container.replaceChildren(note);
      return;
    }
    const rows = parseLines(reply.output);
    const aName = rows.a_is_ulp === "1" ? this.words.t("a (ulp(x), for a = 0)") : "a";
    const drawn = `${state.precision} ${this.words.language}`;
    if (this.drawn !== drawn || !this.container.querySelector(".bit-row")) {
      this.container.replaceChildren(
        this.row("x", "x", rows.x, state.precision, true),
        this.row("a", aName, rows.a, state.precision, true),
        this.row("x+a", this.words.t("x + a, rounded"), rows["x+a"], state.precision, false),
      );
      this.drawn = drawn;
    } else {
      // The same cells with new digits: typing redraws nothing else.
      this.update("x", rows.x, state.precision);
      this.update("a", rows.a, state.precision);
      this.update("x+a", rows["x+a"], state.precision);
      this.container.querySelector('[data-row="a"] .name').textContent = aName;
    }
    if (this.focusAfterDraw) {
      const { name, index } = this.focusAfterDraw;
      this.focusAfterDraw = null;
      const cell = this.container.querySelector(`[data-row="${name}"] [data-index="${index}"]`);
      const first = this.container.querySelector(`[data-row="${name}"] [data-index="0"]`);
      if (cell && first) {
        first.tabIndex = -1;
        cell.tabIndex = 0;
        cell.focus();
      }
    }
  }

  row(name, title, digits, precision, flippable) {
    const row = this.document.createElement("div");
    row.className = "bit-row";
    row.dataset.row = name;
    const label = this.document.createElement("span");
    label.className = "name";
    label.id = `bits-${name.replace("+", "-plus-")}`;
    label.textContent = title;
    const cells = this.document.createElement("div");
    cells.className = "cells";
    cells.setAttribute("role", "group");
    cells.setAttribute("aria-labelledby", label.id);
    [...digits].forEach((digit, index) => cells.append(this.cell(name, digit, index, precision, flippable)));
    if (flippable) cells.addEventListener("keydown", (event) => this.move(event, cells));
    row.append(label, cells);
    return row;
  }

  update(name, digits, precision) {
    const cells = this.container.querySelectorAll(`[data-row="${name}"] .bit`);
    cells.forEach((cell, index) => {
      const digit = digits[index];
      if (cell.textContent === digit) return;
      cell.textContent = digit;
      if (cell.tagName === "BUTTON") cell.setAttribute("aria-label", this.label(name, index, precision, digit));
    });
  }

  label(name, index, precision, digit) {
    return this.words.t("{} {} bit {}: {}, flip", name, this.words.t(fieldOf(index, precision)), index, digit);
  }

  cell(name, digit, index, precision, flippable) {
    const field = fieldOf(index, precision);
    const cell = this.document.createElement(flippable ? "button" : "span");
    cell.className = `bit ${field}`;
    if (index === 1 || index === EXPONENT_BITS[precision] + 1) cell.classList.add("field-start");
    cell.textContent = digit;
    cell.dataset.index = String(index);
    if (!flippable) return cell;
    cell.type = "button";
    cell.tabIndex = index === 0 ? 0 : -1;
    cell.setAttribute("aria-label", this.label(name, index, precision, digit));
    cell.addEventListener("click", () => this.flip(name, index));
    return cell;
  }

  // Arrow keys, Home and End move the focus along a row.
  move(event, cells) {
    const buttons = [...cells.querySelectorAll("button")];
    const at = buttons.indexOf(this.document.activeElement);
    if (at < 0) return;
    const targets = { ArrowRight: at + 1, ArrowLeft: at - 1, Home: 0, End: buttons.length - 1 };
    if (!(event.key in targets)) return;
    event.preventDefault();
    const next = buttons[Math.max(0, Math.min(buttons.length - 1, targets[event.key]))];
    buttons[at].tabIndex = -1;
    next.tabIndex = 0;
    next.focus();
  }

  flip(name, index) {
    const { precision } = this.store.state;
    const button = this.container.querySelector(`[data-row="${name}"] [data-index="${index}"]`);
    const digits = [...button.parentElement.querySelectorAll(".bit")].map((cell) => cell.textContent);
    digits[index] = digits[index] === "1" ? "0" : "1";
    const reply = this.module.fromBits(precision, digits.join(""));
    if (reply.status !== 0) return;
    this.focusAfterDraw = { name, index };
    this.store.update({ [name]: reply.output });
  }
}
