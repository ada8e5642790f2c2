// SPDX-License-Identifier: MIT
// Random experiments with a fixed seed, written as a student could type
// them: bit patterns of every kind (as exact hexadecimal floats), decimal
// numbers in fpsum's syntax, a at ties of half an ulp, a = 0, zeros,
// infinities, NaNs and unreadable numbers, in the five precisions and both
// flush-to-zero settings.

// `span`: the decimal exponents of random decimal numbers run from -span to span.
export const FORMATS = {
  single: { letter: "s", exponentBits: 8, fractionBits: 23, span: 45 },
  double: { letter: "d", exponentBits: 11, fractionBits: 52, span: 320 },
  quad: { letter: "q", exponentBits: 15, fractionBits: 112, span: 4950 },
  half: { letter: "h", exponentBits: 5, fractionBits: 10, span: 8 },
  bfloat16: { letter: "b", exponentBits: 8, fractionBits: 7, span: 45 },
};

// xorshift128+ on BigInt: the same numbers on every run.
export class Random {
  constructor(seed) {
    this.s0 = BigInt(seed) | 1n;
    this.s1 = 0x9e3779b97f4a7c15n;
  }
  next64() {
    const mask = (1n << 64n) - 1n;
    let s1 = this.s0;
    const s0 = this.s1;
    this.s0 = s0;
    s1 = (s1 ^ (s1 << 23n)) & mask;
    this.s1 = s1 ^ s0 ^ (s1 >> 17n) ^ (s0 >> 26n);
    return (this.s1 + s0) & mask;
  }
  bits(count) {
    let value = 0n;
    for (let have = 0; have < count; have += 64) value = (value << 64n) | this.next64();
    return value & ((1n << BigInt(count)) - 1n);
  }
  below(n) {
    return Number(this.next64() % BigInt(n));
  }
  pick(list) {
    return list[this.below(list.length)];
  }
}

export const widthOf = (format) => 1 + format.exponentBits + format.fractionBits;
const biasOf = (format) => (1 << (format.exponentBits - 1)) - 1;
const powerText = (power) => `p${power >= 0 ? "+" : ""}${power}`;

// The fields of a pattern.
export function fieldsOf(format, pattern) {
  const fraction = pattern & ((1n << BigInt(format.fractionBits)) - 1n);
  const biased = Number((pattern >> BigInt(format.fractionBits)) & ((1n << BigInt(format.exponentBits)) - 1n));
  const negative = (pattern >> BigInt(format.exponentBits + format.fractionBits)) === 1n;
  return { fraction, biased, negative };
}

export function patternOf(format, negative, biased, fraction) {
  return (
    (BigInt(negative ? 1 : 0) << BigInt(format.exponentBits + format.fractionBits)) |
    (BigInt(biased) << BigInt(format.fractionBits)) |
    fraction
  );
}

// The power of two of the last place of a finite pattern's binade.
export function quantumOf(format, biased) {
  return Math.max(biased, 1) - biasOf(format) - format.fractionBits;
}

// A pattern as an exact hexadecimal float with an integer significand
// ("0x18p-1"), or Inf / NaN as fpsum reads them ("NaN" has its sign set).
export function patternText(format, pattern) {
  const { fraction, biased, negative } = fieldsOf(format, pattern);
  const maxBiased = (1 << format.exponentBits) - 1;
  const sign = negative ? "-" : "";
  if (biased === maxBiased) return fraction === 0n ? `${sign}Inf` : negative ? "NaN" : "+NaN";
  const significand = biased === 0 ? fraction : fraction | (1n << BigInt(format.fractionBits));
  return `${sign}0x${significand.toString(16)}${powerText(quantumOf(format, biased))}`;
}

// The bit digits of a pattern, sign first.
export function patternDigits(format, pattern) {
  return pattern.toString(2).padStart(widthOf(format), "0");
}

const DECIMALS = [
  "1e8", "16777216", "16777217", "0.1", "1", "1e16", "9007199254740993", "1e34", "1.5-3", "1d8", "1q8",
  "3*2.5", "-0", "0", "Infinity", "-Inf", "NaN", "+NaN", "1e-40", "1e-310", "1e-4940", "123456.789",
  "-2.5e-3", "6.02214076e23", "1.7976931348623157e308", "3.4028235e38", "1.401298464e-45", "4.9e-324",
  "1e39", "1e309", "1.18973149535723176508575932662800702e4932",
];
const BAD = ["1e", "abc", "", "1..2", "0x1.g", "0x", "1e99999", "0x1p99999", "--1", "1,5", "/", "2*"];

