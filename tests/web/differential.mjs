// SPDX-License-Identifier: MIT
// The page's module against native fpsum-explain, over random experiments
// with a fixed seed: the explanation's text and its JSON object, in English
// and in Romanian (or the complaint about an unreadable number), the class sheet's CSV and JSON bytes with and without
// --exact, and the staircase's SVG, all byte for byte; and the page's own
// conversions (bit patterns, neighbours, ulp) against exact patterns.
//
// The program's side comes from explain_runs (the program's work, many runs
// in one process); a sample is checked against the program itself.
//
// usage: node differential.mjs PAGE.html FPSUM-EXPLAIN EXPLAIN-RUNS PART
// PART: "explanations", or "sheets" (the class sheets, the staircases and
// the conversions): two halves that ctest runs side by side.

import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { Checks, inPool, openPage, runNative, runNativeMany, startBrowser, watchPage } from "./browser.mjs";
import {
  FORMATS, REPEAT_EDGES, Random, fieldsOf, patternDigits, patternOf, patternText, quantumOf, randomCount, randomExperiments,
  widthOf,
} from "./experiments.mjs";

const [pagePath, nativeProgram, nativeRuns, part] = process.argv.slice(2);
const EXPERIMENTS = 3000;
const PLOTS = 300;
const REPEATS = 400;
const SAMPLE = 60;  // runs of the program itself
const SEED = 20261215;
const FLUSH = 1, EXACT = 4, JSON_LINES = 8, PLOT = 32;

const checks = new Checks(`web differential, ${part}`);
const work = fs.mkdtempSync(path.join(os.tmpdir(), "fpsum-web-differential-"));
const browser = await startBrowser();
const page = await browser.context.newPage();
const problems = [];
watchPage(page, problems);
await openPage(page, pagePath);

// The module's replies for a list of calls [method, ...args], in the page.
const inPage = (calls) => page.evaluate((list) => list.map(([method, ...args]) => window.fpsum[method](...args)), calls);

// Each experiment's explanation as text and as JSON (--json), in English,
// and for every fourth one as JSON in Romanian (--lang ro --json). The
// language is always named: explain_runs's runs share one environment,
// which a run in Romanian leaves set.
async function compareExplanations(experiments) {
  const runs = [];
  experiments.forEach((experiment, i) => {
    runs.push({ experiment, options: ["--lang", "en"], flags: 0, language: "en" });
    runs.push({ experiment, options: ["--lang", "en", "--json"], flags: JSON_LINES, language: "en" });
    if (i % 4 === 0) runs.push({ experiment, options: ["--lang", "ro", "--json"], flags: JSON_LINES, language: "ro" });
  });
  const argumentsOf = ({ experiment: { precision, x, a, ftz }, options }) => [
    ...options, ...(ftz ? [] : ["--no-ftz"]), "--", precision, x, a,
  ];
  const natives = await runNativeMany(nativeRuns, runs.map(argumentsOf));
  const sample = await inPool(runs.slice(0, SAMPLE), 4, (run) => runNative(nativeProgram, argumentsOf(run)));
  sample.forEach((run, i) => checks.equal(JSON.stringify(natives[i]), JSON.stringify(run), `explain_runs is the program: ${argumentsOf(runs[i]).join(" ")}`));
  const replies = [];
  for (const language of ["en", "ro"]) {
    const mine = runs.map((run, i) => ({ run, i })).filter(({ run }) => run.language === language);
    await inPage([["setLanguage", language]]);
    for (let start = 0; start < mine.length; start += 400) {
      const slice = mine.slice(start, start + 400);
      const calls = slice.map(({ run: { experiment: { precision, x, a, ftz }, flags } }) => ["explain", precision, x, a, flags | (ftz ? FLUSH : 0)]);
      (await inPage(calls)).forEach((reply, k) => (replies[slice[k].i] = reply));
    }
  }
  await inPage([["setLanguage", "en"]]);
  runs.forEach((run, i) => {
    const native = natives[i];
    const reply = replies[i];
    const what = `explain ${argumentsOf(run).join(" ")}`;
    if (native.status === 0) {
      checks.equal(reply.status, 0, `${what}: status`) && checks.equal(reply.output, native.stdout, `${what}: output`);
    } else {
      checks.ok(reply.status !== 0, `${what}: refused like the program (status ${native.status})`);
      // The module reports both operands where the program stops at the first.
      checks.equal(reply.errors.slice(0, native.stderr.length), native.stderr, `${what}: complaint`);
    }
  });
}

