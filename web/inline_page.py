#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Makes the one-file page: index.html with its style sheet, its JavaScript
and the WebAssembly module written into it, so that it opens from file://
and makes no request.

The page's ES modules become one module script: each module's body in a
function of its own, in the order of their imports, its exports returned
and its imports taken from those of the modules before it (so the browser
fetches no module, not even from a data: URL), with the lines that are only
comments left out. The modules the running sum's worker loads (the worker's
own and module.js) stay in the import map as data: URLs. module_start.js,
which starts compiling the module while the page is parsed, is inlined as
the classic script it is. The WebAssembly module goes in gzip-compressed
and base64-encoded.

usage: inline_page.py SOURCE_FOLDER MODULE.wasm OUTPUT.html
"""
import base64
import gzip
import pathlib
import re
import sys

IMPORT_MAP = '<script type="importmap">{ "imports": { "fpsum/": "./" } }</script>'
STYLE_LINK = '<link rel="stylesheet" href="fpsum.css">'
START_SCRIPT = '<script src="module_start.js"></script>'
MAIN_SCRIPT = '<script type="module" src="main.js"></script>'
MODULE_ELEMENT = '<script type="application/gzip" id="fpsum-module"></script>'
# What the worker imports by URL.
WORKER_MODULES = ("module_worker.js", "module_requests.js", "module.js")

IMPORT = re.compile(r'^import \{([^}]*)\} from "fpsum/([a-z_]+)\.js";\n', re.M)
EXPORT = re.compile(r"^export (?:async function|function|class|const) ([A-Za-z_$][\w$]*)", re.M)
COMMENT_LINE = re.compile(r"^[ \t]*//.*\n", re.M)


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


def scope_name(module):
    return f"fpsum_{module}"


def bindings(names):
    """ "A, B as C" -> "A, B: C" """
    return ", ".join(re.sub(r"\s+as\s+", ": ", name.strip()) for name in names.split(",") if name.strip())


def bundle(folder):
    """main.js and every module it imports, as one module's text."""
    sources = {path.stem: path.read_text(encoding="utf-8") for path in folder.glob("*.js")}
    order = []

    def visit(module, trail):
        if module in order:
            return
        if module in trail or module not in sources:
            sys.exit(f"inline_page.py: cannot order the import of {module}.js")
        for _, imported in IMPORT.findall(sources[module]):
            visit(imported, trail | {module})
        order.append(module)

    visit("main", frozenset())
    parts = []
    for module in order:
        text = COMMENT_LINE.sub("", sources[module])
        imports = [f"const {{ {bindings(names)} }} = {scope_name(imported)};" for names, imported in IMPORT.findall(text)]
        body = IMPORT.sub("", text)
        exports = EXPORT.findall(body)
        body = re.sub(r"^export ", "", body, flags=re.M)
        if module == "main":
            parts.append("\n".join(imports) + "\n" + body)
        else:
            parts.append(f"const {scope_name(module)} = (() => {{\n" + "\n".join(imports) + "\n" + body +
                         f"return {{ {', '.join(exports)} }};\n}})();\n")
    return script_text("".join(parts), "the modules")


def main(source, module, output):
    folder = pathlib.Path(source)
    page = (folder / "index.html").read_text(encoding="utf-8")
    style = (folder / "fpsum.css").read_text(encoding="utf-8")
    style = re.sub(r"/\*.*?\*/\n?", "", style, flags=re.S)
    page = replace_once(page, STYLE_LINK, "<style>\n" + script_text(style, "fpsum.css") + "</style>")
    imports = ",\n".join(
        f'  "fpsum/{name}": "{data_url((folder / name).read_text(encoding="utf-8"))}"' for name in WORKER_MODULES
    )
    page = replace_once(page, IMPORT_MAP, '<script type="importmap">{ "imports": {\n' + imports + "\n} }</script>")
    start = script_text((folder / "module_start.js").read_text(encoding="utf-8"), "module_start.js")
    page = replace_once(page, START_SCRIPT, "<script>\n" + COMMENT_LINE.sub("", start) + "</script>")
    page = replace_once(page, MAIN_SCRIPT, '<script type="module">\n' + bundle(folder) + "</script>")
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