// A random decimal number of up to 20 digits over much of the format's range.
function randomDecimal(random, format) {
  const digits = String(random.next64()).slice(0, 1 + random.below(20));
  const exponent = random.below(2 * format.span) - format.span;
  const sign = random.below(4) === 0 ? "-" : "";
  return `${sign}${digits.slice(0, 1)}.${digits.slice(1) || "0"}e${exponent}`;
}

// A finite pattern whose exponent lies `below` binades under `biased`.
function patternBelow(random, format, biased, below) {
  const target = Math.max(0, biased - below);
  return patternOf(format, random.below(8) === 0, target, random.bits(format.fractionBits));
}

function randomPattern(random, format) {
  const maxBiased = (1 << format.exponentBits) - 1;
  switch (random.below(8)) {
    case 0: return patternOf(format, random.below(2) === 1, 0, random.bits(format.fractionBits)); // subnormal or zero
    case 1: return patternOf(format, random.below(2) === 1, 0, 0n); // a zero
    case 2: return patternOf(format, random.below(2) === 1, maxBiased, 0n); // an infinity
    case 3: return patternOf(format, random.below(2) === 1, maxBiased, random.bits(format.fractionBits) | 1n); // NaN
    default: return random.bits(widthOf(format));
  }
}

// a for a finite x pattern: a tie, a zero, ulp multiples, smaller values,
// subnormals, -x.
function operandA(random, format, xPattern, xText) {
  const { biased } = fieldsOf(format, xPattern);
  const quantum = quantumOf(format, biased);
  switch (random.below(9)) {
    case 0: return "0";
    case 1: return `0x1${powerText(quantum - 1)}`; // half an ulp: a tie
    case 2: return `0x${(2 * random.below(6) + 1).toString(16)}${powerText(quantum - 1)}`; // odd halves
    case 3: return `0x1.000001${powerText(quantum - 1)}`; // just above a tie
    case 4: return xText.startsWith("-") ? xText.slice(1) : `-${xText}`; // cancels x
    case 5: return patternText(format, patternOf(format, false, 0, random.bits(format.fractionBits))); // subnormal
    case 6: return randomDecimal(random, format);
    default: return patternText(format, patternBelow(random, format, biased, random.below(format.fractionBits + 4)));
  }
}

// `count` experiments { precision, x, a, ftz }.
export function randomExperiments(count, seed) {
  const random = new Random(seed);
  const experiments = [];
  const names = Object.keys(FORMATS);
  for (let i = 0; i < count; i++) {
    const precision = names[i % names.length];
    const format = FORMATS[precision];
    const ftz = random.below(2) === 0;
    const kind = random.below(20);
    let x, a;
    if (kind < 12) {
      const pattern = randomPattern(random, format);
      x = patternText(format, pattern);
      a = operandA(random, format, pattern, x);
    } else if (kind < 17) {
      x = random.below(2) === 0 ? random.pick(DECIMALS) : randomDecimal(random, format);
      a = random.below(3) === 0 ? random.pick(DECIMALS) : random.below(2) === 0 ? "0" : randomDecimal(random, format);
    } else {
      x = random.below(3) === 0 ? random.pick(DECIMALS) : random.pick(BAD);
      a = random.pick(BAD.concat(DECIMALS));
    }
    experiments.push({ precision, x, a, ftz });
  }
  return experiments;
}

// Counts of a random running sum: a whole loop of them runs in both
// programs, so they stay small; the large ones are in REPEAT_EDGES.
export function randomCount(random) {
  switch (random.below(4)) {
    case 0: return String(1 + random.below(20));
    case 1: return String(10 ** random.below(5));
    default: return String(1 + random.below(10000));
  }
}

// Running sums with large counts whose loops end soon (s stops growing, or
// the sum is in closed form), and the count's edges.
export const REPEAT_EDGES = [
  ["single", "1e8", "4", "1000000000000000000"],
  ["single", "0", "1", "100000000"],
  ["single", "1", "1e-8", "100000000000"],
  ["double", "1e16", "1", "100000"],
  ["double", "0", "0.1", "1000000"],
  ["quad", "1e34", "1", "100000"],
  ["quad", "1e34", "1e-30", "1000"],
  ["quad", "1", "1e-30", "100000"],
  ["half", "2048", "1", "1000000"],
  ["half", "0", "0.1", "100000"],
  ["bfloat16", "256", "1", "1000"],
  ["single", "1e-38", "1e-45", "1000"],
  ["single", "1", "1", "0"],
  ["single", "1", "1", "1000000000000000001"],
  ["double", "1", "1", "1e3"],
  ["double", "1", "1", ""],
].map(([precision, x, a, count]) => ({ precision, x, a, count }));
