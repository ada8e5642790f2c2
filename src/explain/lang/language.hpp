// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string_view>

namespace fpsum::explain {

// Chooses the language of every message from here on: `asked` (the --lang
// option) when given, else the environment as gettext reads it: LANGUAGE,
// a list such as "ro:en", unless the locale of the messages (the first set
// of LC_ALL, LC_MESSAGES, LANG) is C or POSIX, then that locale's language.
// A language without a catalog gives the English messages. Call it before
// any thread starts; it may be called again to change the language.
void choose_language(std::optional<std::string_view> asked);

// The catalog in use ("ro", "en@pseudo"), or "en" for the messages as written.
std::string_view language_in_use();

}  // namespace fpsum::explain
