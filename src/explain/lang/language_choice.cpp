// SPDX-License-Identifier: MIT
// The language of messages from the environment, by gettext's rules, in
// plain code that every build shares and the tests reach without a catalog.
#include "explain/lang/language_choice.hpp"

namespace fpsum::explain {
namespace {

bool is_c_locale(std::string_view name) { return name == "C" || name == "POSIX"; }

// The locale of the messages: LC_ALL over LC_MESSAGES over LANG.
std::string_view messages_locale(const LanguageEnvironment& environment) {
  // The first non-empty variable wins; when all are empty the result is "C", which means no
  // translation.
  for (const std::string_view name : {environment.lc_all, environment.lc_messages, environment.lang}) {
    if (!name.empty()) return name;
  }
  return "C";
}

// Empty entries are dropped, e.g. "ro::en:" gives "ro", "en".
std::vector<std::string_view> split_list(std::string_view list) {
  std::vector<std::string_view> entries;
  while (!list.empty()) {
    const std::size_t colon = list.find(':');
    const std::string_view entry = list.substr(0, colon);
    if (!entry.empty()) entries.push_back(entry);
    if (colon == std::string_view::npos) break;
    list.remove_prefix(colon + 1);
  }
  return entries;
}

}  // namespace

// Most specific first, codeset dropped: "ro_RO.UTF-8@latin" gives "ro_RO@latin", "ro@latin",
// "ro_RO", "ro". Duplicates are skipped, so "ro" gives one name, and a name that is empty or only
// a modifier is never added.
std::vector<std::string> catalog_names(std::string_view locale) {
  const std::size_t at = locale.find('@');
  const std::string modifier(at == std::string_view::npos ? "" : locale.substr(at));
  const std::string_view name = locale.substr(0, at);
  const std::string_view language_territory = name.substr(0, name.find('.'));
  const std::string_view language = language_territory.substr(0, language_territory.find('_'));
  std::vector<std::string> names;
  const auto add = [&](std::string candidate) {
    if (candidate.empty() || candidate.front() == '@') return;
    for (const std::string& known : names) {
      if (known == candidate) return;
    }
    names.push_back(std::move(candidate));
  };
  if (!modifier.empty()) {
    add(std::string(language_territory) + modifier);
    add(std::string(language) + modifier);
  }
  add(std::string(language_territory));
  add(std::string(language));
  return names;
}

std::string resolve_language(const LanguageEnvironment& environment, std::optional<std::string_view> asked,
                             const std::function<bool(std::string_view)>& has_catalog) {
  std::vector<std::string_view> entries;
  if (asked) {
    entries.push_back(*asked);
  } else {
    const std::string_view locale = messages_locale(environment);
    // A C or POSIX messages locale means the messages as written, even when LANGUAGE is set.
    if (is_c_locale(locale)) return "";
    entries = split_list(environment.language);
    // With LANGUAGE empty the locale itself is the only entry.
    if (entries.empty()) entries.push_back(locale);
  }
  for (const std::string_view entry : entries) {
    // A C entry stops the search: entries after it are never tried.
    if (is_c_locale(entry)) return "";
    const std::vector<std::string> names = catalog_names(entry);
    for (const std::string& name : names) {
      if (has_catalog(name)) return name;
    }
    // An English entry without a catalog ends the search with the messages as written, e.g.
    // "en_GB:ro" never reaches ro.
    if (!names.empty() && names.back() == "en") return "";
  }
  return "";
}

}  // namespace fpsum::explain
