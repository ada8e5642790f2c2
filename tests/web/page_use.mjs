// SPDX-License-Identifier: MIT
// The page as a person uses it, in Chromium, found by roles and labels:
// typing x and a, flipping a bit, stepping to a neighbour, precision and
// flush-to-zero, a click on the staircase, a class sheet pasted and
// downloaded, a bad number, a link opened directly, Back and Forward, and
// the keyboard alone, the running sum, the page in Romanian. Each
// explanation shown must be fpsum-explain's text and JSON for the numbers
// then in the fields; each download the program's bytes.
// Then: no console error and no network request all along, axe-core finds
// nothing serious or critical, and screenshots at a laptop's and a phone's
// size are written to SCREENSHOTS.
//
// usage: node page_use.mjs PAGE.html FPSUM-EXPLAIN SCREENSHOTS

import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { Checks, axeSource, openPage, runNative, startBrowser, watchPage } from "./browser.mjs";

const [pagePath, nativeProgram, screenshots] = process.argv.slice(2);
const checks = new Checks("web page use");
const work = fs.mkdtempSync(path.join(os.tmpdir(), "fpsum-web-page-"));
const problems = [];

const field = (page, name) => page.getByRole("textbox", { name, exact: true });
const explanation = (page) => page.locator("#explanation");
// The text as fpsum-explain prints it, shown once its panel is opened.
const explanationText = async (page) => {
  const details = page.locator("#terminal-text");
  if (!(await details.evaluate((element) => element.open))) {
    await details.locator("summary").click();
    // The text is filled on the panel's toggle event, a task of its own.
    await page.waitForFunction(() => document.querySelector("#terminal-text pre").textContent !== "");
  }
  return details.locator("pre").textContent();
};

// What the page draws of the JSON: the verdict's words, the sections'
// headings, the alignment picture's rows and the glossary's terms.
async function drawnAsJson(page, json, what) {
  checks.equal(await explanation(page).locator(".verdict-summary strong").textContent(), json.verdict.words, `${what}: the verdict in words`);
  const headings = json.sections.map((section) => section.heading).filter((heading) => heading !== "");
  checks.equal((await explanation(page).locator("h3").allTextContents()).join("\n"), headings.join("\n"), `${what}: the sections' headings`);
  const rows = (json.rounding.picture ?? []).filter((line) => /\|[01]{3}$/.test(line));
  const picture = rows.length ? (await explanation(page).locator("pre.alignment").textContent()).split("\n") : [];
  checks.equal(picture.filter((line) => line.includes("|")).join("\n"), rows.join("\n"), `${what}: the alignment picture`);
  const terms = json.glossary.map((line) => line.slice(0, line.indexOf(": ")));
  checks.equal((await explanation(page).locator("dfn").allTextContents()).join("\n"), terms.join("\n"), `${what}: the glossary's terms`);
}

// The page's explanation is the program's for the state the fields show:
// as text, and drawn from its JSON.
async function explainsAsProgram(page, what, language = "en") {
  const precision = await page.locator('input[name="precision"]:checked').getAttribute("value");
  const x = await field(page, "x").inputValue();
  const a = (await field(page, "a").inputValue()) || "0";
  const ftz = await page.locator("#ftz").isChecked();
  const args = ["--lang", language, ...(ftz ? [] : ["--no-ftz"]), "--", precision, x, a];
  const native = await runNative(nativeProgram, args);
  checks.equal(native.status, 0, `${what}: the program explains ${precision} ${x} ${a}`);
  checks.equal(await explanationText(page), native.stdout, `${what}: the page shows the program's explanation`);
  const json = await runNative(nativeProgram, ["--json", ...args]);
  await drawnAsJson(page, JSON.parse(json.stdout), what);
  return native.stdout;
}

async function typeInto(page, name, text) {
  const box = field(page, name);
  await box.click();
  await box.press("Control+A");
  await box.press("Delete");
  await box.pressSequentially(text);
}

