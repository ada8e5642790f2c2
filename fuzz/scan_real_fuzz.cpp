// SPDX-License-Identifier: MIT
// The free-form number scanner on any bytes as the typed lines, in each
// precision. Never a crash or a hang; the only outcomes are a value, the
// item unchanged, or error 24, 59 or 64, and a failed read leaves the item
// as it was. When the first value is a plain decimal (in any exponent
// spelling the scanner takes) whose significant digits are all kept (27
// for binary64, 54 for binary128), the value must be the correctly rounded
// one of strtod / strtoflt128, and an overflow must be error 64; binary32,
// formed through binary64 by design, must lie within one unit in the last
// place of strtof.
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/memory_line_source.hpp"
#include "fuzz_support.hpp"
#include "textio/scan_real.hpp"

namespace fpsum::fuzz {
namespace {

using textio::ScanStatus;

constexpr int kKeptDigitsDouble = 27;
constexpr int kKeptDigitsQuad = 54;

// The bytes cut at each line feed; a last piece without one is a line too.
std::vector<std::string> split_lines(std::string_view bytes) {
  std::vector<std::string> lines;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    lines.emplace_back(bytes.substr(0, end));
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return lines;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A decimal token in a spelling the C library also reads, once the exponent
// is rewritten: [sign] digits with at most one point (at least one digit),
// then optionally an exponent letter (E, D or Q in either case) with an
// optional sign and digits, or a sign and digits without a letter. A letter
// without digits is the exponent 0 (1e is 1); a sign without digits is no
// number at all (1e+, 1-).
struct PlainDecimal {
  std::string typed;       // the token as typed
  std::string text;        // the token with its exponent written as e[sign]digits
  int significant_digits;  // from the first to the last non-zero digit
};

bool is_exponent_letter(char c) { return std::string_view("eEdDqQ").find(c) != std::string_view::npos; }

// The exponent part at the start of `rest`, rewritten for the C library, or
// nothing when `rest` is not exactly one exponent.
std::optional<std::string> c_exponent(std::string_view rest) {
  if (rest.empty()) return std::string();
  const bool letter = is_exponent_letter(rest[0]);
  if (letter) rest.remove_prefix(1);
  std::string exponent = "e";
  if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
    exponent += rest[0];
    rest.remove_prefix(1);
  } else if (!letter) {
    return std::nullopt;
  }
  if (rest.empty()) return exponent.size() == 1 ? std::optional<std::string>("e0") : std::nullopt;
  for (char c : rest) {
    if (!is_digit(c)) return std::nullopt;
  }
  return exponent + std::string(rest);
}

std::optional<PlainDecimal> as_plain_decimal(std::string_view token) {
  std::size_t at = 0;
  if (at < token.size() && (token[at] == '+' || token[at] == '-')) ++at;
  int digits = 0, first_non_zero = -1, last_non_zero = -1;
  bool point = false;
  for (; at < token.size(); ++at) {
    if (token[at] == '.' && !point) {
      point = true;
    } else if (is_digit(token[at])) {
      if (token[at] != '0') {
        if (first_non_zero < 0) first_non_zero = digits;
        last_non_zero = digits;
      }
      ++digits;
    } else {
      break;
    }
  }
  if (digits == 0) return std::nullopt;
  const std::optional<std::string> exponent = c_exponent(token.substr(at));
  if (!exponent) return std::nullopt;
  const int significant = first_non_zero < 0 ? 0 : last_non_zero - first_non_zero + 1;
  return PlainDecimal{std::string(token), std::string(token.substr(0, at)) + *exponent, significant};
}

// The first value token the scanner meets: blank lines are passed over,
// blanks, tabs and carriage returns skipped, and the token runs to a blank,
// tab, comma, slash, ")" or the end of the line.
std::optional<PlainDecimal> first_plain_decimal(const std::vector<std::string>& lines) {
  for (std::string_view line : lines) {
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string_view::npos) continue;
    line.remove_prefix(start);
    return as_plain_decimal(line.substr(0, line.find_first_of(" \t,/)")));
  }
  return std::nullopt;
}

template <class T>
struct Outcome {
  ScanStatus status;
  int message;
  T item;
};

// Scans the lines into an item that starts as `initial`, in the dialogue's
// floating-point mode, and checks the outcomes every input may have.
template <class T>
Outcome<T> scan(const std::vector<std::string>& lines, const T& initial) {
  console::MemoryLineSource source(lines);
  T item = initial;
  textio::ScanFailure failure;
  ScanStatus status;
  {
    const DialogueFpMode mode;
    status = textio::scan_real(source, item, failure);
  }
  if (status == ScanStatus::Failed) {
    check(failure.message == 24 || failure.message == 59 || failure.message == 64,
          "a failed scan gives error 24, 59 or 64 only");
  }
  if (status != ScanStatus::Value) {
    check(std::memcmp(&item, &initial, sizeof item) == 0, "an item without a value keeps its content");
  }
  return {status, failure.message, item};
}

[[noreturn]] void report(const char* format_name, const PlainDecimal& decimal, const char* what) {
  std::fprintf(stderr, "%s, typed \"%s\": ", format_name, decimal.typed.c_str());
  fail(what);
}

void check_double(const std::vector<std::string>& lines, const std::optional<PlainDecimal>& decimal) {
  const Outcome<double> outcome = scan(lines, 42.0);
  if (!decimal || decimal->significant_digits > kKeptDigitsDouble) return;
  const double expected = std::strtod(decimal->text.c_str(), nullptr);
  if (std::isinf(expected)) {
    if (outcome.status != ScanStatus::Failed || outcome.message != 64) {
      report("binary64", *decimal, "an overflow is error 64");
    }
    return;
  }
  if (outcome.status != ScanStatus::Value || std::memcmp(&outcome.item, &expected, sizeof expected) != 0) {
    std::fprintf(stderr, "expected %a, got %a (status %d)\n", expected, outcome.item,
                 static_cast<int>(outcome.status));
    report("binary64", *decimal, "not the value strtod gives");
  }
}

void check_quad(const std::vector<std::string>& lines, const std::optional<PlainDecimal>& decimal) {
  const Outcome<Binary128> outcome = scan(lines, Binary128::from_words(0x40045000, 0, 0, 0));
  if (!decimal || decimal->significant_digits > kKeptDigitsQuad) return;
  const Binary128 expected = to_binary128(strtoflt128(decimal->text.c_str(), nullptr));
  if (expected.is_infinity()) {
    if (outcome.status != ScanStatus::Failed || outcome.message != 64) {
      report("binary128", *decimal, "an overflow is error 64");
    }
    return;
  }
  if (outcome.status != ScanStatus::Value || !same_bits(outcome.item, expected)) {
    std::fprintf(stderr, "expected %s, got %s (status %d)\n", hex(expected).c_str(), hex(outcome.item).c_str(),
                 static_cast<int>(outcome.status));
    report("binary128", *decimal, "not the value strtoflt128 gives");
  }
}

std::uint32_t bits_of(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Binary32 goes through binary64 products, so near a tie it may land on the
// neighbour of the correctly rounded value, and near the top of the range
// on the largest finite value where strtof overflows (or the reverse).
void check_single(const std::vector<std::string>& lines, const std::optional<PlainDecimal>& decimal) {
  const Outcome<float> outcome = scan(lines, 42.0f);
  if (!decimal || decimal->significant_digits > kKeptDigitsDouble) return;
  const float expected = std::strtof(decimal->text.c_str(), nullptr);
  const bool near_top = std::isinf(expected) || std::fabs(expected) == FLT_MAX;
  if (outcome.status == ScanStatus::Failed) {
    if (outcome.message != 64 || !near_top) report("binary32", *decimal, "a failure only on overflow");
    return;
  }
  if (outcome.status != ScanStatus::Value) report("binary32", *decimal, "a plain decimal gives a value");
  if (std::isinf(expected)) {
    if (std::fabs(outcome.item) != FLT_MAX) report("binary32", *decimal, "overflow or the largest value");
    return;
  }
  const std::uint32_t want = bits_of(expected), got = bits_of(outcome.item);
  const bool same_sign = (want >> 31) == (got >> 31);
  const std::uint32_t distance = want > got ? want - got : got - want;
  if (!same_sign || distance > 1) {
    std::fprintf(stderr, "expected %a, got %a\n", static_cast<double>(expected), static_cast<double>(outcome.item));
    report("binary32", *decimal, "more than one unit in the last place from strtof");
  }
}

void test_one_input(ByteReader input) {
  const std::vector<std::string> lines = split_lines(input.rest());
  const std::optional<PlainDecimal> decimal = first_plain_decimal(lines);
  check_single(lines, decimal);
  check_double(lines, decimal);
  check_quad(lines, decimal);
}

}  // namespace
}  // namespace fpsum::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fpsum::fuzz::test_one_input({data, size});
  return 0;
}