// One sheet per flush-to-zero setting, with every experiment whose numbers
// are single tokens, in the letters the batch takes, now and then as a
// running sum (repeat N P X A), and lines that are blank, comments or
// malformed.
function sheets(experiments) {
  const letters = { single: ["s", "S"], double: ["d", "D", "8"], quad: ["q", "Q"], half: ["h", "H"], bfloat16: ["b", "B"] };
  const random = new Random(SEED + 1);
  const lines = { true: [], false: [] };
  for (const { precision, x, a, ftz } of experiments) {
    if (!x || !a || /\s/.test(x + a)) continue;
    const repeat = random.below(12) === 0 ? `repeat ${1 + random.below(1000)} ` : "";
    lines[ftz].push(`${repeat}${random.pick(letters[precision])} ${x} ${a}`);
    if (random.below(40) === 0) lines[ftz].push(random.pick(["", "# a comment", "sd 1 2", "s", "s 1 2 3", "  d 1e16 1  # trailing"]));
  }
  return [true, false].map((ftz) => ({ ftz, text: lines[ftz].join("\n") + "\n" }));
}

// Sheets at the edges of reading: none, no final line feed, CR LF, nothing
// but comments and blank lines.
const EDGE_SHEETS = ["", "s 1e8 4", "s 1e8 4\r\nd 1e16 1\r\n", "# only a comment\n\n  \n", "s 1e8 4\n\n\nq 1 0x1p-113"];

async function compareBatches(experiments) {
  const edges = EDGE_SHEETS.map((text) => ({ ftz: true, text }));
  for (const { ftz, text } of [...sheets(experiments), ...edges]) {
    const file = path.join(work, `sheet-${ftz ? "ftz" : "no-ftz"}-${text.length}.txt`);
    fs.writeFileSync(file, text);
    // The exact columns cost most (binary128 subnormals have thousands of
    // digits): once, in CSV; JSON lines without them.
    for (const [options, flags] of [
      [[], 0],
      [["--exact"], EXACT],
      [["--json"], JSON_LINES],
    ]) {
      const args = ["--batch", ...options, ...(ftz ? [] : ["--no-ftz"]), file];
      const native = await runNative(nativeProgram, args);
      const [reply] = await inPage([["batch", text, file, flags | (ftz ? FLUSH : 0)]]);
      const what = `batch ${args.join(" ")}`;
      checks.equal(reply.status, native.status, `${what}: status`);
      checks.equal(reply.output, native.stdout, `${what}: output`);
      checks.equal(reply.errors, native.stderr, `${what}: complaints`);
    }
  }
}

// A sheet's complaints in Romanian, as --lang ro writes them.
async function compareRomanianBatch() {
  const text = "s 1e8 4\nsd 1 2\ns 1..2 3\nq 1,5 0\nd 1e16\n";
  const file = path.join(work, "sheet-ro.txt");
  fs.writeFileSync(file, text);
  const native = await runNative(nativeProgram, ["--lang", "ro", "--batch", file]);
  const [, reply] = await inPage([["setLanguage", "ro"], ["batch", text, file, FLUSH], ["setLanguage", "en"]]);
  checks.ok(native.stderr.includes("se aștepta"), "the program complains in Romanian");
  checks.equal(reply.output, native.stdout, "batch --lang ro: output");
  checks.equal(reply.errors, native.stderr, "batch --lang ro: complaints");
}