async function typingAndButtons(page) {
  await openPage(page, pagePath);
  checks.equal(new URL(page.url()).hash, "#p=single&x=1e8&a=4&n=1000&lang=en", "opened without a hash: the default state in the URL");
  checks.ok((await explainsAsProgram(page, "default")).includes("verdict: absorbed by a tie"), "default: 1e8 + 4 is a tie");

  await page.getByRole("radio", { name: /double/ }).check();
  await typeInto(page, "x", "1e16");
  await typeInto(page, "a", "1");
  checks.ok((await explainsAsProgram(page, "typed 1e16 and 1")).includes("verdict: absorbed by a tie"), "1e16 + 1 in double is a tie");

  // The last bit of x's fraction flips: x becomes the value above it.
  const lastBit = page.getByRole("group", { name: "x", exact: true }).getByRole("button").last();
  await lastBit.click();
  checks.equal(await field(page, "x").inputValue(), "0x1.1c37937e08001p+53", "a flipped bit sets x to the new pattern's value");
  await explainsAsProgram(page, "after a bit flip");

  const before = await explanationText(page);
  const above = /above\s+(\S+)/.exec(before)[1];
  await page.getByRole("button", { name: "neighbour above" }).click();
  const after = await explainsAsProgram(page, "neighbour above");
  checks.equal(/x = \S+\n[^]*?exact\s+(\S+)/.exec(after)[1], above, "the neighbour above is the value the explanation named");

  await page.getByRole("button", { name: "a = ½ ulp(x)" }).click();
  checks.ok((await explainsAsProgram(page, "a = half ulp")).includes("tie"), "half an ulp is a tie");
  await page.getByRole("button", { name: "a = ulp(x)" }).click();
  await explainsAsProgram(page, "a = ulp");

  await page.getByRole("radio", { name: /quad/ }).check();
  await explainsAsProgram(page, "quad");

  await page.getByRole("radio", { name: /single/ }).check();
  await typeInto(page, "x", "1");
  await typeInto(page, "a", "1e-40");
  checks.ok((await explainsAsProgram(page, "subnormal a, flushing")).includes("denormals-are-zero"), "a subnormal a is flushed");
  await page.getByRole("checkbox", { name: /flush-to-zero/ }).uncheck();
  await explainsAsProgram(page, "subnormal a, gradual underflow");
  await page.getByRole("checkbox", { name: /flush-to-zero/ }).check();
}

async function plotClick(page) {
  await typeInto(page, "x", "1e8");
  const picture = page.getByRole("region", { name: "Staircase" }).getByRole("img", { name: /x = 1e8/ });
  const box = await picture.boundingBox();
  // The picture is 840 units wide; its a axis runs from 130 (a = 0) to 790
  // (a = 3 ulp(x)), so 1.5 ulp(x) lies at 460.
  await picture.click({ position: { x: (box.width * 460) / 840, y: box.height / 2 } });
  checks.equal(await field(page, "a").inputValue(), "0xcp0", "a click at 1.5 ulp(x) sets a = 12");
  await explainsAsProgram(page, "after the plot click");
  const mark = picture.locator("#current-a");
  checks.equal(await mark.getAttribute("x1"), "460", "the current a is marked where the click set it");
  await typeInto(page, "a", "0");
  checks.equal(await mark.getAttribute("x1"), "350", "a = 0 marks ulp(x), 1/3 of the a axis");
  await typeInto(page, "a", "-4");
  checks.equal(await mark.count(), 0, "a negative a is not marked");
  await typeInto(page, "a", "1e9");
  checks.equal(await mark.count(), 0, "an a beyond the axis is not marked");
}

async function badNumber(page) {
  await typeInto(page, "x", "1..2");
  const native = await runNative(nativeProgram, ["--", "single", "1..2", "0xcp0"]);
  checks.equal(native.status, 1, "the program refuses 1..2");
  const message = native.stderr.replace(/^fpsum-explain: /, "").trim();
  checks.equal(await page.locator("#x-message").textContent(), message, "a bad x shows the program's message beside it");
  checks.equal(await field(page, "x").getAttribute("aria-invalid"), "true", "a bad x is marked invalid");
  await typeInto(page, "x", "1e8");
  checks.equal(await page.locator("#x-message").textContent(), "", "the message goes once x reads");
  await explainsAsProgram(page, "after the bad number");
}

