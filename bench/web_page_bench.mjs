// SPDX-License-Identifier: MIT
// The web page's speed in headless Chromium, the browser the tests use:
// load to the first explanation, one keystroke's update in quad (median),
// a class sheet of 10^5 lines (the module's batch alone, and opened as a
// file through the page up to its table), and the page's size. Peers in the
// same run: an empty page's load, and native fpsum-explain --batch on the
// same sheet with one thread.
// Medians over repeated runs; the machine is shared, so quote ratios from
// one run.
//
// usage (after the default build, which installs the npm packages):
//   FPSUM_WEB_PACKAGES=build/tests/web node bench/web_page_bench.mjs \
//       build-web/fpsum.html build/fpsum-explain

import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { openPage, startBrowser } from "../tests/web/browser.mjs";
import { Random } from "../tests/web/experiments.mjs";

const [pagePath, nativeProgram] = process.argv.slice(2);
const LOADS = 15;
const SHEET_LINES = 100000;
const SHEET_RUNS = 3;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const format = (ms) => `${ms.toFixed(1)} ms`;

// A class's sheet: the three precisions, x of 1 to 17 digits from 1e-10 to
// 1e30, a = 0, a small number or a tie of x.
function classSheet(lines) {
  const random = new Random(2026);
  const rows = [];
  for (let i = 0; i < lines; i++) {
    const letter = random.pick(["s", "d", "q"]);
    const digits = String(random.next64()).slice(0, 1 + random.below(17));
    const x = `${digits[0]}.${digits.slice(1) || "0"}e${random.below(41) - 10}`;
    const a = random.pick(["0", "1", "4", "0.5", `1e${random.below(20) - 10}`]);
    rows.push(`${letter} ${x} ${a}`);
  }
  return rows.join("\n") + "\n";
}

// Navigation start to the page's first explanation, and, as the peer in the
// same run, to the end of loading an empty page from file://.
async function loadTimes(context, blankPath) {
  const times = { page: [], blank: [] };
  for (let i = 0; i < LOADS; i++) {
    const page = await context.newPage();
    await openPage(page, pagePath, "#p=single&x=1e8&a=4");
    times.page.push(await page.evaluate(() => performance.getEntriesByName("fpsum-ready")[0].startTime));
    await page.goto(pathToFileURL(blankPath).href, { waitUntil: "load" });
    times.blank.push(await page.evaluate(() => performance.getEntriesByType("navigation")[0].loadEventEnd));
    await page.close();
  }
  return times;
}

// Types x in quad one character at a time; each input event updates every
// view at once (explanation, bits, staircase, URL) before it returns.
async function keystrokeTimes(page) {
  await openPage(page, pagePath, "#p=quad&x=1&a=1e-30");
  return page.evaluate(() => {
    const input = document.getElementById("x");
    const text = "1.2345678901234567890123456789012e30";
    const times = [];
    for (let round = 0; round < 5; round++) {
      for (let length = 1; length <= text.length; length++) {
        input.value = text.slice(0, length);
        const start = performance.now();
        input.dispatchEvent(new Event("input", { bubbles: true }));
        times.push(performance.now() - start);
      }
    }
    return times;
  });
}

async function sheetTimes(page, sheetFile, text) {
  await openPage(page, pagePath);
  const moduleTimes = [];
  for (let run = 0; run < SHEET_RUNS; run++) {
    moduleTimes.push(
      await page.evaluate((sheet) => {
        const start = performance.now();
        const reply = window.fpsum.batch(sheet, "-", 1);
        if (reply.status !== 0) throw new Error(reply.errors.slice(0, 200));
        return performance.now() - start;
      }, text),
    );
  }
  const pageTimes = [];
  for (let run = 0; run < SHEET_RUNS; run++) {
    await page.goto("about:blank");
    await openPage(page, pagePath);
    const start = Date.now();
    await page.getByLabel("Open a file").setInputFiles(sheetFile);
    await page.getByText(`${SHEET_LINES} experiments`, { exact: false }).waitFor({ timeout: 120000 });
    pageTimes.push(Date.now() - start);
  }
  return { moduleTimes, pageTimes };
}

// The whole native process, its rows thrown away as a shell's > /dev/null does.
async function nativeSheetTime(sheetFile) {
  const times = [];
  for (let run = 0; run < SHEET_RUNS; run++) {
    const start = process.hrtime.bigint();
    const status = await new Promise((resolve) => {
      spawn(nativeProgram, ["--batch", "--jobs", "1", sheetFile], { stdio: "ignore" }).on("close", resolve);
    });
    if (status !== 0) throw new Error(`fpsum-explain --batch ended with status ${status}`);
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
  }
  return times;
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), "fpsum-web-bench-"));
const sheetFile = path.join(work, "sheet.txt");
const text = classSheet(SHEET_LINES);
fs.writeFileSync(sheetFile, text);
const blankPath = path.join(work, "blank.html");
fs.writeFileSync(blankPath, "<!doctype html><title>blank</title><p>blank</p>\n");
const browser = await startBrowser();
const page = await browser.context.newPage();
const loads = await loadTimes(browser.context, blankPath);
const keystrokes = await keystrokeTimes(page);
const sheet = await sheetTimes(page, sheetFile, text);
await browser.close();
const nativeTimes = await nativeSheetTime(sheetFile);
fs.rmSync(work, { recursive: true, force: true });

const wasmSize = fs.statSync(path.join(path.dirname(pagePath), "fpsum.wasm")).size;
console.log("| measure | page | peer |");
console.log("| --- | ---: | ---: |");
console.log(`| load to first explanation (median of ${LOADS}) | ${format(median(loads.page))} | ${format(median(loads.blank))} (an empty page) |`);
console.log(`| update after a keystroke in quad (median of ${keystrokes.length}) | ${format(median(keystrokes))} | |`);
console.log(`| slowest keystroke of those | ${format(Math.max(...keystrokes))} | |`);
console.log(
  `| class sheet, 10^5 lines, the module's batch (median of ${SHEET_RUNS}) | ${format(median(sheet.moduleTimes))} | ${format(median(nativeTimes))} (native --batch --jobs 1) |`,
);
console.log(`| class sheet, 10^5 lines, opened in the page to its table (median of ${SHEET_RUNS}) | ${format(median(sheet.pageTimes))} | |`);
console.log(`| page size (fpsum.html) | ${(fs.statSync(pagePath).size / 1000).toFixed(1)} kB | |`);
console.log(`| of which the module (fpsum.wasm, before base64) | ${(wasmSize / 1000).toFixed(1)} kB | |`);
