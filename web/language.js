// SPDX-License-Identifier: MIT
// The page's own texts in the language chosen. The companion's messages
// (the explanation, the complaints, the verdict words) come translated from
// the module's catalog; the page's labels, buttons and sentences are here,
// the English text as written being the key of each language's table
// (strings_LL.js), the terms those of po/glossary.txt.

import { ROMANIAN } from "fpsum/strings_ro.js";

// Each language's table and the plural form its rule picks for a count, a
// BigInt (the rules of the catalogs' Plural-Forms).
const LANGUAGES = {
  en: { strings: {}, plural: (n) => (n === 1n ? 0 : 1) },
  ro: { strings: ROMANIAN, plural: (n) => (n === 1n ? 0 : n === 0n || (n % 100n > 0n && n % 100n < 20n) ? 1 : 2) },
};

export const LANGUAGE_CODES = Object.freeze(Object.keys(LANGUAGES));

// The first of the browser's languages (navigator.languages: "ro-RO",
// "en-GB"...) that the page speaks, else English.
export function browserLanguage(tags) {
  for (const tag of tags ?? []) {
    const primary = String(tag).toLowerCase().split(/[-_]/)[0];
    if (LANGUAGE_CODES.includes(primary)) return primary;
  }
  return "en";
}

// "{}" in order, as the module's messages fill them.
function filled(pattern, values) {
  let next = 0;
  return pattern.replace(/\{\}/g, () => String(values[next++] ?? ""));
}

export class Words {
  constructor(language) {
    this.language = LANGUAGES[language] ? language : "en";
    this.table = LANGUAGES[this.language];
  }

  // `text` in this language, its "{}" filled with `values`.
  t(text, ...values) {
    const found = this.table.strings[text];
    return filled(typeof found === "string" ? found : text, values);
  }

  // The form of [singular, plural] (English) that `count` takes here: a
  // number, or the decimal digits of a count beyond 2^53 (the module's
  // counts come as texts).
  plural(singular, plural, count) {
    const form = this.table.plural(BigInt(count));
    const forms = this.table.strings[singular];
    const text = Array.isArray(forms) ? forms[Math.min(form, forms.length - 1)] : form === 0 ? singular : plural;
    return filled(text, [count]);
  }
}

// Puts the page's own texts in the language of `words`: each element marked
// data-t (its English text kept as its key the first time) and each
// attribute named by data-t-attr.
export function translateDocument(document, words) {
  document.documentElement.lang = words.language;
  for (const element of document.querySelectorAll("[data-t]")) {
    if (element.dataset.key === undefined) element.dataset.key = element.textContent.replace(/\s+/g, " ").trim();
    element.textContent = words.t(element.dataset.key);
  }
  for (const element of document.querySelectorAll("[data-t-attr]")) {
    for (const name of element.dataset.tAttr.split(" ")) {
      const keyName = `key${name.replace(/(^|-)([a-z])/g, (_, __, letter) => letter.toUpperCase())}`;
      if (element.dataset[keyName] === undefined) element.dataset[keyName] = element.getAttribute(name);
      element.setAttribute(name, words.t(element.dataset[keyName]));
    }
  }
}
