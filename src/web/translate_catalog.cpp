// SPDX-License-Identifier: MIT
// The companion's messages in the WebAssembly module: looked up in the
// catalogs compiled into it (catalog.hpp), the language chosen by the page
// through the gettext rules of resolve_language() with no environment.
#include <algorithm>
#include <cstring>
#include <string>

#include "explain/lang/language.hpp"
#include "explain/lang/language_choice.hpp"
#include "explain/lang/translate.hpp"
#include "web/catalog.hpp"

namespace fpsum::web {

const Catalog* find_catalog(std::string_view language) {
  for (const Catalog* catalog = kCatalogs; catalog->language[0] != '\0'; ++catalog) {
    if (language == catalog->language) return catalog;
  }
  return nullptr;
}

const CatalogEntry* find_message(const Catalog& catalog, std::string_view key) {
  const CatalogEntry* end = catalog.entries + catalog.size;
  const CatalogEntry* found = std::lower_bound(
      catalog.entries, end, key, [](const CatalogEntry& entry, std::string_view wanted) { return std::string_view(entry.key) < wanted; });
  return found != end && std::string_view(found->key) == key ? found : nullptr;
}

}  // namespace fpsum::web

namespace fpsum::explain {
namespace {

// Null while the messages are the English ones as written.
const web::Catalog* speaking = nullptr;

const web::CatalogEntry* entry_of(std::string_view key) {
  return speaking == nullptr ? nullptr : web::find_message(*speaking, key);
}

}  // namespace

void choose_language(std::optional<std::string_view> asked) {
  const std::string chosen = resolve_language(
      {}, asked, [](std::string_view name) { return web::find_catalog(name) != nullptr; });
  speaking = chosen.empty() ? nullptr : web::find_catalog(chosen);
}

std::string_view language_in_use() { return speaking == nullptr ? "en" : speaking->language; }

const char* tr(const char* message) {
  const web::CatalogEntry* entry = entry_of(message);
  return entry == nullptr ? message : entry->forms[0];
}

const char* tr_plural(const char* singular, const char* plural, unsigned long count) {
  const web::CatalogEntry* entry = entry_of(singular);
  if (entry == nullptr) return count == 1 ? singular : plural;
  return entry->forms[std::min<std::size_t>(speaking->plural(count), entry->form_count - 1)];
}

// A message with a context is keyed "context\4message", as in gettext.
const char* tr_context(const char* context, const char* message) {
  const web::CatalogEntry* entry = entry_of(std::string(context) + '\4' + message);
  return entry == nullptr ? message : entry->forms[0];
}

}  // namespace fpsum::explain
