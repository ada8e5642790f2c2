// SPDX-License-Identifier: MIT
// The module's requests, each doing what one run of fpsum-explain does with
// the same routines, its files and streams held in memory.
#include "web/web_requests.hpp"

#include <cstdio>
#include <cstdlib>
#include <variant>

#include "decimal/binary_parts.hpp"
#include "explain/batch.hpp"
#include "explain/exact_of.hpp"
#include "explain/experiment_run.hpp"
#include "explain/explanation.hpp"
#include "explain/format_shape.hpp"
#include "explain/number_argument.hpp"
#include "explain/plot.hpp"
#include "fpkernel/fp_mode.hpp"
#include "fpkernel/ulp.hpp"
#include "web/value_text.hpp"

namespace fpsum::web {
namespace {

// The mode fpsum-explain sets at start-up.
void set_mode(unsigned flags) {
  fpmode::set_startup_mode();
  if ((flags & kFlush) != 0) fpmode::enable_flush_and_denormals_are_zero();
}

void complain(Reply& reply, const std::string& message) { reply.errors += "fpsum-explain: " + message + "\n"; }

// Reads one operand as fpsum-explain does; false with its line in `reply`.
bool read_operand(std::string_view text, Precision precision, std::string_view role, RealValue& value,
                  Reply& reply) {
  std::string error;
  if (explain::read_number(text, precision, value, error)) return true;
  complain(reply, std::string(role) + " '" + std::string(text) + "': " + error);
  return false;
}

// Both operands, each reported when unreadable: status 0, or 1 for x plus
// 2 for a.
int read_operands(Precision precision, std::string_view x_text, std::string_view a_text, RealValue& x,
                  RealValue& a, Reply& reply) {
  const bool x_read = read_operand(x_text, precision, "x", x, reply);
  const bool a_read = read_operand(a_text, precision, "a", a, reply);
  return (x_read ? 0 : 1) + (a_read ? 0 : 2);
}

// A stream writing into memory; its bytes are taken when it is closed.
class MemoryStream {
 public:
  MemoryStream() : file_(open_memstream(&data_, &size_)) {}
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;
  ~MemoryStream() {
    close();
    std::free(data_);
  }
  std::FILE* file() const { return file_; }
  std::string take() {
    close();
    return data_ == nullptr ? std::string() : std::string(data_, size_);
  }

 private:
  void close() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
  }
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_;
};

}  // namespace

Reply explain(Precision precision, std::string_view x, std::string_view a, unsigned flags) {
  set_mode(flags);
  Reply reply;
  explain::ExplainRequest request;
  request.x_text = x;
  request.a_text = a;
  request.flushing = (flags & kFlush) != 0;
  request.all_digits = (flags & kAllDigits) != 0;
  reply.status = read_operands(precision, x, a, request.x, request.typed_a, reply);
  if (reply.status == 0) reply.output = explain::explanation_text(request);
  return reply;
}

Reply batch(std::string_view sheet, std::string_view name, unsigned flags) {
  set_mode(flags);
  Reply reply;
  // The stream only reads the sheet's bytes; an empty sheet still needs an
  // address.
  static char no_byte = '\0';
  char* bytes = sheet.empty() ? &no_byte : const_cast<char*>(sheet.data());
  std::FILE* input = fmemopen(bytes, sheet.size(), "r");
  MemoryStream output, errors;
  if (input == nullptr || output.file() == nullptr || errors.file() == nullptr) {
    if (input != nullptr) std::fclose(input);
    complain(reply, std::string(name) + ": cannot open");
    reply.status = 1;
    return reply;
  }
  const explain::BatchOptions options{.flushing = (flags & kFlush) != 0,
                                      .exact = (flags & kExact) != 0,
                                      .json = (flags & kJson) != 0,
                                      .jobs = 1};
  reply.status = explain::run_batch(input, name, output.file(), errors.file(), options);
  std::fclose(input);
  reply.output = output.take();
  reply.errors = errors.take();
  return reply;
}

Reply plot(Precision precision, std::string_view x_text, unsigned flags) {
  set_mode(flags);
  Reply reply;
  RealValue x;
  std::string error;
  if (!read_operand(x_text, precision, "x", x, reply)) {
    reply.status = 1;
  } else if (!explain::plot_svg(x, reply.output, error)) {
    complain(reply, error);
    reply.status = 1;
  }
  return reply;
}

Reply step(Precision precision, std::string_view x_text, Step which, unsigned flags) {
  set_mode(flags);
  Reply reply;
  RealValue x;
  if (!read_operand(x_text, precision, "x", x, reply)) {
    reply.status = 1;
    return reply;
  }
  const RealValue ulp_x = std::visit([](const auto& typed) -> RealValue { return ulp(typed); }, x);
  switch (which) {
    case Step::Below:
    case Step::Above: {
      const decimal::BinaryParts parts = decimal::binary_parts(x);
      if (parts.kind == decimal::BinaryParts::Kind::Infinity || parts.kind == decimal::BinaryParts::Kind::NaN) {
        complain(reply, "x '" + std::string(x_text) + "': an infinity or NaN has no neighbours");
        reply.status = 1;
        return reply;
      }
      reply.output = value_text(which == Step::Below ? explain::next_below(x) : explain::next_above(x));
      break;
    }
    case Step::Ulp: reply.output = value_text(ulp_x); break;
    case Step::HalfUlp: {
      explain::ExactValue half = explain::exact_of(ulp_x);
      half.exponent -= 1;
      reply.output = explain::hex_expansion(half);
      break;
    }
  }
  return reply;
}

Reply bits(Precision precision, std::string_view x_text, std::string_view a_text, unsigned flags) {
  set_mode(flags);
  Reply reply;
  RealValue x, a;
  reply.status = read_operands(precision, x_text, a_text, x, a, reply);
  if (reply.status != 0) return reply;
  const explain::ExperimentResult result = explain::run_experiment(x, a);
  reply.output = "x " + bit_digits(result.x) + "\na " + bit_digits(result.a) + "\nx+a " +
                 bit_digits(result.x_plus_a) + "\na_is_ulp " + (result.a_is_ulp ? "1" : "0") + "\n";
  return reply;
}

Reply from_bits(Precision precision, std::string_view digits) {
  Reply reply;
  RealValue value;
  if (!value_from_digits(precision, digits, value)) {
    complain(reply, "'" + std::string(digits) + "': not a bit pattern of the format");
    reply.status = 1;
    return reply;
  }
  reply.output = value_text(value);
  return reply;
}

}  // namespace fpsum::web
