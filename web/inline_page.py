#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Makes the one-file page: index.html with its style sheet, its JavaScript
modules and the WebAssembly module written into it, so that it opens from
file:// and makes no request. The modules keep their own text: each becomes
a data: URL in the page's import map under its name "fpsum/NAME.js", and
main.js becomes the page's inline module script. The WebAssembly module goes
in gzip-compressed and base64-encoded.

usage: inline_page.py SOURCE_FOLDER MODULE.wasm OUTPUT.html
"""
import base64
import gzip
import pathlib
import sys

IMPORT_MAP = '<script type="importmap">{ "imports": { "fpsum/": "./" } }</script>'
STYLE_LINK = '<link rel="stylesheet" href="fpsum.css">'
MAIN_SCRIPT = '<script type="module" src="main.js"></script>'
MODULE_ELEMENT = '<script type="application/gzip" id="fpsum-module"></script>'


def replace_once(page, old, new):
    if page.count(old) != 1:
        sys.exit(f"inline_page.py: index.html must hold {old!r} exactly once")
    return page.replace(old, new)


def script_text(text, name):
    if "</script" in text.lower():
        sys.exit(f"inline_page.py: {name} holds '</script', which would end its element")
    return text


def data_url(text):
    return "data:text/javascript;base64," + base64.b64encode(text.encode("utf-8")).decode("ascii")


def main(source, module, output):
    folder = pathlib.Path(source)
    page = (folder / "index.html").read_text(encoding="utf-8")
    style = (folder / "fpsum.css").read_text(encoding="utf-8")
    page = replace_once(page, STYLE_LINK, "<style>\n" + script_text(style, "fpsum.css") + "</style>")
    scripts = sorted(path for path in folder.glob("*.js") if path.name != "main.js")
    imports = ",\n".join(
        f'  "fpsum/{path.name}": "{data_url(path.read_text(encoding="utf-8"))}"' for path in scripts
    )
    page = replace_once(page, IMPORT_MAP, '<script type="importmap">{ "imports": {\n' + imports + "\n} }</script>")
    main_text = script_text((folder / "main.js").read_text(encoding="utf-8"), "main.js")
    page = replace_once(page, MAIN_SCRIPT, '<script type="module">\n' + main_text + "</script>")
    # Compressed, the module is under half its size: the page loads faster,
    # a browser's parser taking time in proportion to the page's bytes.
    packed = gzip.compress(pathlib.Path(module).read_bytes(), compresslevel=9, mtime=0)
    wasm = base64.b64encode(packed).decode("ascii")
    page = replace_once(page, MODULE_ELEMENT, MODULE_ELEMENT.replace("></script>", ">" + wasm + "</script>"))
    pathlib.Path(output).write_text(page, encoding="utf-8")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
