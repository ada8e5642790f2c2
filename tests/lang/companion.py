# SPDX-License-Identifier: MIT
"""Runs the built fpsum-explain (and fpsum) for the language checks, in an
environment made from nothing but what each check names."""
import os
import subprocess

PROGRAM_DIR = os.environ.get("FPSUM_PROGRAM_DIR", "")


def environment(**variables):
    """An environment with only PATH (the build's programs first) and `variables`."""
    env = {"PATH": PROGRAM_DIR + os.pathsep + "/usr/bin:/bin"}
    env.update(variables)
    return env


def run(arguments, env=None, stdin="", cwd=None, program="fpsum-explain"):
    """The program's (status, standard output, standard error) as text."""
    done = subprocess.run([os.path.join(PROGRAM_DIR, program)] + list(arguments), input=stdin.encode(),
                          capture_output=True, env=env if env is not None else environment(), cwd=cwd, timeout=60)
    return done.returncode, done.stdout.decode("utf-8"), done.stderr.decode("utf-8")


def shell(command, env=None, cwd=None):
    """A shell command line's (status, standard output) with the build's programs on the PATH."""
    done = subprocess.run(["sh", "-c", command], capture_output=True, env=env if env is not None else environment(),
                          cwd=cwd, timeout=60)
    return done.returncode, done.stdout.decode("utf-8") + done.stderr.decode("utf-8")


class Checks:
    """Collects the failures of a check, printed at the end with the exit status."""

    def __init__(self):
        self.failures = []

    def expect(self, condition, message):
        if not condition:
            self.failures.append(message)

    def finish(self, name):
        for failure in self.failures:
            print("FAIL: " + failure)
        print(f"{name}: {len(self.failures)} failed")
        raise SystemExit(1 if self.failures else 0)
