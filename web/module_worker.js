// SPDX-License-Identifier: MIT
// The module's long work away from the page's thread: millions of additions
// in quad, or a class sheet of 10^5 lines, take seconds, during which the
// page must go on answering. The worker gets the module's bytes and the
// URLs of module.js and module_requests.js once (in the one-file page data:
// URLs, which no relative import could name), then answers each request as
// module_requests.js says.

// Requests may come before the module: they wait for it.
let startWith = null;
const started = new Promise((resolve) => {
  startWith = resolve;
});

async function start({ moduleUrl, requestsUrl, bytes }) {
  const [api, requests] = await Promise.all([import(moduleUrl), import(requestsUrl)]);
  return { api, requests, module: await api.instantiateModule(bytes) };
}

self.addEventListener("message", async (event) => {
  const message = event.data;
  if (message.bytes) {
    startWith(start(message));
    return;
  }
  const { api, requests, module } = await started;
  self.postMessage(requests.answer(api, module, message));
});
