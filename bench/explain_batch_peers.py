#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The peers of `fpsum-explain --batch` and their input.

  explain_batch_peers.py generate double|quad COUNT SEED   experiments on stdout
  explain_batch_peers.py double < FILE    binary64: parse, add, subtract, repr
  explain_batch_peers.py quad < FILE      decimal at 34 digits: the same in Decimal

Each peer does what the companion's CSV row needs: reads "P X A", takes
ulp(x) for a = 0, computes x + a, (x + a) - x and x - x + a, and prints one
row with every value."""
import math
import random
import sys
from decimal import Decimal, getcontext


def generate(kind, count, seed):
    rng = random.Random(seed)
    digits = 17 if kind == "double" else 34
    top = 300 if kind == "double" else 4900
    letter = "d" if kind == "double" else "q"
    out = sys.stdout.write
    for _ in range(count):
        power = rng.randint(-top, top)
        x = "%d.%0*de%d" % (rng.randint(1, 9), digits - 1, rng.randrange(10 ** (digits - 1)), power)
        if rng.random() < 0.25:
            a = "0"
        else:
            a = "%d.%de%d" % (rng.randint(1, 9), rng.randrange(1000), power - digits + rng.randint(-2, 2))
        out("%s %s %s\n" % (letter, x, a))


def run_double():
    out = sys.stdout.write
    out("precision,x,a,a_is_ulp,ulp,sum,sum_1,x_plus_a\n")
    for line in sys.stdin:
        _, x_text, a_text = line.split()
        x = float(x_text)
        a = float(a_text)
        ulp = math.ulp(x)
        is_ulp = a == 0.0
        if is_ulp:
            a = ulp
        x_plus_a = x + a
        out("double,%r,%r,%s,%r,%r,%r,%r\n" % (x, a, is_ulp, ulp, x_plus_a - x, x - x + a, x_plus_a))


def run_quad():
    context = getcontext()
    context.prec = 34
    context.Emax = 6144
    context.Emin = -6143
    out = sys.stdout.write
    out("precision,x,a,a_is_ulp,ulp,sum,sum_1,x_plus_a\n")
    for line in sys.stdin:
        _, x_text, a_text = line.split()
        x = +Decimal(x_text)  # unary plus rounds to the context's 34 digits
        a = +Decimal(a_text)
        ulp = x.next_plus() - x
        is_ulp = a == 0
        if is_ulp:
            a = ulp
        x_plus_a = x + a
        out("quad,%r,%r,%s,%r,%r,%r,%r\n" % (x, a, is_ulp, ulp, x_plus_a - x, x - x + a, x_plus_a))


def main(argv):
    if argv[1] == "generate":
        generate(argv[2], int(argv[3]), int(argv[4]))
    elif argv[1] == "double":
        run_double()
    else:
        run_quad()


if __name__ == "__main__":
    main(sys.argv)
