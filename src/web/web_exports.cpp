// SPDX-License-Identifier: MIT
// The module's C interface for the page. Strings travel as (pointer, size)
// pairs of UTF-8 bytes in the module's memory: the page gets a block from
// fpsum_alloc, writes into it, passes it, and frees it. Each request leaves
// its standard output and standard error in the module until the next
// request, read through fpsum_output/fpsum_errors and their sizes.
#include <cstdlib>
#include <string_view>

#include "web/web_requests.hpp"

#define FPSUM_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

fpsum::web::Reply last_reply;

std::string_view text(const char* data, std::size_t size) { return {data, size}; }

// Precision numbers: 0 single, 1 double, 2 quad, 3 half, 4 bfloat16; any
// other reads as single, as an unknown precision letter does in fpsum.
fpsum::explain::Format precision(int number) {
  using fpsum::explain::Format;
  switch (number) {
    case 1: return Format::Double;
    case 2: return Format::Quad;
    case 3: return Format::Half;
    case 4: return Format::BFloat16;
    default: return Format::Single;
  }
}

int keep(fpsum::web::Reply reply) {
  last_reply = std::move(reply);
  return last_reply.status;
}

}  // namespace

// `size` bytes (at least one, so that no request gets a null pointer).
FPSUM_EXPORT(fpsum_alloc) char* fpsum_alloc(std::size_t size) {
  return static_cast<char*>(std::malloc(size == 0 ? 1 : size));
}
FPSUM_EXPORT(fpsum_free) void fpsum_free(char* block) { std::free(block); }

FPSUM_EXPORT(fpsum_output) const char* fpsum_output() { return last_reply.output.data(); }
FPSUM_EXPORT(fpsum_output_size) std::size_t fpsum_output_size() { return last_reply.output.size(); }
FPSUM_EXPORT(fpsum_errors) const char* fpsum_errors() { return last_reply.errors.data(); }
FPSUM_EXPORT(fpsum_errors_size) std::size_t fpsum_errors_size() { return last_reply.errors.size(); }

// The requests of web_requests.hpp; `flags` are its kFlush, kAllDigits,
// kExact, kJson, kTerse and kPlot.
FPSUM_EXPORT(fpsum_explain)
int fpsum_explain(int precision_number, const char* x, std::size_t x_size, const char* a, std::size_t a_size,
                  unsigned flags) {
  return keep(fpsum::web::explain(precision(precision_number), text(x, x_size), text(a, a_size), flags));
}

FPSUM_EXPORT(fpsum_batch)
int fpsum_batch(const char* sheet, std::size_t sheet_size, const char* name, std::size_t name_size, unsigned flags) {
  return keep(fpsum::web::batch(text(sheet, sheet_size), text(name, name_size), flags));
}

FPSUM_EXPORT(fpsum_plot)
int fpsum_plot(int precision_number, const char* x, std::size_t x_size, unsigned flags) {
  return keep(fpsum::web::plot(precision(precision_number), text(x, x_size), flags));
}

FPSUM_EXPORT(fpsum_repeat)
int fpsum_repeat(int precision_number, const char* x, std::size_t x_size, const char* a, std::size_t a_size,
                 const char* count, std::size_t count_size, unsigned flags) {
  return keep(fpsum::web::repeat(precision(precision_number), text(x, x_size), text(a, a_size),
                                 text(count, count_size), flags));
}

// `which`: 0 the neighbour below x, 1 above, 2 ulp(x), 3 half of ulp(x).
FPSUM_EXPORT(fpsum_step)
int fpsum_step(int precision_number, const char* x, std::size_t x_size, int which, unsigned flags) {
  const auto step = static_cast<fpsum::web::Step>(which < 0 || which > 3 ? 0 : which);
  return keep(fpsum::web::step(precision(precision_number), text(x, x_size), step, flags));
}

FPSUM_EXPORT(fpsum_bits)
int fpsum_bits(int precision_number, const char* x, std::size_t x_size, const char* a, std::size_t a_size,
               unsigned flags) {
  return keep(fpsum::web::bits(precision(precision_number), text(x, x_size), text(a, a_size), flags));
}

FPSUM_EXPORT(fpsum_from_bits)
int fpsum_from_bits(int precision_number, const char* digits, std::size_t size) {
  return keep(fpsum::web::from_bits(precision(precision_number), text(digits, size)));
}

FPSUM_EXPORT(fpsum_set_language)
int fpsum_set_language(const char* language, std::size_t size) {
  return keep(fpsum::web::set_language(text(language, size)));
}

FPSUM_EXPORT(fpsum_translate)
int fpsum_translate(const char* messages, std::size_t size) {
  return keep(fpsum::web::translate(text(messages, size)));
}
