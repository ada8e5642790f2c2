// SPDX-License-Identifier: MIT
#pragma once

// The companion's messages in the language in use. Every text a person
// reads goes through one of these calls, with the English text as the key;
// the build chooses the implementation (GNU gettext where the C library has
// it, the English text itself elsewhere). Nothing else calls gettext.
//
// The extractor (xgettext) finds the messages by these names: tr:1,
// tr_plural:1,2, tr_context:1c,2 and N_:1 (po/README).

#include <initializer_list>
#include <string>
#include <string_view>

namespace fpsum::explain {

// The translation of `message`, or `message` itself. The result lives as
// long as the program.
const char* tr(const char* message);

// The form of `singular`/`plural` that `count` takes in the language in use.
const char* tr_plural(const char* singular, const char* plural, unsigned long count);

// `message` where it needs `context` to be translated right (one English
// word that stands for two things).
const char* tr_context(const char* context, const char* message);

// Marks a message for the catalog where it stands in a table; it is
// translated where it is shown, with tr().
constexpr const char* N_(const char* message) { return message; }

// `pattern` with its placeholders filled: "{}" takes the next value, "{1}"
// to "{9}" the value of that position, so a translation may put them in
// another order. Text that is neither is copied as it is.
std::string fill_values(std::string_view pattern, std::initializer_list<std::string_view> values);

template <class... Values>
std::string fill(std::string_view pattern, const Values&... values) {
  return fill_values(pattern, {std::string_view(values)...});
}

}  // namespace fpsum::explain
