// SPDX-License-Identifier: MIT
// The page's start: loads the module, reads the state from the URL, and
// draws every view from the state at each change.

import { FLUSH, loadModule } from "fpsum/module.js";
import { Store, hashOfState } from "fpsum/state.js";
import { FormView } from "fpsum/form_view.js";
import { ExplanationView } from "fpsum/explanation_view.js";
import { BitsView } from "fpsum/bits_view.js";
import { PlotView } from "fpsum/plot_view.js";
import { SheetView } from "fpsum/sheet_view.js";

async function start() {
  const module = await loadModule(document);
  const store = new Store(window);
  window.history.replaceState(null, "", hashOfState(store.state));
  const form = new FormView(document, module, store);
  const explanation = new ExplanationView(document);
  const bits = new BitsView(document, module, store);
  const plot = new PlotView(document, module, store);
  const sheet = new SheetView(document, module, store);
  let ftz = store.state.ftz;

  const draw = (state) => {
    const reply = module.explain(state.precision, state.x, state.a || "0", state.ftz ? FLUSH : 0);
    form.show(state, reply);
    explanation.show(reply);
    bits.show(state);
    plot.show(state);
    if (state.ftz !== ftz) {
      ftz = state.ftz;
      sheet.modeChanged();
    }
  };
  store.subscribe(draw);
  draw(store.state);
  // The module, for scripts run in the browser's console and for tests.
  window.fpsum = module;
  performance.mark("fpsum-ready");
  document.documentElement.dataset.ready = "true";
}

start().catch((error) => {
  document.getElementById("explanation").textContent = `The page could not start: ${error.message}`;
});
