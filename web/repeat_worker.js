// SPDX-License-Identifier: MIT
// The running sum away from the page's thread: up to millions of additions
// in quad take seconds, during which the page must go on answering. The
// worker gets the module's bytes and the URL of module.js once (in the
// one-file page a data: URL, which no relative import could name), then
// answers each request { id, language, precision, x, a, count, flags } with
// { id, json, svg }: the module's replies of --repeat --json and of
// --repeat --plot (null when the first refused the request).

// Requests may come before the module: they wait for it.
let startWith = null;
const started = new Promise((resolve) => {
  startWith = resolve;
});

async function start(moduleUrl, bytes) {
  const api = await import(moduleUrl);
  return { api, module: await api.instantiateModule(bytes) };
}

async function answer({ id, language, precision, x, a, count, flags }) {
  const { api, module } = await started;
  if (module.language !== language) module.setLanguage(language);
  const json = module.repeat(precision, x, a, count, flags | api.JSON_LINES);
  const svg = json.status === 0 ? module.repeat(precision, x, a, count, flags | api.PLOT) : null;
  return { id, json, svg };
}

self.addEventListener("message", async (event) => {
  const message = event.data;
  if (message.bytes) {
    startWith(start(message.moduleUrl, message.bytes));
    return;
  }
  self.postMessage(await answer(message));
});
