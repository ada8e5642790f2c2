#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Makes the pseudo-language catalog en@pseudo from the messages of the
sources (a .pot file): every line of every message accented, lengthened by
about a third and put between the brackets ⟦ and ⟧. Placeholders ({} and {1}
to {9}) are kept, between ‹ and ›, so that what the program puts in them
shows apart from the message. A message whose context says its width is
fixed ("bit columns") is only accented, so that it keeps its width.

usage: pseudo_catalog.py MESSAGES.pot OUT.po"""
import re
import sys

ACCENTED = dict(zip("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ",
                    "àƀćđéƒĝĥíĵķĺḿńóṕqŕšţúṽŵẋýžÀƁĆĐÉƑĜĤÍĴĶĹḾŃÓṔQŔŠŢÚṼŴẊÝŽ"))
PLACEHOLDER = re.compile(r"(\{[1-9]?\})")
FIXED_WIDTH_CONTEXTS = {"bit columns"}


def accented(text):
    # The placeholders are the odd pieces of the split.
    pieces = PLACEHOLDER.split(text)
    return "".join("‹" + p + "›" if i % 2 else "".join(ACCENTED.get(c, c) for c in p) for i, p in enumerate(pieces))


def pseudo(text, context):
    if context in FIXED_WIDTH_CONTEXTS:
        return accented(text)
    body = text[:-1] if text.endswith("\n") else text
    lines = []
    for line in body.split("\n"):
        padding = "·" * (len(line) // 3 + 1)
        lines.append("⟦" + accented(line) + padding + "⟧")
    return "\n".join(lines) + text[len(body):]


ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\"}


def unquote(text):
    return re.sub(r'\\(.)', lambda m: ESCAPES.get(m.group(1), m.group(0)), text)


def quote(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n") + '"'


def entries(pot_text):
    """(context, msgid, msgid_plural) of each message, the header left out."""
    entry, field = {}, None
    for line in pot_text.splitlines() + [""]:
        keyword = re.match(r'^(msgctxt|msgid_plural|msgid|msgstr(?:\[\d+\])?) (".*")$', line)
        if keyword:
            field = keyword.group(1)
            entry[field] = unquote(keyword.group(2)[1:-1])
        elif line.startswith('"') and field:
            entry[field] += unquote(line[1:-1])
        elif not line.strip():
            if entry.get("msgid"):
                yield entry.get("msgctxt"), entry["msgid"], entry.get("msgid_plural")
            entry, field = {}, None


def main(pot_path, out_path):
    with open(pot_path, encoding="utf-8") as pot:
        pot_text = pot.read()
    out = ['msgid ""', 'msgstr ""',
           quote("Project-Id-Version: fpsum-explain\n"),
           quote("PO-Revision-Date: 2025-01-01 00:00+0000\n"),
           quote("Last-Translator: po/pseudo_catalog.py\n"),
           quote("Language-Team: none\n"),
           quote("MIME-Version: 1.0\n"),
           quote("Content-Type: text/plain; charset=UTF-8\n"),
           quote("Content-Transfer-Encoding: 8bit\n"),
           quote("Language: en@pseudo\n"),
           quote("Plural-Forms: nplurals=2; plural=(n != 1);\n"), ""]
    for context, msgid, plural in entries(pot_text):
        if context is not None:
            out.append("msgctxt " + quote(context))
        out.append("msgid " + quote(msgid))
        if plural is None:
            out.append("msgstr " + quote(pseudo(msgid, context)))
        else:
            out.append("msgid_plural " + quote(plural))
            out.append("msgstr[0] " + quote(pseudo(msgid, context)))
            out.append("msgstr[1] " + quote(pseudo(plural, context)))
        out.append("")
    with open(out_path, "w", encoding="utf-8") as po:
        po.write("\n".join(out))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
