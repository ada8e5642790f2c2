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