async function sheet(page) {
  const lines = ["s 1e8 4", "s 1e8 8", "d 1e16 1", "q 1e34 0", "sd 1 2", "s 1..2 3", "d 0.1 0", "s 1,5 0", "# done", ""];
  const text = lines.join("\n");
  await page.getByRole("textbox", { name: "Experiments" }).fill(text);
  await page.getByText("6 experiments, 2 lines not read, 1 warning").waitFor();
  const rows = page.getByRole("region", { name: "results of the class sheet" }).getByRole("row");
  checks.equal(await rows.count(), 7, "the table has a head and six rows");
  checks.equal(await rows.nth(1).getByRole("cell").nth(8).textContent(), "tie-absorbed", "the first row's verdict");
  const typed = await rows.nth(6).getByRole("cell").allTextContents();
  checks.equal(`${typed.length} ${typed[9]} ${typed[11]}`, "27 1,5 1", "a quoted cell (x typed as 1,5, read as 1) stays one cell");
  await page.getByRole("checkbox", { name: "exact decimal columns" }).check();
  const file = path.join(work, "sheet.txt");
  fs.writeFileSync(file, text);
  for (const [button, options] of [["Download CSV", ["--exact"]], ["Download JSON", ["--exact", "--json"]]]) {
    const [download] = await Promise.all([page.waitForEvent("download"), page.getByRole("button", { name: button }).click()]);
    const saved = path.join(work, download.suggestedFilename());
    await download.saveAs(saved);
    const native = await runNative(nativeProgram, ["--batch", ...options, file]);
    checks.equal(fs.readFileSync(saved, "utf8"), native.stdout, `${button}: the program's bytes`);
  }
  // A file too long for the box is done all the same; the box tells its
  // lines (the newline ending the last starts none).
  const long = path.join(work, "long sheet.txt");
  fs.writeFileSync(long, Array.from({ length: 6000 }, (_, i) => `${"sdq"[i % 3]} ${i + 1}e${i % 30} ${i % 7}\n`).join(""));
  await page.getByLabel("Open a file").setInputFiles(long);
  await page.getByText("6000 experiments").waitFor();
  checks.ok((await page.getByRole("textbox", { name: "Experiments" }).getAttribute("placeholder")).startsWith("long sheet.txt: 6000 lines, too many"),
    "a long file: its lines told in the box");
  const [download] = await Promise.all([page.waitForEvent("download"), page.getByRole("button", { name: "Download CSV" }).click()]);
  const saved = path.join(work, "long.csv");
  await download.saveAs(saved);
  const native = await runNative(nativeProgram, ["--batch", "--exact", long]);
  checks.equal(fs.readFileSync(saved, "utf8"), native.stdout, "a long file's CSV: the program's bytes");
  checks.equal(await page.getByRole("textbox", { name: "Experiments" }).inputValue(), "", "a long file stays out of the box");
  // A download clicked while the worker still does a sheet of 10^5 lines
  // waits for its rows: the page's own thread never does the sheet.
  const longer = path.join(work, "longer.txt");
  fs.writeFileSync(longer, "d 1e16 1\n".repeat(100000));
  await page.evaluate(() => {
    window.fpsum.batch = () => {
      throw new Error("a sheet done on the page's thread");
    };
  });
  await page.getByLabel("Open a file").setInputFiles(longer);
  await page.waitForFunction(() => document.querySelector("#sheet-text").placeholder.startsWith("longer.txt"));
  const [early] = await Promise.all([page.waitForEvent("download", { timeout: 60000 }), page.getByRole("button", { name: "Download JSON" }).click()]);
  await early.saveAs(path.join(work, "longer.json"));
  await page.evaluate(() => delete window.fpsum.batch);
  const longerNative = await runNative(nativeProgram, ["--batch", "--exact", "--json", longer]);
  checks.equal(fs.readFileSync(path.join(work, "longer.json"), "utf8"), longerNative.stdout, "a download clicked before the rows came: the program's bytes");
  // An empty file then: no experiment, and the box no longer names the long one.
  const empty = path.join(work, "empty.txt");
  fs.writeFileSync(empty, "");
  await page.getByLabel("Open a file").setInputFiles(empty);
  await page.locator("#sheet-summary").getByText("0 experiments", { exact: true }).waitFor();
  checks.equal(await page.getByRole("textbox", { name: "Experiments" }).getAttribute("placeholder"), "", "an empty file after a long one: the box names neither");
  // More complaints than the list shows: the rest are counted.
  await page.getByRole("textbox", { name: "Experiments" }).fill("s 1..2 3\n".repeat(250));
  await page.getByText("0 experiments, 250 lines not read").waitFor();
  const listed = await page.locator("#sheet-complaints li").allTextContents();
  checks.equal(`${listed.length} ${listed.at(-1)}`, "201 … and 50 more", "the complaints past the first 200 are counted");
}