// Running sums: --repeat N's text and JSON, and for a sample its picture.
async function compareRepeats(experiments) {
  const random = new Random(SEED + 4);
  const edges = REPEAT_EDGES.flatMap((edge) => [true, false].map((ftz) => ({ ...edge, ftz })));
  const runs = [...edges, ...experiments.map((experiment) => ({ ...experiment, count: randomCount(random) }))].map(
    (run, i) => ({ ...run, picture: i % 8 === 0 }),
  );
  const file = (i) => path.join(work, `repeat-${i}.svg`);
  const argumentsOf = ({ precision, x, a, ftz, count }, options) => [
    "--lang", "en", "--repeat", count, ...options, ...(ftz ? [] : ["--no-ftz"]), "--", precision, x, a,
  ];
  const calls = [];
  const native = [];
  runs.forEach((run, i) => {
    const flags = run.ftz ? FLUSH : 0;
    calls.push(["repeat", run.precision, run.x, run.a, run.count, flags], ["repeat", run.precision, run.x, run.a, run.count, flags | JSON_LINES]);
    native.push(argumentsOf(run, []), argumentsOf(run, ["--json"]));
    if (run.picture) {
      calls.push(["repeat", run.precision, run.x, run.a, run.count, flags | PLOT]);
      native.push(argumentsOf(run, ["--plot", file(i)]));
    }
  });
  const natives = await runNativeMany(nativeRuns, native);
  const replies = [];
  for (let start = 0; start < calls.length; start += 100) replies.push(...(await inPage(calls.slice(start, start + 100))));
  let at = 0;
  runs.forEach((run, i) => {
    for (const kind of run.picture ? ["text", "json", "svg"] : ["text", "json"]) {
      const [reply, program] = [replies[at], natives[at]];
      at++;
      const what = `repeat ${kind} ${JSON.stringify(run)}`;
      if (program.status !== 0) {
        checks.ok(reply.status !== 0, `${what}: refused like the program`);
        // A count the command line refuses: its line, without the hint
        // at --help that the page has no use for.
        const [first] = program.stderr.split("\n");
        if (program.status === 2) checks.ok(reply.errors.split("\n").includes(first), `${what}: complaint ${first}`);
        else checks.equal(reply.errors.slice(0, program.stderr.length), program.stderr, `${what}: complaint`);
        continue;
      }
      checks.equal(reply.status, 0, `${what}: status`);
      checks.equal(reply.output, kind === "svg" ? fs.readFileSync(file(i), "utf8") : program.stdout, `${what}: output`);
    }
  });
}

async function comparePlots(experiments) {
  const chosen = experiments.filter((e) => e.x !== "").slice(0, PLOTS);
  const file = (i) => path.join(work, `plot-${i}.svg`);
  const natives = await runNativeMany(
    nativeRuns,
    chosen.map(({ precision, x, ftz }, i) => [...(ftz ? [] : ["--no-ftz"]), precision, "--plot", file(i), "--", x]),
  );
  const replies = await inPage(chosen.map(({ precision, x, ftz }) => ["plot", precision, x, ftz ? FLUSH : 0]));
  chosen.forEach(({ precision, x, ftz }, i) => {
    const native = natives[i];
    const reply = replies[i];
    const what = `plot ${JSON.stringify({ precision, x, ftz })}`;
    checks.equal(reply.status, native.status, `${what}: status`);
    if (native.status === 0) checks.equal(reply.output, fs.readFileSync(file(i), "utf8"), `${what}: svg`);
    else checks.equal(reply.errors, native.stderr, `${what}: complaint`);
  });
}

// Bit patterns round trip through the page's texts; the neighbours are the
// next patterns; ulp(x) and half of it are the powers of two of x's binade.
// Each case is a call and a check of its reply, which may ask a further
// call (the bits of a text the page gave).
async function compareConversions() {
  const random = new Random(SEED + 2);
  const xLine = (reply) => reply.output.split("\n")[0];
  const readsAs = (precision, digits, what) => (reply) => ({
    call: ["bits", precision, reply.output, "1", 0],
    check: (bits) => checks.equal(xLine(bits), `x ${digits}`, what),
  });
  const power = (p) => `0x1p${p >= 0 ? "+" : ""}${p}`;
  let round = [];
  for (const [precision, format] of Object.entries(FORMATS)) {
    const maxBiased = (1 << format.exponentBits) - 1;
    for (let i = 0; i < 150; i++) {
      const pattern = random.bits(widthOf(format));
      const { biased, fraction, negative } = fieldsOf(format, pattern);
      const digits = patternDigits(format, pattern);
      const text = patternText(format, pattern);
      // A NaN's text reads back as the default NaN: no typed number carries a payload.
      if (biased === maxBiased && fraction !== 0n) continue;
      round.push({
        call: ["bits", precision, text, "1", 0],
        check: (reply) => checks.equal(xLine(reply), `x ${digits}`, `bits of ${text}`),
      });
      if (biased !== maxBiased || fraction === 0n) {
        round.push({ call: ["fromBits", precision, digits], check: readsAs(precision, digits, `text of ${digits}`) });
      }
      if (negative || biased === 0 || biased >= maxBiased - 1) continue;
      // A positive normal value, below the largest binade.
      const quantum = quantumOf(format, biased);
      for (const [which, next] of [[0, pattern - 1n], [1, pattern + 1n]]) {
        const nextDigits = patternDigits(format, next);
        round.push({ call: ["step", precision, text, which, 0], check: readsAs(precision, nextDigits, `step ${which} of ${text}`) });
      }
      round.push({ call: ["step", precision, text, 2, 0], check: (r) => checks.equal(r.output, power(quantum), `ulp of ${text}`) });
      round.push({ call: ["step", precision, text, 3, 0], check: (r) => checks.equal(r.output, power(quantum - 1), `half ulp of ${text}`) });
    }
    const below = patternDigits(format, patternOf(format, true, 0, 1n));
    round.push({ call: ["step", precision, "0", 0, 0], check: readsAs(precision, below, `below +0 in ${precision}`) });
  }
  while (round.length > 0) {
    const replies = await inPage(round.map((c) => c.call));
    round = round.map((c, i) => c.check(replies[i])).filter((next) => typeof next === "object" && next !== null);
  }
}

