#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""In the pseudo-language en@pseudo every message is bracketed (⟦...⟧),
accented and lengthened, and the values put in its placeholders are marked
(‹...›): whatever English is left outside the brackets, or in a value, in
what the companion writes for people (explanations, --help, errors and
warnings, the verdict in words of a batch, the texts of --json, the labels
of the picture) bypassed the catalog. Numbers, report records, option names
and the names of formats and values are not messages and may stay.

usage: check_pseudo.py"""
import csv
import io
import json
import re
import tempfile

from companion import Checks, environment, run

BRACKETED = re.compile(r"⟦[^⟦⟧]*⟧")
VALUE = re.compile(r"'?‹[^‹›]*›'?")  # with the quotes a message puts around it
# Not messages: input quoted as typed (cut short, it has no closing quote),
# hexadecimal floats, runs of digits and
# letters (binary32, the digits of a long hexadecimal float), option names
# and the names of records and values.
NOT_MESSAGES = re.compile(r"'[^'\n]*'?|0x[0-9a-f.]+p[+-]?\d+|\w*\d\w*|--?[a-z][a-z-]*|\bULP\d*\(x\)|\bsum_1\b")
ALLOWED_WORDS = {"sum", "ulp", "NaN", "Infinity", "Inf", "inf", "nan", "fpsum", "explain", "ro", "en", "E"}
WORD = re.compile(r"[A-Za-z]{2,}")

EXPERIMENTS = [["1e8", "4"], ["double", "0.1"], ["single", "16777216", "-0.5"], ["4", "1e8"],
               ["quad", "1", "1e-4940"], ["single", "1", "1e-40"], ["--no-ftz", "single", "1", "1e-40"],
               ["double", "1e308", "1e308"], ["single", "inf", "1"], ["single", "1e8", "5"],
               ["double", "0", "1e-310"], ["--no-ftz", "double", "1e-310", "1"], ["1,5"],
               ["single", "1e8", "3"], ["double", "1", "-1"], ["quad", "1e34", "0"], ["-0", "nan"]]
MISUSES = [[], ["triple", "1", "2"], ["--frobnicate", "1"], ["1", "2", "3"], ["--plot"], ["abc"],
           ["double", "1", "1e999"], ["0x1.8q3"], ["1 2"], ["--jobs", "0", "--batch"], ["--exact", "1"],
           ["--words", "1"], ["--lang", "fr", "1"], ["--batch", "--plot", "x.svg"], ["--plot", "x.svg", "NaN"],
           ["x" * 100]]
BATCH = "s 1e8 4\nz\nd 0.1 0\nq 1 1e-4940\ns 1,5 0\nw 1 2 3\ns 1e8 abc\nd 1e308 1e308\n"


def hard_coded(text):
    """The English words of `text` outside the messages: a message, innermost
    first, gives way to the values put in it, which are checked in turn."""
    while BRACKETED.search(text):
        text = BRACKETED.sub(lambda message: " " + " ".join(VALUE.findall(message.group(0))) + " ", text)
    text = text.replace("‹", "").replace("›", "")
    text = NOT_MESSAGES.sub(" ", text)
    return sorted({word for word in WORD.findall(text) if word not in ALLOWED_WORDS})


def json_texts(document):
    """The members of an explanation that are texts for people."""
    explanation = json.loads(document)
    texts = [explanation["verdict"]["words"]] + explanation["glossary"]
    texts += explanation["rounding"].get("picture", [])
    for section in explanation["sections"]:
        texts += [section["heading"]] + section["lines"]
    return "\n".join(texts)


def main():
    checks = Checks()
    env = environment(LANG="C.UTF-8", LANGUAGE="en@pseudo")

    def expect_none(what, text):
        words = hard_coded(text)
        checks.expect(not words, f"{what}: English outside the catalog: {words}\n{text}")

    status, help_text, _ = run(["--help"], env)
    checks.expect("⟦" in help_text, "the pseudo-language catalog is not found")
    expect_none("--help", help_text)
    for arguments in EXPERIMENTS:
        status, out, err = run(arguments, env)
        expect_none(" ".join(arguments), out + err)
        status, out, err = run(["--json"] + arguments, env)
        expect_none("--json " + " ".join(arguments), json_texts(out) + err)
    for arguments in MISUSES:
        status, out, err = run(arguments, env)
        checks.expect(status in (1, 2), f"{arguments}: status {status}")
        expect_none(" ".join(arguments), out + err)
    status, out, err = run(["--batch", "--words"], env, stdin=BATCH)
    rows = list(csv.DictReader(io.StringIO(out)))
    checks.expect(len(rows) == 5, f"--batch --words: {len(rows)} rows")
    expect_none("--batch --words", "\n".join(row["verdict_words"] for row in rows) + err)
    with tempfile.TemporaryDirectory() as scratch:
        for arguments in (["single", "1e8"], ["quad", "0"]):
            status, out, err = run(["--plot", "steps.svg"] + arguments, env, cwd=scratch)
            with open(f"{scratch}/steps.svg", encoding="utf-8") as svg:
                labels = re.findall(r"<(?:text|title)[^>]*>([^<]*)<", svg.read())
            checks.expect(status == 0 and labels, f"--plot {arguments}: status {status} {err}")
            expect_none("--plot " + " ".join(arguments), "\n".join(labels) + err)
    checks.finish("pseudo-language")


if __name__ == "__main__":
    main()
