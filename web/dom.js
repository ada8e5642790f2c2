// SPDX-License-Identifier: MIT
// Building the views' elements.

// A `tag` element of class `className` (none when null) holding `children`,
// texts or nodes.
export function el(document, tag, className, ...children) {
  const element = document.createElement(tag);
  if (className) element.className = className;
  element.append(...children);
  return element;
}

// The program's SVG text as an image element named by its <title> (else
// by `label`). Parsed by the HTML parser into an inert template: twice as
// fast as DOMParser and an import, which matters at every keystroke in x.
export function svgImage(document, text, label) {
  const template = document.createElement("template");
  template.innerHTML = text;
  const svg = template.content.querySelector("svg");
  svg.setAttribute("role", "img");
  svg.setAttribute("aria-label", svg.querySelector("title")?.textContent ?? label);
  return svg;
}
