// SPDX-License-Identifier: MIT
// The messages as written, for builds without gettext: every language is
// English.
#include "explain/lang/language.hpp"
#include "explain/lang/translate.hpp"

namespace fpsum::explain {

void choose_language(std::optional<std::string_view>) {}

std::string_view language_in_use() { return "en"; }

const char* tr(const char* message) { return message; }

const char* tr_plural(const char* singular, const char* plural, unsigned long count) {
  return count == 1 ? singular : plural;
}

const char* tr_context(const char*, const char* message) { return message; }

}  // namespace fpsum::explain
