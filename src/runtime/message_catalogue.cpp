// SPDX-License-Identifier: MIT
#include "runtime/message_catalogue.hpp"

#include <algorithm>
#include <array>

namespace fpsum::runtime {
namespace {

// Turns each MSG(number, severity, text) of the header list into one MessageEntry followed by a
// comma, so the catalogue array takes its size from the list.
#define FPSUM_MESSAGE_ENTRY(number, severity, text) MessageEntry{number, severity, text},
constexpr std::array kCatalogue{FPSUM_MESSAGES(FPSUM_MESSAGE_ENTRY)};
#undef FPSUM_MESSAGE_ENTRY

// find_message relies on a binary search, so an entry added out of numeric order fails the build
// here.
static_assert(std::is_sorted(kCatalogue.begin(), kCatalogue.end(),
                             [](const MessageEntry& a, const MessageEntry& b) {
                               return a.number < b.number;
                             }));

}  // namespace

const MessageEntry* find_message(int number) {
  const auto it = std::lower_bound(
      kCatalogue.begin(), kCatalogue.end(), number,
      [](const MessageEntry& entry, int wanted) { return entry.number < wanted; });
  // lower_bound lands on the first entry not below the number; for 25 that is entry 28, so the
  // equality test returns nullptr for a number with no entry.
  return it != kCatalogue.end() && it->number == number ? &*it : nullptr;
}

}  // namespace fpsum::runtime
