// SPDX-License-Identifier: MIT
// The WebAssembly module's interface: takes the module that module_start.js
// began compiling from the page, supplies the three WASI calls its C
// library links (none is reached: the module writes only to memory), and
// wraps each export in a function that takes and returns JavaScript strings.

const WASI_BADF = 8;
const WASI_SPIPE = 70;

// Precision numbers of the module's exports.
export const PRECISIONS = Object.freeze({ single: 0, double: 1, quad: 2, half: 3, bfloat16: 4 });

// Request flags, as fpsum-explain's options set them.
export const FLUSH = 1;       // without --no-ftz
export const ALL_DIGITS = 2;  // --all-digits
export const EXACT = 4;       // --exact
export const JSON_LINES = 8;  // --json: JSON lines of a batch, the JSON object of an explanation
export const PLOT = 32;       // --plot: the SVG picture of a running sum

// Steps of fpsum_step.
export const STEP = Object.freeze({ below: 0, above: 1, ulp: 2, halfUlp: 3 });

function wasiImports() {
  return {
    wasi_snapshot_preview1: {
      fd_write: () => WASI_BADF,
      fd_seek: () => WASI_SPIPE,
      fd_close: () => 0,
    },
  };
}

// A started instance of the compiled module.
function start(compiled) {
  const instance = new WebAssembly.Instance(compiled, wasiImports());
  instance.exports._initialize();
  return instance.exports;
}

// The module's exports as string functions. Every call returns
// { status, output, errors }, the texts decoded from UTF-8. Should the
// module stop on a fault (memory exhausted by a huge sheet), the call
// answers with a complaint and a fresh instance serves the next one.
class FpsumModule {
  // `bytes`: the module's bytes, or a promise of them (for a worker's own
  // instance).
  constructor(compiled, bytes) {
    this.compiled = compiled;
    this.bytes = bytes;
    this.exports = start(compiled);
    this.language = "en";
    this.encoder = new TextEncoder();
    this.decoder = new TextDecoder();
  }

  // Copies `text` into the module's memory: [pointer, size].
  put(text) {
    const bytes = this.encoder.encode(text);
    const pointer = this.exports.fpsum_alloc(bytes.length);
    if (pointer === 0) throw new Error("no memory for the text");
    new Uint8Array(this.exports.memory.buffer, pointer, bytes.length).set(bytes);
    return [pointer, bytes.length];
  }

  read(pointer, size) {
    return this.decoder.decode(new Uint8Array(this.exports.memory.buffer, pointer, size));
  }

  // Calls the export `name`: each string argument goes as a pointer and
  // size pair, each number as it is; the blocks are freed after the call.
  call(name, ...args) {
    const e = this.exports;
    try {
      const flat = [];
      const blocks = [];
      for (const arg of args) {
        if (typeof arg === "string") {
          const block = this.put(arg);
          blocks.push(block[0]);
          flat.push(...block);
        } else {
          flat.push(arg);
        }
      }
      const status = e[name](...flat);
      const reply = {
        status,
        output: this.read(e.fpsum_output(), e.fpsum_output_size()),
        errors: this.read(e.fpsum_errors(), e.fpsum_errors_size()),
      };
      for (const pointer of blocks) e.fpsum_free(pointer);
      return reply;
    } catch (error) {
      this.exports = start(this.compiled);
      if (this.language !== "en") this.setLanguage(this.language);
      return { status: 1, output: "", errors: `fpsum-explain: the module stopped (${error.message})\n` };
    }
  }

  // Status 0, or 1 (x unreadable) + 2 (a unreadable); errors hold
  // fpsum-explain's line for each.
  explain(precision, x, a, flags) {
    return this.call("fpsum_explain", PRECISIONS[precision], x, a, flags);
  }
  // fpsum-explain --batch's output and complaints, its exit status.
  batch(sheet, name, flags) {
    return this.call("fpsum_batch", sheet, name, flags);
  }
  // The SVG of fpsum-explain --plot.
  plot(precision, x, flags) {
    return this.call("fpsum_plot", PRECISIONS[precision], x, flags);
  }
  // fpsum-explain --repeat COUNT: the running sum's text, its JSON
  // (JSON_LINES) or its picture (PLOT). Status 0, or 1 (x unreadable) + 2
  // (a unreadable) + 4 (COUNT not a count).
  repeat(precision, x, a, count, flags) {
    return this.call("fpsum_repeat", PRECISIONS[precision], x, a, count, flags);
  }
  // A value from x (STEP), as a text that reads back as it. Status 1 (x
  // unreadable) or 2 (x infinite or NaN: no neighbours).
  step(precision, x, which, flags) {
    return this.call("fpsum_step", PRECISIONS[precision], x, which, flags);
  }
  // Lines "x DIGITS", "a DIGITS", "x+a DIGITS", "a_is_ulp 0|1".
  bits(precision, x, a, flags) {
    return this.call("fpsum_bits", PRECISIONS[precision], x, a, flags);
  }
  // The value of a bit pattern, as a text that reads back as it.
  fromBits(precision, digits) {
    return this.call("fpsum_from_bits", PRECISIONS[precision], digits);
  }
  // Every message from here on in `language` ("en", "ro"), as --lang sets
  // it; status 1 when the module has no catalog for it.
  setLanguage(language) {
    this.language = language;
    return this.call("fpsum_set_language", language);
  }
  // The catalog's translations of English messages, in the language set.
  translate(messages) {
    return this.call("fpsum_translate", messages.join("\n")).output.split("\n").slice(0, messages.length);
  }
}

// Compiles and starts a module from its bytes, which it keeps.
export async function instantiateModule(bytes) {
  return new FpsumModule(await WebAssembly.compile(bytes), bytes);
}

// The module inlined in the page, as module_start.js began compiling it.
export async function loadModule(window) {
  const started = window.fpsumModuleStart;
  if (!started) throw new Error("the page holds no module");
  return new FpsumModule(await started.compiled, started.bytes);
}
