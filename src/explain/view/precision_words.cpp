// SPDX-License-Identifier: MIT
// The names of the formats in running text.
#include "explain/view/precision_words.hpp"

#include "explain/lang/translate.hpp"

namespace fpsum::explain {

std::string_view precision_word(Format format) {
  // TRANSLATORS: the word that qualifies "precision" ("single precision"),
  // put in the messages where {} stands for a precision.
  switch (format) {
    case Format::Single: return tr_context("precision", "single");
    case Format::Double: return tr_context("precision", "double");
    case Format::Quad: return tr_context("precision", "quad");
    case Format::Half: return tr_context("precision", "half");
    case Format::BFloat16: break;
  }
  return shape_of(format).name;
}

}  // namespace fpsum::explain