// The neighbour buttons step to the neighbours the explanation names, in
// both modes: under flush-to-zero a subnormal x is read as 0 and no
// subnormal neighbour is delivered. Zeros, the smallest normal values and
// subnormals of single and double come first, then random x.
async function compareSteps(experiments) {
  const edges = [];
  for (const precision of ["single", "double"]) {
    const format = FORMATS[precision];
    const top = (1n << BigInt(format.fractionBits)) - 1n;
    for (const [biased, fraction] of [[0, 0n], [0, 1n], [0, top], [1, 0n], [1, 1n]]) {
      for (const negative of [false, true]) {
        const x = patternText(format, patternOf(format, negative, biased, fraction));
        for (const ftz of [true, false]) edges.push({ precision, x, ftz });
      }
    }
  }
  const chosen = [...edges, ...experiments];
  const natives = await runNativeMany(nativeRuns, chosen.map(({ precision, x, ftz }) => [
    "--lang", "en", "--json", ...(ftz ? [] : ["--no-ftz"]), "--", precision, x, "0",
  ]));
  const cases = [];
  chosen.forEach(({ precision, x, ftz }, i) => {
    if (natives[i].status !== 0) return;
    const { neighbours, x: xRead } = JSON.parse(natives[i].stdout);
    if (!["zero", "subnormal", "normal"].includes(xRead.kind)) return;
    const width = widthOf(FORMATS[precision]);
    for (const [which, name] of [[0, "below"], [1, "above"]]) {
      const digits = BigInt(neighbours[name].bits).toString(2).padStart(width, "0");
      cases.push({ step: ["step", precision, x, which, ftz ? FLUSH : 0], precision, digits, what: `${name} ${precision} ${x} ftz=${ftz}` });
    }
  });
  const steps = await inPage(cases.map((c) => c.step));
  const bits = await inPage(cases.map((c, i) => ["bits", c.precision, steps[i].output, "1", 0]));
  cases.forEach((c, i) => checks.equal(bits[i].output.split("\n")[0], `x ${c.digits}`, `the step to the neighbour ${c.what}`));
}

if (part === "explanations") {
  await compareExplanations(randomExperiments(EXPERIMENTS, SEED));
} else {
  const timed = async (name, work) => {
    const start = Date.now();
    await work();
    if (process.env.FPSUM_WEB_TIMES) console.log(`${name}: ${Date.now() - start} ms`);
  };
  await timed("batches", () => compareBatches(randomExperiments(EXPERIMENTS, SEED)));
  await timed("romanian", () => compareRomanianBatch());
  await timed("repeats", () => compareRepeats(randomExperiments(REPEATS, SEED + 5)));
  await timed("plots", () => comparePlots(randomExperiments(EXPERIMENTS, SEED + 3)));
  await timed("conversions", () => compareConversions());
  await timed("steps", () => compareSteps(randomExperiments(PLOTS, SEED + 7)));
}
checks.equal(problems.join("\n"), "", "no console error, page error or network request");
await browser.close();
fs.rmSync(work, { recursive: true, force: true });
checks.finish();
