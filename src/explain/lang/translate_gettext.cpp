// SPDX-License-Identifier: MIT
// The messages through the C library's GNU gettext: catalogs in the
// folder of catalog_folder(), the language chosen by resolve_language().
#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "explain/lang/catalog_folder.hpp"
#include "explain/lang/language.hpp"
#include "explain/lang/language_choice.hpp"
#include "explain/lang/translate.hpp"

// gettext's count of catalog changes: raised, it drops what gettext has
// looked up before, so that a new LANGUAGE takes effect.
extern "C" int _nl_msg_cat_cntr;

namespace fpsum::explain {
namespace {

constexpr const char* kDomain = "fpsum-explain";

// Set before any thread starts, read by all.
std::string language = "en";
bool translating = false;

std::string_view environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? "" : value;
}

bool has_catalog(const std::string& folder, std::string_view name) {
  std::error_code error;
  return !folder.empty() &&
         std::filesystem::is_regular_file(folder + "/" + std::string(name) + "/LC_MESSAGES/" + kDomain + ".mo", error);
}

// gettext reads LANGUAGE only outside the "C" locale. C.UTF-8 is built into
// the C library (Debian 12 has it with no locale generated), leaves the
// numbers alone (LC_NUMERIC is never changed: they keep their decimal
// point) and makes the C library's own messages UTF-8, as the catalog's are.
void speak(const std::string& name, const std::string& folder) {
  if (std::setlocale(LC_MESSAGES, "C.UTF-8") == nullptr) std::setlocale(LC_MESSAGES, "");
  std::setlocale(LC_CTYPE, "C.UTF-8");
  setenv("LANGUAGE", name.c_str(), 1);
  bindtextdomain(kDomain, folder.c_str());
  bind_textdomain_codeset(kDomain, "UTF-8");
  ++_nl_msg_cat_cntr;
}

}  // namespace

void choose_language(std::optional<std::string_view> asked) {
  const std::string folder = catalog_folder();
  const LanguageEnvironment found{environment("LANGUAGE"), environment("LC_ALL"), environment("LC_MESSAGES"),
                                  environment("LANG")};
  const std::string chosen =
      resolve_language(found, asked, [&](std::string_view name) { return has_catalog(folder, name); });
  translating = !chosen.empty();
  language = translating ? chosen : "en";
  if (translating) speak(chosen, folder);
}

std::string_view language_in_use() { return language; }

const char* tr(const char* message) { return translating ? dgettext(kDomain, message) : message; }

const char* tr_plural(const char* singular, const char* plural, unsigned long count) {
  if (translating) return dngettext(kDomain, singular, plural, count);
  return count == 1 ? singular : plural;
}

// The catalog keys a message with a context as "context\4message".
const char* tr_context(const char* context, const char* message) {
  if (!translating) return message;
  const std::string key = std::string(context) + '\4' + message;
  const char* found = dgettext(kDomain, key.c_str());
  return found == key.c_str() ? message : found;
}

}  // namespace fpsum::explain
