#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The catalogs are complete and right: every message of the sources (the
.pot that xgettext makes) has a translation that is neither missing nor
fuzzy in each po/LL.po, as msgfmt --check --statistics counts them; every
translation keeps the placeholders of its message; Romanian is written with
its diacritics (ș and ț with the comma below) and with the terms of
po/glossary.txt.

usage: check_catalog.py MSGMERGE MSGFMT MESSAGES.pot PO_DIR LANGUAGE..."""
import os
import re
import subprocess
import sys
import tempfile

from companion import Checks

PLACEHOLDER = re.compile(r"\{[1-9]?\}")
CEDILLA = "şţŞŢ"  # the Turkish letters, not the Romanian ones
# Romanian words seen written without their diacritics.
BARE_WORDS = re.compile(r"\b(si|in|sa|fara|daca|pana|intre|dupa|catre|ramane|numar|cifra|pozitie|spatiere)\b",
                        re.IGNORECASE)
ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\"}


def unquote(text):
    return re.sub(r'\\(.)', lambda m: ESCAPES.get(m.group(1), m.group(0)), text)


def messages(po_path):
    """(context, msgid, msgid_plural, [msgstr...], flags) of each entry but the header."""
    entry, field, flags = {}, None, ""
    with open(po_path, encoding="utf-8") as po:
        lines = po.read().splitlines() + [""]
    for line in lines:
        keyword = re.match(r'^(msgctxt|msgid_plural|msgid|msgstr(?:\[\d+\])?) "(.*)"$', line)
        if line.startswith("#,"):
            flags += line
        elif keyword:
            field = keyword.group(1)
            entry[field] = unquote(keyword.group(2))
        elif line.startswith('"') and field:
            entry[field] += unquote(line[1:-1])
        elif not line.strip() or line.startswith("#~"):
            if entry.get("msgid"):
                translations = [entry[k] for k in sorted(entry) if k.startswith("msgstr")]
                yield entry.get("msgctxt"), entry["msgid"], entry.get("msgid_plural"), translations, flags
            entry, field, flags = {}, None, ""


def statistics(msgfmt, po_path):
    """msgfmt's verdict on a catalog: its statistics line, '' when it has errors."""
    done = subprocess.run([msgfmt, "--check", "--statistics", "-o", os.devnull, po_path], capture_output=True,
                          text=True)
    return done.stderr.strip() if done.returncode == 0 else "msgfmt failed: " + done.stderr.strip()


def placeholders(text):
    return sorted(PLACEHOLDER.findall(text))


def glossary(path):
    """(English term, Romanian term, English pattern, Romanian pattern) of each line."""
    with open(path, encoding="utf-8") as terms:
        for line in terms:
            if line.strip() and not line.startswith("#"):
                columns = re.split(r"\s{2,}", line.strip())
                yield columns[0], columns[1], re.compile(columns[2], re.IGNORECASE), re.compile(columns[3],
                                                                                                re.IGNORECASE)


def check_language(checks, msgmerge, msgfmt, pot, po_dir, language):
    po = os.path.join(po_dir, language + ".po")
    complete = re.compile(r"^\d+ translated messages?\.$")
    verdict = statistics(msgfmt, po)
    checks.expect(complete.match(verdict), f"{po}: {verdict}")
    with tempfile.TemporaryDirectory() as scratch:
        merged = os.path.join(scratch, "merged.po")
        subprocess.run([msgmerge, "--quiet", "-o", merged, po, pot], check=True)
        verdict = statistics(msgfmt, merged)
        checks.expect(complete.match(verdict),
                      f"{po} against the sources' messages: {verdict} (cmake --build BUILD --target update-po, "
                      "then translate; po/README)")
    entries = [entry for entry in messages(po) if not entry[4].count("fuzzy")]
    for context, msgid, plural, translations, _ in entries:
        for translation in translations:
            checks.expect(placeholders(translation) == placeholders(msgid),
                          f"{language}: the placeholders of {msgid!r} differ in {translation!r}")
    if language != "ro":
        return
    texts = [translation for entry in entries for translation in entry[3]]
    for text in texts:
        checks.expect(not any(c in text for c in CEDILLA), f"ro: cedilla instead of the comma below in {text!r}")
        bare = BARE_WORDS.search(text)
        checks.expect(not bare, f"ro: {bare.group(0) if bare else ''!r} without its diacritics in {text!r}")
    for english, romanian, english_pattern, romanian_pattern in glossary(os.path.join(po_dir, "glossary.txt")):
        for _, msgid, plural, translations, _ in entries:
            if not english_pattern.search(msgid):
                continue
            for translation in translations:
                checks.expect(romanian_pattern.search(translation),
                              f"ro: {english!r} is {romanian!r} (po/glossary.txt), not so in {translation!r}")


def main():
    if len(sys.argv) < 6:
        sys.exit(__doc__)
    msgmerge, msgfmt, pot, po_dir = sys.argv[1:5]
    checks = Checks()
    for language in sys.argv[5:]:
        check_language(checks, msgmerge, msgfmt, pot, po_dir, language)
    checks.finish("catalog check")


if __name__ == "__main__":
    main()
