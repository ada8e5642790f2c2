// SPDX-License-Identifier: MIT
// What the module answers to the page's long requests, in the worker or,
// where no worker can start, in the page itself. It imports nothing: a
// worker has no import map to name module.js by, so the flags it needs come
// as `api` (module.js's exports).

// { id, kind: "batch", language, sheet, name, flags } gives { id, batch }:
// the module's reply of fpsum-explain --batch with those flags.
// { id, kind: "repeat", language, precision, x, a, count, flags } gives
// { id, json, svg }: --repeat --json and --repeat --plot (null when the
// first refused the request).
export function answer(api, module, request) {
  if (module.language !== request.language) module.setLanguage(request.language);
  if (request.kind === "batch") {
    return { id: request.id, batch: module.batch(request.sheet, request.name, request.flags) };
  }
  const { precision, x, a, count, flags } = request;
  const json = module.repeat(precision, x, a, count, flags | api.JSON_LINES);
  const svg = json.status === 0 ? module.repeat(precision, x, a, count, flags | api.PLOT) : null;
  return { id: request.id, json, svg };
}
