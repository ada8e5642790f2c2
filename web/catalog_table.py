#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the companion's compiled message catalogs (msgfmt's .mo files) as
a C++ table for the WebAssembly module, which has no gettext: for each
language its messages sorted by key (the English text, "context\\4text"
with a context, the singular of a plural), their translated forms, and the
language's plural rule taken from the catalog's Plural-Forms header.

usage: catalog_table.py OUTPUT.cpp LANGUAGE=CATALOG.mo...
"""
import re
import struct
import sys

MAGIC = 0x950412DE
# The characters a C plural expression of a catalog may hold.
PLURAL_EXPRESSION = re.compile(r"^[n0-9\s()?:%<>=!&|+*/-]+$")


def read_mo(path):
    """The entries of a .mo file: {original bytes: translation bytes}."""
    data = open(path, "rb").read()
    for order in ("<", ">"):
        magic, _, count, originals, translations = struct.unpack(order + "5I", data[:20])
        if magic == MAGIC:
            break
    else:
        sys.exit(f"catalog_table.py: {path} is not a compiled catalog")

    def string(table, index):
        length, offset = struct.unpack(order + "2I", data[table + 8 * index:table + 8 * index + 8])
        return data[offset:offset + length]

    return {string(originals, i): string(translations, i) for i in range(count)}


def plural_rule(header, path):
    match = re.search(rb"^Plural-Forms:\s*nplurals\s*=\s*(\d+)\s*;\s*plural\s*=\s*(.*?);?\s*$", header, re.M)
    if not match:
        return 2, "n != 1"
    expression = match.group(2).decode("ascii")
    if not PLURAL_EXPRESSION.match(expression):
        sys.exit(f"catalog_table.py: {path}: unexpected plural expression {expression!r}")
    return int(match.group(1)), expression


def literal(text):
    """A C++ string literal of UTF-8 bytes; octal escapes (three digits,
    so that no following digit is taken in) for quotes and control bytes."""
    out = []
    for byte in text:
        if byte in (0x22, 0x5C) or byte < 0x20 or byte == 0x7F:
            out.append(f"\\{byte:03o}")
        else:
            out.append(chr(byte))
    return '"' + "".join(out).encode("latin-1").decode("utf-8") + '"'


def catalog_source(language, path):
    entries = read_mo(path)
    forms_count, expression = plural_rule(entries.get(b"", b""), path)
    identifier = re.sub(r"[^A-Za-z0-9]", "_", language)
    rows = []
    for original in sorted(key for key in entries if key):
        key = original.split(b"\0")[0]
        forms = entries[original].split(b"\0")
        rows.append("  {" + literal(key) + ", {" + ", ".join(literal(form) for form in forms) + "}, " +
                    str(len(forms)) + "},")
    return identifier, forms_count, "\n".join([
        f"// {language}: {len(rows)} messages",
        f"constexpr CatalogEntry kEntries_{identifier}[] = {{",
        *rows,
        "};",
        f"unsigned long plural_{identifier}(unsigned long n) {{ return static_cast<unsigned long>({expression}); }}",
    ])


def main(output, pairs):
    catalogs = []
    for pair in pairs:
        language, _, path = pair.partition("=")
        catalogs.append((language, *catalog_source(language, path)))
    most_forms = max([2] + [forms for _, _, forms, _ in catalogs])
    lines = [
        "// Made by web/catalog_table.py from the compiled catalogs: do not edit.",
        '#include "web/catalog.hpp"',
        "",
        "namespace fpsum::web {",
        "namespace {",
        "",
        *[source for _, _, _, source in catalogs],
        "",
        "}  // namespace",
        "",
        f"static_assert(kMaxForms >= {most_forms});",
        "const Catalog kCatalogs[] = {",
        *[f'  {{"{language}", kEntries_{identifier}, sizeof kEntries_{identifier} / sizeof kEntries_{identifier}[0], '
          f"plural_{identifier}}}," for language, identifier, _, _ in catalogs],
        '  {"", nullptr, 0, nullptr},',
        "};",
        "",
        "}  // namespace fpsum::web",
        "",
    ]
    with open(output, "w", encoding="utf-8") as file:
        file.write("\n".join(lines))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2:])
