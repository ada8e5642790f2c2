// SPDX-License-Identifier: MIT
// Starts unpacking and compiling the WebAssembly module inlined in the page
// while the browser goes on parsing the rest of it: a classic script, run
// where it stands, just after the module's element (base64 text of its
// gzip bytes). The compilation takes the bytes as they are unpacked; a copy
// of them is kept for the running sum's worker. module.js takes both.
"use strict";
window.fpsumModuleStart = (() => {
  const text = document.getElementById("fpsum-module")?.textContent.trim();
  if (!text) return null;
  const packed =
    typeof Uint8Array.fromBase64 === "function"
      ? Uint8Array.fromBase64(text)
      : Uint8Array.from(atob(text), (character) => character.charCodeAt(0));
  const [forCompiling, forKeeping] = new Blob([packed]).stream().pipeThrough(new DecompressionStream("gzip")).tee();
  const wasm = { headers: { "content-type": "application/wasm" } };
  return {
    compiled: WebAssembly.compileStreaming(new Response(forCompiling, wasm)),
    bytes: new Response(forKeeping).arrayBuffer().then((buffer) => new Uint8Array(buffer)),
  };
})();
