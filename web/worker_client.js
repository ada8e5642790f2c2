// SPDX-License-Identifier: MIT
// A worker running the module (module_worker.js), started on the first
// request, one request at a time: the latest waits for the one running, and
// replaces it when that one runs too long. Where no worker can start, the
// page does the work itself.

import { JSON_LINES, PLOT } from "fpsum/module.js";
import { answer } from "fpsum/module_requests.js";

// A request still running this long after a newer one came is dropped.
const STALE_MS = 400;

// `answered` gets each reply still wanted.
export class ModuleWorker {
  constructor(module, answered) {
    this.module = module;
    this.answered = answered;
    this.worker = null;
    this.running = null;
    this.waiting = null;
    this.staleTimer = null;
    this.start();
  }

  start() {
    try {
      this.worker = new Worker(import.meta.resolve("fpsum/module_worker.js"), { type: "module" });
    } catch {
      this.worker = null;
      return;
    }
    this.worker.addEventListener("message", (event) => this.finished(event.data));
    // A worker that cannot run (its script refused): the page works itself.
    this.worker.addEventListener("error", () => {
      this.worker.terminate();
      this.worker = null;
      const request = this.waiting ?? this.running;
      this.running = this.waiting = null;
      if (request) this.ask(request);
    });
    const worker = this.worker;
    const urls = { moduleUrl: import.meta.resolve("fpsum/module.js"), requestsUrl: import.meta.resolve("fpsum/module_requests.js") };
    Promise.resolve(this.module.bytes).then((bytes) => worker.postMessage({ ...urls, bytes }));
  }

  ask(request) {
    if (!this.worker) {
      this.answered(answer({ JSON_LINES, PLOT }, this.module, request));
      return;
    }
    if (!this.running) {
      this.send(request);
      return;
    }
    this.waiting = request;
    const left = STALE_MS - (performance.now() - this.running.sent);
    clearTimeout(this.staleTimer);
    this.staleTimer = setTimeout(() => this.replace(), Math.max(0, left));
  }

  send(request) {
    this.running = { ...request, sent: performance.now() };
    this.worker.postMessage(request);
  }

  // The running request is no longer wanted and still running: a fresh
  // worker takes the waiting one.
  replace() {
    if (!this.running || !this.waiting) return;
    this.worker.terminate();
    this.running = null;
    this.start();
    const request = this.waiting;
    this.waiting = null;
    this.ask(request);
  }

  finished(reply) {
    clearTimeout(this.staleTimer);
    this.running = null;
    if (this.waiting) {
      const request = this.waiting;
      this.waiting = null;
      this.send(request);
    } else {
      this.answered(reply);
    }
  }
}
