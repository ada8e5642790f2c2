#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The worked examples of the README's "Seeing why" and of the manual pages
are what the program prints, in English and in Romanian.

README: a block of output after a paragraph that names a command (the last
`fpsum-explain ...` in it, maybe after variables such as LANG=...) is its whole
output when the paragraph ends with "prints:", else a part of it. Manual
pages: in EXAMPLES, each "$ command" line runs (in a scratch folder) and must
succeed; the lines after it, up to the next command, are its output. And
groff reads each page without a warning.

usage: check_examples.py README.md PAGE.1..."""
import re
import shutil
import subprocess
import sys
import tempfile

from companion import Checks, environment, shell

COMMAND = re.compile(r"`((?:[A-Z_]+=\S+ )*fpsum-explain\b[^`]*)`")
GROFF_ESCAPES = [("\\-", "-"), ("\\(aq", "'"), ("\\(dq", '"'), ("\\e", "\\"), ("\\&", "")]


def readme_examples(text):
    """(command, block, whole) of each output block of "Seeing why"."""
    section = text[text.index("## Seeing why"):]
    section = section[:section.index("\n## ", 1)]
    paragraph = ""
    for piece in re.split(r"(```[a-z]*\n.*?```)", section, flags=re.DOTALL):
        if not piece.startswith("```"):
            paragraph = piece.strip().split("\n\n")[-1]
            continue
        commands = COMMAND.findall(paragraph)
        if piece.startswith("```\n") and commands:
            yield commands[-1], piece[4:-3], paragraph.rstrip().endswith("prints:")


def unescaped(line):
    for escape, character in GROFF_ESCAPES:
        line = line.replace(escape, character)
    return line


def page_examples(text):
    """(command, expected output lines or None) of each example of a page."""
    section = re.split(r"^\.SH ", text, flags=re.MULTILINE)
    examples = next(part for part in section if part.startswith(("EXAMPLES", "EXEMPLE")))
    for block in re.findall(r"^\.nf\n(.*?)^\.fi$", examples, flags=re.DOTALL | re.MULTILINE):
        command, output = None, []
        for line in block.splitlines() + ["$ "]:
            if line.startswith("$ "):
                if command:
                    yield command, output or None
                command, output = unescaped(line[2:]), []
            else:
                output.append(unescaped(line))


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    checks = Checks()
    env = environment()
    with open(sys.argv[1], encoding="utf-8") as readme:
        found = list(readme_examples(readme.read()))
    checks.expect(any("--lang ro" in command or "ro_RO" in command for command, _, _ in found),
                  "the README shows no Romanian example")
    for command, block, whole in found:
        status, output = shell(command, env)
        checks.expect(status == 0, f"README: {command} ended with status {status}")
        checks.expect(output == block if whole else block in output,
                      f"README: {command} does not print the block shown:\n{block}\n--- it prints:\n{output}")
    for page in sys.argv[2:]:
        if shutil.which("groff"):
            lint = subprocess.run(["groff", "-k", "-man", "-Tutf8", "-ww", "-z", page], capture_output=True, text=True,
                                  env=environment(LC_ALL="C.UTF-8"))
            checks.expect(lint.returncode == 0 and not lint.stderr, f"{page}: groff: {lint.stderr}")
        with open(page, encoding="utf-8") as source:
            examples = list(page_examples(source.read()))
        checks.expect(any(output for _, output in examples), f"{page}: no example with its output")
        for command, expected in examples:
            with tempfile.TemporaryDirectory() as scratch:
                status, output = shell(command, env, cwd=scratch)
            checks.expect(status == 0, f"{page}: {command} ended with status {status}: {output}")
            if expected is not None:
                checks.expect(output.splitlines() == expected,
                              f"{page}: {command} prints\n{output}--- not\n" + "\n".join(expected))
        checks.expect(len(examples) > 0, f"{page}: no examples")
    checks.finish("worked examples")


if __name__ == "__main__":
    main()
