// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string_view>

namespace fpsum::web {

// The module's message catalogs, compiled in (web/catalog_table.py writes
// them from msgfmt's output): the module has no gettext and no files.
inline constexpr std::size_t kMaxForms = 4;

// One message: its key (the English text; "context\4text" with a context;
// the singular of a plural) and its translated forms, as many as the
// language's plural rule chooses from.
struct CatalogEntry {
  const char* key;
  const char* forms[kMaxForms];
  std::size_t form_count;
};

struct Catalog {
  const char* language;           // "ro"
  const CatalogEntry* entries;    // sorted by key, byte by byte
  std::size_t size;
  unsigned long (*plural)(unsigned long count);  // the form for a count
};

// The catalogs, ended by one whose language is "".
extern const Catalog kCatalogs[];

// The catalog of `language`, or null.
const Catalog* find_catalog(std::string_view language);

// The entry of `key` in `catalog`, or null.
const CatalogEntry* find_message(const Catalog& catalog, std::string_view key);

}  // namespace fpsum::web