// The running sum: its results, headings and picture are those of the
// program's --repeat --json; a bad N shows the program's message.
async function runningSum(page) {
  await openPage(page, pagePath, "#p=single&x=0&a=1&n=100000000&lang=en");
  const panel = page.getByRole("region", { name: "Running sum" });
  const drawn = async (count) => {
    await panel.getByRole("table").getByText(`x + a, ${count} times`).waitFor({ timeout: 60000 });
    const json = JSON.parse((await runNative(nativeProgram, ["--lang", "en", "--repeat", count, "--json", "single", "0", "1"])).stdout);
    const cells = await panel.getByRole("row").nth(1).getByRole("cell").allTextContents();
    checks.equal(cells.slice(0, 3).join(" "), `${json.naive.number} ${json.naive_error.ulps} ${json.naive_error.relative}`, `N = ${count}: the plain sum and its errors`);
    checks.equal(await panel.locator(".stall").textContent(), json.stall ? `s stopped growing at step ${json.stall.step}, at ${json.stall.value.number}` : "s never stopped growing", `N = ${count}: where s stopped`);
    const headings = json.sections.map((section) => section.heading).filter((heading) => heading !== "");
    checks.equal((await panel.locator("h3").allTextContents()).join("\n"), headings.join("\n"), `N = ${count}: the sections`);
    checks.ok(await panel.getByRole("img", { name: new RegExp(`${count} times`) }).isVisible(), `N = ${count}: the picture`);
  };
  await drawn("100000000");
  const count = page.getByRole("textbox", { name: "N, the number of additions" });
  await count.fill("1e3");
  const refused = await runNative(nativeProgram, ["--repeat", "1e3", "single", "0", "1"]);
  await page.locator("#count-message").getByText("--repeat").waitFor();
  checks.equal(await page.locator("#count-message").textContent(), refused.stderr.split("\n")[0].replace(/^fpsum-explain: /, ""), "a bad N: the program's message beside it");
  checks.equal(await count.getAttribute("aria-invalid"), "true", "a bad N is marked invalid");
  await count.fill("1000");
  await drawn("1000");
  // An exact sum of 150 digits shows its ends and its count of digits, and
  // all of them on request: never a cut that reads as another number.
  await openPage(page, pagePath, "#p=single&x=1e-40&a=1e-45&n=3&ftz=0&lang=en");
  const exact = JSON.parse((await runNative(nativeProgram, ["--json", "--no-ftz", "--repeat", "3", "single", "1e-40", "1e-45"])).stdout).exact;
  const cell = panel.getByRole("row", { name: /exact x \+ N a/ }).getByRole("cell").first();
  await cell.getByText(`(${exact.replace(/\D/g, "").length} digits)`).waitFor();
  await cell.locator("summary").click();
  checks.equal(await cell.locator(".all-digits").textContent(), exact, "a long exact sum: all its digits on request");
}

async function linksAndHistory(page) {
  await openPage(page, pagePath, "#p=double&x=0.1&a=0&ftz=0");
  checks.ok(await page.getByRole("radio", { name: /double/ }).isChecked(), "a link chooses the precision");
  checks.ok(!(await page.getByRole("checkbox", { name: /flush-to-zero/ }).isChecked()), "a link turns flushing off");
  const first = await explainsAsProgram(page, "link opened directly");
  await page.getByRole("button", { name: "neighbour above" }).click();
  const stepped = await field(page, "x").inputValue();
  await typeInto(page, "a", "1e-17");
  await page.goBack();
  checks.equal(await field(page, "a").inputValue(), "0", "Back undoes the typing of a at once");
  checks.equal(await field(page, "x").inputValue(), stepped, "... and keeps the step");
  await page.goBack();
  checks.equal(await field(page, "x").inputValue(), "0.1", "Back again undoes the step");
  checks.equal(await explanationText(page), first, "... and the explanation is the first again");
  await page.goForward();
  checks.equal(await field(page, "x").inputValue(), stepped, "Forward redoes the step");
  await explainsAsProgram(page, "after Forward");
}

