#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The language as the environment and --lang choose it, in environments
made from nothing (as `env -i` makes them) on a machine with no Romanian
locale generated; what does not depend on the language (the numbers of an
explanation, with their decimal points, the batch's rows, the JSON's names
and values); and
the dialogue, whose bytes no locale changes.

usage: check_environment.py"""
import json
import re
import shutil
import tempfile

from companion import Checks, environment, run

EXPERIMENT = ["double", "0.1"]
BATCH = "s 1e8 4\nd 0.1 0\nq 1e34 0\ns 1e8 5\n"
DIALOGUE_INPUT = "lab\ns\n1e8\n4\n"


def without_texts(document):
    """An explanation's JSON without the members that are texts for people."""
    explanation = json.loads(document)
    for member in ("sections", "glossary", "language"):
        explanation.pop(member)
    explanation["verdict"].pop("words")
    explanation["rounding"].pop("picture", None)
    return explanation


def numbers(text):
    """The digits and points of a text in order, whatever the lines it is cut
    into: the same in every language."""
    return re.sub(r"[^\d.]", "", text)


def main():
    checks = Checks()
    _, english, _ = run(EXPERIMENT, environment())
    _, romanian, _ = run(["--lang", "ro"] + EXPERIMENT, environment())
    checks.expect(romanian != english and "precizie" in romanian, "--lang ro in an empty environment: not Romanian")
    cases = [
        ({"LANG": "ro_RO.UTF-8"}, [], romanian),  # no such locale generated: Romanian all the same
        ({"LC_MESSAGES": "ro_RO.UTF-8", "LANG": "C"}, [], romanian),
        ({"LANGUAGE": "ro", "LANG": "C.UTF-8"}, [], romanian),
        ({"LANGUAGE": "fr:ro", "LANG": "fr_FR.UTF-8"}, [], romanian),
        ({"LANGUAGE": "ro"}, [], english),  # gettext reads no LANGUAGE in the C locale
        ({"LC_ALL": "C", "LANG": "ro_RO.UTF-8"}, [], english),
        ({"LANGUAGE": "en:ro", "LANG": "ro_RO.UTF-8"}, [], english),
        ({"LANG": "ro_RO.UTF-8"}, ["--lang", "en"], english),
        ({"LC_ALL": "C"}, ["--lang=ro"], romanian),
    ]
    for variables, options, expected in cases:
        _, out, err = run(options + EXPERIMENT, environment(**variables))
        checks.expect(out == expected and not err,
                      f"{variables} {options}: not in the expected language\n{out[:200]}{err}")
    for arguments in (EXPERIMENT, ["1e8", "4"], ["quad", "1", "1e-4940"]):
        _, english_text, _ = run(arguments, environment())
        _, romanian_text, _ = run(["--lang", "ro"] + arguments, environment())
        checks.expect(numbers(romanian_text) == numbers(english_text), f"{arguments}: the numbers differ by language")
    # Batch rows and JSON values, by language.
    _, english_rows, _ = run(["--batch", "--exact"], environment(), stdin=BATCH)
    _, romanian_rows, _ = run(["--lang", "ro", "--batch", "--exact"], environment(), stdin=BATCH)
    checks.expect(english_rows == romanian_rows, "the batch's rows differ by language")
    _, worded, _ = run(["--lang", "ro", "--batch", "--words"], environment(), stdin=BATCH)
    checks.expect(",verdict,verdict_words,x_typed," in worded.splitlines()[0] and "absorbit la egalitate" in worded,
                  f"--words: {worded.splitlines()[:2]}")
    _, english_json, _ = run(["--json"] + EXPERIMENT, environment())
    _, romanian_json, _ = run(["--json", "--lang", "ro"] + EXPERIMENT, environment())
    checks.expect(without_texts(english_json) == without_texts(romanian_json), "the JSON's values differ by language")
    checks.expect(json.loads(romanian_json)["language"] == "ro", "the JSON does not name its language")
    status, _, err = run(["--lang", "fr"] + EXPERIMENT, environment())
    checks.expect(status == 2 and "--lang" in err, f"--lang fr: status {status}: {err}")
    # The dialogue: the same console and report under a Romanian environment.
    setsid = shutil.which("setsid")
    if setsid:
        outputs = []
        for variables in ({}, {"LANG": "ro_RO.UTF-8", "LANGUAGE": "ro", "LC_ALL": "ro_RO.UTF-8"}):
            with tempfile.TemporaryDirectory() as scratch:
                status, console, _ = run(["-w", environment()["PATH"].split(":")[0] + "/fpsum"], environment(**variables),
                                         stdin=DIALOGUE_INPUT, cwd=scratch, program=setsid)
                with open(f"{scratch}/Sum-lab.rez", "rb") as report:
                    outputs.append((status, console, report.read()))
        checks.expect(outputs[0] == outputs[1], "the dialogue's bytes change with the locale")
    checks.finish("environment")


if __name__ == "__main__":
    main()
