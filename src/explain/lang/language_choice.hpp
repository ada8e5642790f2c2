// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fpsum::explain {

// What the environment says of the language of messages.
struct LanguageEnvironment {
  std::string_view language = {};  // LANGUAGE: "ro:en", read unless the locale is C or POSIX
  std::string_view lc_all = {};
  std::string_view lc_messages = {};
  std::string_view lang = {};
};

// The names under which a catalog for "ll_CC.codeset@modifier" is looked
// for, most specific first: ll_CC@modifier, ll@modifier, ll_CC, ll (the
// codeset never names a catalog).
std::vector<std::string> catalog_names(std::string_view locale);

// The catalog to use, "" for the English messages: the first name of the
// first entry of the priority list (`asked`, else LANGUAGE, else the locale)
// for which `has_catalog` is true. An English entry without a catalog of
// its own, "C" or "POSIX" ends the search with English, as in gettext.
std::string resolve_language(const LanguageEnvironment& environment, std::optional<std::string_view> asked,
                             const std::function<bool(std::string_view)>& has_catalog);

}  // namespace fpsum::explain