// Tab from the top: precision by arrow keys, x typed, a step by Enter,
// a bit flipped by Space, flushing by Space.
async function keyboardOnly(page) {
  await openPage(page, pagePath);
  const focused = () => page.evaluate(() => {
    const element = document.activeElement;
    return element.labels?.[0]?.textContent.trim() || element.getAttribute("aria-label") || element.textContent.trim();
  });
  await page.keyboard.press("Tab");
  checks.equal(await page.evaluate(() => document.activeElement.id), "language", "Tab: the language first");
  await page.keyboard.press("Tab");
  checks.equal(await focused(), "single (binary32)", "Tab: then the checked precision");
  await page.keyboard.press("ArrowRight");
  await page.keyboard.press("Tab");
  checks.equal(await focused(), "x", "Tab: x");
  await page.keyboard.press("Control+A");
  await page.keyboard.type("1e16");
  await page.keyboard.press("Tab");
  checks.equal(await focused(), "neighbour below", "Tab: the step buttons of x");
  await page.keyboard.press("Tab");
  await page.keyboard.press("Enter");
  await page.keyboard.press("Tab");
  checks.equal(await focused(), "a", "Tab: a");
  await page.keyboard.press("Control+A");
  await page.keyboard.type("1");
  await page.keyboard.press("Tab");
  await page.keyboard.press("Tab");
  await page.keyboard.press("Tab");
  checks.ok((await focused()).startsWith("flush-to-zero"), "Tab: the flush-to-zero switch");
  await page.keyboard.press("Space");
  await page.keyboard.press("Tab");
  checks.equal(await focused(), "x sign bit 0: 0, flip", "Tab: the bits of x");
  await page.keyboard.press("Space");
  checks.equal(await field(page, "x").inputValue(), "-0x1.1c37937e08001p+53", "Space flips the sign bit");
  checks.ok(await page.getByRole("radio", { name: /double/ }).isChecked(), "the arrow key chose double");
  checks.ok(!(await page.getByRole("checkbox", { name: /flush-to-zero/ }).isChecked()), "Space turned flushing off");
  await explainsAsProgram(page, "keyboard only");
}

