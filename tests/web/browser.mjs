// SPDX-License-Identifier: MIT
// What the web tests share: Debian's chromium started headless with a
// fresh profile and no background connections, the page opened from
// file://, every console error, page error and network request recorded,
// and native fpsum-explain runs to compare with.

import { execFile, spawn } from "node:child_process";
import fs from "node:fs";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";

// playwright-core and axe-core come from `npm ci` in the build folder that
// FPSUM_WEB_PACKAGES names.
const packages = createRequire(path.resolve(process.env.FPSUM_WEB_PACKAGES ?? ".", "package.json"));
export const { chromium } = packages("playwright-core");
export const axeSource = () => fs.readFileSync(packages.resolve("axe-core/axe.min.js"), "utf8");

const CHROMIUM = process.env.FPSUM_CHROMIUM ?? "/usr/bin/chromium";
// The machine's network is closed: Chromium must not try its own
// connections, which would also show as requests.
const CHROMIUM_ARGS = [
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

// A browser context on a profile of its own, removed when closed; its
// languages those of `locale`.
export async function startBrowser(viewport = { width: 1280, height: 800 }, locale = "en-US") {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "fpsum-chromium-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    args: CHROMIUM_ARGS,
    viewport,
    locale,
    acceptDownloads: true,
  });
  return {
    context,
    async close() {
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Problems a page must never show: console errors, uncaught errors, and any
// request that is not for the page itself or data it holds.
export function watchPage(page, problems) {
  page.on("console", (message) => {
    if (message.type() === "error" || message.type() === "warning") problems.push(`console ${message.type()}: ${message.text()}`);
  });
  page.on("pageerror", (error) => problems.push(`page error: ${error.message}`));
  page.on("request", (request) => {
    const url = request.url();
    if (!/^(file|data|blob):/.test(url)) problems.push(`network request: ${url}`);
  });
}

export function pageUrl(pagePath, hash = "") {
  return pathToFileURL(pagePath).href + hash;
}

// Opens the page and waits until its module has drawn the first state.
export async function openPage(page, pagePath, hash = "") {
  await page.goto(pageUrl(pagePath, hash));
  await page.waitForSelector('html[data-ready="true"]', { timeout: 10000 });
}

// One run of native fpsum-explain: { status, stdout, stderr } as bytes
// decoded from UTF-8.
export function runNative(program, args) {
  return new Promise((resolve, reject) => {
    execFile(program, args, { encoding: "utf8", maxBuffer: 1 << 28 }, (error, stdout, stderr) => {
      if (error && typeof error.code !== "number") reject(error);
      else resolve({ status: error ? error.code : 0, stdout, stderr });
    });
  });
}

// Many runs of fpsum-explain's whole work in one process (explain_runs):
// one { status, stdout, stderr } per argument list, in order.
export function runNativeMany(helper, argumentLists) {
  const input = Buffer.concat(
    argumentLists.map((args) => Buffer.from([String(args.length), ...args].map((field) => field + "\0").join(""))),
  );
  return new Promise((resolve, reject) => {
    const child = spawn(helper, [], { stdio: ["pipe", "pipe", "inherit"] });
    const chunks = [];
    child.stdout.on("data", (chunk) => chunks.push(chunk));
    child.on("error", reject);
    child.on("close", (code) => {
      if (code !== 0) return reject(new Error(`${helper} ended with status ${code}`));
      const bytes = Buffer.concat(chunks);
      const results = [];
      for (let at = 0; at < bytes.length; ) {
        const end = bytes.indexOf(10, at);
        const [status, outSize, errSize] = bytes.subarray(at, end).toString().split(" ").map(Number);
        const stdout = bytes.subarray(end + 1, end + 1 + outSize).toString("utf8");
        const stderr = bytes.subarray(end + 1 + outSize, end + 1 + outSize + errSize).toString("utf8");
        results.push({ status, stdout, stderr });
        at = end + 1 + outSize + errSize;
      }
      resolve(results);
    });
    child.stdin.end(input);
  });
}

// Runs `jobs` at most `width` at a time, results in order.
export async function inPool(items, width, job) {
  const results = new Array(items.length);
  let next = 0;
  const worker = async () => {
    while (next < items.length) {
      const index = next++;
      results[index] = await job(items[index], index);
    }
  };
  await Promise.all(Array.from({ length: width }, worker));
  return results;
}

// Long texts are shown from shortly before their first difference.
function around(text, other) {
  if (typeof text !== 'string' || typeof other !== 'string' || text.length < 600) return JSON.stringify(text);
  let first = 0;
  while (first < text.length && text[first] === other[first]) first++;
  const from = Math.max(0, first - 200);
  return `[from byte ${from}] ${JSON.stringify(text.slice(from, from + 600))}`;
}

// Collects failures and ends the process with the verdict.
export class Checks {
  constructor(name) {
    this.name = name;
    this.failures = [];
    this.passed = 0;
  }
  equal(actual, expected, what) {
    if (actual === expected) {
      this.passed++;
      return true;
    }
    this.failures.push(`${what}\n  expected: ${around(expected, actual)}\n  actual:   ${around(actual, expected)}`);
    return false;
  }
  ok(condition, what) {
    return this.equal(Boolean(condition), true, what);
  }
  finish() {
    for (const failure of this.failures.slice(0, 20)) console.error(`FAIL ${failure}`);
    if (this.failures.length > 20) console.error(`... and ${this.failures.length - 20} more failures`);
    console.log(`${this.name}: ${this.passed} checks passed, ${this.failures.length} failed`);
    process.exit(this.failures.length === 0 ? 0 : 1);
  }
}