// A browser in Romanian opens the page in Romanian and keeps the language
// in the URL: the explanation is the program's in Romanian (its verdict for
// 1e8 4 that of --lang ro --json), a bad number's message too; the switch
// brings English back.
async function inRomanian() {
  const browser = await startBrowser({ width: 1280, height: 800 }, "ro-RO");
  try {
    const page = await browser.context.newPage();
    page.setDefaultTimeout(10000);
    watchPage(page, problems);
    await openPage(page, pagePath, "#p=single&x=1e8&a=4");
    checks.equal(new URL(page.url()).hash, "#p=single&x=1e8&a=4&n=1000&lang=ro", "a browser in Romanian: lang=ro in the URL");
    checks.equal(await page.locator("html").getAttribute("lang"), "ro", "the page says it is in Romanian");
    checks.equal(await page.locator("#explanation-heading").textContent(), "Explicația", "the page's own labels in Romanian");
    const native = JSON.parse((await runNative(nativeProgram, ["--lang", "ro", "--json", "1e8", "4"])).stdout);
    checks.equal(native.verdict.words, "absorbit la egalitate", "the program's verdict in Romanian");
    checks.equal(await explanation(page).locator(".verdict-summary strong").textContent(), native.verdict.words,
      "the page shows the Romanian verdict of 1e8 4");
    await explainsAsProgram(page, "in Romanian", "ro");
    await typeInto(page, "x", "1..2");
    const refused = await runNative(nativeProgram, ["--lang", "ro", "--", "single", "1..2", "4"]);
    checks.equal(await page.locator("#x-message").textContent(), refused.stderr.replace(/^fpsum-explain: /, "").trim(),
      "a bad x: the program's Romanian message beside it");
    // A step from an x with no neighbours is refused in Romanian too.
    await typeInto(page, "x", "Inf");
    await page.getByRole("button", { name: "vecinul de deasupra" }).click();
    checks.equal(await page.locator("#x-message").textContent(), "Un infinit sau un NaN nu are vecini.", "no neighbour of Inf: said in Romanian");
    checks.equal(await field(page, "x").inputValue(), "Inf", "... and x stays");
    await typeInto(page, "x", "1e16");
    // Counts take the Romanian plural forms: 1, 0 or ...01 to ...19, others "de".
    const results = page.locator("#repeat-summary");
    for (const [count, expected] of [["1", "x + a, o dată"], ["19", "x + a, de 19 ori"], ["20", "x + a, de 20 de ori"], ["101", "x + a, de 101 ori"]]) {
      await page.getByRole("textbox", { name: "N, numărul de adunări" }).fill(count);
      await results.getByText(expected, { exact: true }).waitFor();
    }
    checks.ok(true, "the running sum's count in its Romanian plural forms");
    await page.getByRole("textbox", { name: "N, numărul de adunări" }).fill("1000");
    const sheetBox = page.locator("#sheet-text");
    await page.getByLabel("Deschideți un fișier").setInputFiles(path.join(work, "long sheet.txt"));
    await page.getByText("6000 de experimente").waitFor();
    checks.ok((await sheetBox.getAttribute("placeholder")).startsWith("long sheet.txt: 6000 de linii, prea multe"), "a long file's lines told in Romanian");
    await page.getByRole("combobox", { name: "Limba" }).selectOption("en");
    checks.ok((await sheetBox.getAttribute("placeholder")).startsWith("long sheet.txt: 6000 lines, too many"), "... and in English after the switch");
    checks.equal(new URL(page.url()).hash, "#p=single&x=1e16&a=4&n=1000&lang=en", "the switch to English is kept in the URL");
    checks.equal(await page.locator("#explanation-heading").textContent(), "Explanation", "the page's labels in English again");
    await explainsAsProgram(page, "switched to English");
    await page.goBack();
    checks.equal(await page.locator("html").getAttribute("lang"), "ro", "Back brings Romanian back");
  } finally {
    await browser.close();
  }
}

async function accessibilityAndScreenshots(browser) {
  fs.mkdirSync(screenshots, { recursive: true });
  for (const viewport of [{ width: 1280, height: 800 }, { width: 390, height: 844 }]) {
    const page = await browser.context.newPage();
    watchPage(page, problems);
    await page.setViewportSize(viewport);
    await openPage(page, pagePath, "#p=single&x=1e8&a=4");
    await page.getByRole("textbox", { name: "Experiments" }).fill("s 1e8 4\nd 1e16 1\nq 1e34 0\n");
    await page.getByText("3 experiments").waitFor();
    await page.addScriptTag({ content: axeSource() });
    const violations = await page.evaluate(async () => (await window.axe.run()).violations);
    const grave = violations.filter((v) => v.impact === "serious" || v.impact === "critical");
    checks.equal(grave.map((v) => `${v.id}: ${v.help} (${v.nodes.length})`).join("; "), "", `axe at ${viewport.width}x${viewport.height}`);
    const size = `${viewport.width}x${viewport.height}`;
    await page.evaluate(() => window.scrollTo(0, 0));
    await page.screenshot({ path: path.join(screenshots, `fpsum-${size}.png`) });
    await page.screenshot({ path: path.join(screenshots, `fpsum-${size}-full.png`), fullPage: true });
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    checks.ok(overflow <= 0, `nothing wider than the window at ${size}`);
    await page.close();
  }
}

const browser = await startBrowser();
const page = await browser.context.newPage();
page.setDefaultTimeout(10000);
watchPage(page, problems);
for (const part of [typingAndButtons, plotClick, badNumber, sheet, runningSum, linksAndHistory, keyboardOnly]) {
  try {
    await part(page);
  } catch (error) {
    checks.ok(false, `${part.name}: ${error.message}`);
  }
}
try {
  await accessibilityAndScreenshots(browser);
} catch (error) {
  checks.ok(false, `accessibility and screenshots: ${error.message}`);
}
try {
  await inRomanian();
} catch (error) {
  checks.ok(false, `in Romanian: ${error.message}`);
}
checks.equal(problems.join("\n"), "", "no console error, page error or network request");
await browser.close();
fs.rmSync(work, { recursive: true, force: true });
checks.finish();
