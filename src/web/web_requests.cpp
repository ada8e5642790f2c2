// SPDX-License-Identifier: MIT
// The module's requests, each doing what one run of fpsum-explain does with
// the same routines, its files and streams held in memory.
#include "web/web_requests.hpp"

#include <cstdio>
#include <cstdlib>

#include "explain/batch.hpp"
#include "explain/lang/language.hpp"
#include "explain/lang/translate.hpp"
#include "explain/model/exact_of.hpp"
#include "explain/model/experiment_run.hpp"
#include "explain/model/explanation.hpp"
#include "explain/model/neighbours.hpp"
#include "explain/model/number_argument.hpp"
#include "explain/model/repeat_explanation.hpp"
#include "explain/model/shown_text.hpp"
#include "explain/plot_request.hpp"
#include "explain/view/explanation_json.hpp"
#include "explain/view/explanation_text.hpp"
#include "explain/view/repeat_json.hpp"
#include "explain/view/repeat_plot.hpp"
#include "explain/view/repeat_text.hpp"
#include "fpkernel/fp_mode.hpp"
#include "web/value_text.hpp"

namespace fpsum::web {
namespace {

using explain::Format;
using explain::Value;

// The mode fpsum-explain sets at start-up.
void set_mode(unsigned flags) {
  // Order matters: the start-up mode comes first, and flush-to-zero is turned on over it only when
  // kFlush is set.
  fpmode::set_startup_mode();
  if ((flags & kFlush) != 0) fpmode::enable_flush_and_denormals_are_zero();
}

// Complaints are appended, one line each with the program's name in front, so several from one
// request (x, a, a count) all reach `errors` in the order they arise.
void complain(Reply& reply, const std::string& message) { reply.errors += "fpsum-explain: " + message + "\n"; }

// Reads one operand as fpsum-explain does; false with its line in `reply`.
bool read_operand(std::string_view text, Format format, std::string_view role, Value& value, Reply& reply) {
  // `error` says why the text is unreadable; `warning` is set when the number is read only in part
  // and the read still succeeds.
  std::string error, warning;
  if (!explain::read_operand_number(text, format, value, error, warning)) {
    complain(reply, std::string(role) + " " + explain::quoted_text(text) + ": " + error);
    return false;
  }
  // A warning does not fail the read: its translated line goes to `errors` and true is still
  // returned.
  if (!warning.empty()) complain(reply, explain::fill(explain::tr("warning: {}: {}"), role, warning));
  return true;
}

// Both operands, each reported when unreadable: status 0, or 1 for x plus
// 2 for a.
int read_operands(Format format, std::string_view x_text, std::string_view a_text, Value& x, Value& a,
                  Reply& reply) {
  // Both operands are read before the status is formed, so an unreadable x does not hide a
  // complaint about a. Example: x unreadable and a readable give 1 + 0 = 1; both unreadable give 1
  // + 2 = 3.
  const bool x_read = read_operand(x_text, format, "x", x, reply);
  const bool a_read = read_operand(a_text, format, "a", a, reply);
  return (x_read ? 0 : 1) + (a_read ? 0 : 2);
}

// An explanation's or a running sum's request with the operands' texts and
// the flushing asked for.
template <class Request>
Request request_for(std::string_view x, std::string_view a, unsigned flags) {
  // Request must have x_text, a_text and flushing members; the typed operands are read into it
  // afterwards by the caller.
  Request request;
  request.x_text = x;
  request.a_text = a;
  request.flushing = (flags & kFlush) != 0;
  return request;
}

// A stream writing into memory; its bytes are taken when it is closed.
class MemoryStream {
 public:
  // open_memstream points data_ and size_ at a buffer it grows, and they hold the final bytes only
  // after a flush or close, which is why take() closes first; on failure file_ is null, which
  // batch checks.
  MemoryStream() : file_(open_memstream(&data_, &size_)) {}
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;
  // After fclose the buffer still belongs to this object, so it is freed here; take() copies it
  // into a string, which outlives the stream.
  ~MemoryStream() {
    close();
    std::free(data_);
  }
  std::FILE* file() const { return file_; }
  std::string take() {
    close();
    // data_ stays null when open_memstream failed; size_ counts the bytes written, without the
    // terminating null byte.
    return data_ == nullptr ? std::string() : std::string(data_, size_);
  }

 private:
  void close() {
    // Setting file_ to null makes a second close do nothing, so take() followed by the destructor
    // closes the stream only once.
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
  }
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_;
};


// The text's options, as --all-digits and --terse give them.
explain::TextOptions text_options(unsigned flags) {
  return {.all_digits = (flags & kAllDigits) != 0, .terse = (flags & kTerse) != 0};
}
}  // namespace

Reply explain(Format format, std::string_view x, std::string_view a, unsigned flags) {
  // On a nonzero status the reply carries only the complaints, and no explanation is built.
  set_mode(flags);
  Reply reply;
  auto request = request_for<explain::ExplainRequest>(x, a, flags);
  reply.status = read_operands(format, x, a, request.x, request.typed_a, reply);
  if (reply.status != 0) return reply;
  const explain::Explanation explanation = explain::explain(request);
  reply.output = (flags & kJson) != 0
                     ? explain::explanation_json(explanation)
                     : explain::explanation_text(explanation, text_options(flags));
  return reply;
}

Reply batch(std::string_view sheet, std::string_view name, unsigned flags) {
  set_mode(flags);
  Reply reply;
  // The stream only reads the sheet's bytes; an empty sheet still needs an
  // address.
  static char no_byte = '\0';
  char* bytes = sheet.empty() ? &no_byte : const_cast<char*>(sheet.data());
  // All three streams are opened before any is checked, so the failure of any one of them gives
  // the same single 'cannot open' line with status 1.
  std::FILE* input = fmemopen(bytes, sheet.size(), "r");
  MemoryStream output, errors;
  if (input == nullptr || output.file() == nullptr || errors.file() == nullptr) {
    // Only the input needs closing here; the MemoryStream destructors close their own streams.
    if (input != nullptr) std::fclose(input);
    complain(reply, explain::quoted_text(name) + ": cannot open");
    reply.status = 1;
    return reply;
  }
  const explain::BatchOptions options{
      .flushing = (flags & kFlush) != 0,
      .row = {.exact = (flags & kExact) != 0, .all_digits = (flags & kAllDigits) != 0, .json = (flags & kJson) != 0},
      .jobs = 1};
  const explain::BatchOutcome outcome = explain::run_batch(input, name, output.file(), errors.file(), options);
  // The streams are closed and taken only after run_batch returns, so every byte it wrote is in
  // output and errors.
  std::fclose(input);
  reply.output = output.take();
  reply.errors = errors.take();
  // The read-error line is appended after the batch's own complaints, so it comes last in
  // `errors`.
  if (outcome.read_failed) complain(reply, explain::fill(explain::tr("{}: read error"), explain::quoted_text(name)));
  reply.status = outcome.ok() ? 0 : 1;
  return reply;
}

Reply plot(Format format, std::string_view x_text, unsigned flags) {
  set_mode(flags);
  Reply reply;
  // Only x's text is passed, as written; plot_document reads it itself rather than through
  // read_operand.
  const explain::PlotRequest request{"", {std::string(x_text)}, format, explain::AxisScale::Linear, 3};
  std::string error;
  std::vector<std::string> warnings;
  const bool drawn = explain::plot_document(request, reply.output, error, warnings);
  // Warnings are written even when drawing fails, each on its own line and before the error line.
  for (const std::string& warning : warnings) complain(reply, "warning: " + warning);
  if (!drawn) {
    complain(reply, error);
    reply.status = 1;
  }
  return reply;
}

Reply repeat(Format format, std::string_view x, std::string_view a, std::string_view count, unsigned flags) {
  set_mode(flags);
  Reply reply;
  auto request = request_for<explain::RepeatRequest>(x, a, flags);
  reply.status = read_operands(format, x, a, request.x, request.a, reply);
  // The count is checked even after an operand failed, so all the problems are reported at once.
  // Example: an unreadable a and a count out of range give 2 + 4 = 6.
  if (!explain::read_repeat_count(count, request.count)) {
    complain(reply, explain::fill(explain::tr("--repeat takes a whole number from 1 to {}"),
                                  std::to_string(explain::kMaxRepeatCount)));
    reply.status += 4;
  }
  if (reply.status != 0) return reply;
  // With kPlot the SVG is built from the request itself, and no explanation is computed, so kJson
  // then changes nothing.
  if ((flags & kPlot) != 0) {
    reply.output = explain::repeat_plot_svg(request);
    return reply;
  }
  const explain::RepeatExplanation explanation = explain::explain_repeat(request);
  reply.output = (flags & kJson) != 0
                     ? explain::repeat_json(explanation)
                     : explain::repeat_text(explanation, text_options(flags));
  return reply;
}

Reply step(Format format, std::string_view x_text, Step which, unsigned flags) {
  set_mode(flags);
  Reply reply;
  Value x;
  // Only x is read; status 1 on failure matches explain's bit for x.
  if (!read_operand(x_text, format, "x", x, reply)) {
    reply.status = 1;
    return reply;
  }
  // ulp(x) is taken from x as read, not from the flushed x_seen.
  const Value ulp_x = explain::fpsum_ulp(x);
  // The neighbours the explanation names: under flush-to-zero a subnormal
  // x is read as 0, and no subnormal value is ever delivered.
  const bool flushing = (flags & kFlush) != 0 && explain::can_flush(format);
  // Example: with kFlush in a format that can flush, a negative subnormal x is seen as -0, so the
  // neighbours are those of -0, while ulp_x still comes from the subnormal x.
  const Value x_seen = flushing && explain::is_subnormal(x) ? explain::zero_of(format, explain::is_negative(x)) : x;
  const explain::Neighbours neighbours = explain::neighbours_of(x, x_seen, ulp_x, flushing);
  switch (which) {
    case Step::Below:
    case Step::Above:
      // Only the two neighbour cases refuse an infinite or NaN x; Ulp and HalfUlp still answer for
      // it.
      if (!explain::is_finite(x)) {
        complain(reply, "x " + explain::quoted_text(x_text) + ": an infinity or NaN has no neighbours");
        reply.status = 2;
        return reply;
      }
      reply.output = value_text(which == Step::Below ? neighbours.below : neighbours.above);
      break;
    case Step::Ulp: reply.output = value_text(ulp_x); break;
    case Step::HalfUlp: {
      // Half an ulp is formed exactly by lowering the exponent by one and is written as a hex
      // expansion rather than through value_text, because the halved value need not be one the
      // format can hold.
      explain::ExactValue half = explain::exact_of(ulp_x);
      half.exponent -= 1;
      reply.output = explain::hex_expansion(half);
      break;
    }
  }
  return reply;
}

Reply bits(Format format, std::string_view x_text, std::string_view a_text, unsigned flags) {
  set_mode(flags);
  Reply reply;
  Value x, a;
  reply.status = read_operands(format, x_text, a_text, x, a, reply);
  if (reply.status != 0) return reply;
  const explain::ExperimentResult result = explain::run_experiment(x, a);
  // Each line ends in a newline, and the a_is_ulp flag is written as the digit 1 or 0.
  reply.output = "x " + bit_digits(result.x) + "\na " + bit_digits(result.a) + "\nx+a " +
                 bit_digits(result.x_plus_a) + "\na_is_ulp " + (result.a_is_ulp ? "1" : "0") + "\n";
  return reply;
}

Reply set_language(std::string_view asked) {
  // choose_language reports nothing itself; success is judged by comparing the language left in
  // use with the one asked for, so a language with no catalog gets status 1 and the language still
  // in use in output.
  explain::choose_language(asked);
  Reply reply;
  reply.output = explain::language_in_use();
  reply.status = reply.output == asked ? 0 : 1;
  return reply;
}

Reply translate(std::string_view messages) {
  Reply reply;
  while (!messages.empty()) {
    // For the last, unterminated line, end is npos: substr then takes the rest and the loop stops
    // after it. Example: "a\nb" gives tr("a") and tr("b"), each with a newline; "a\n" gives only
    // one line, because the empty remainder ends the loop.
    const std::size_t end = messages.find('\n');
    // tr takes a C string, so each line is first copied into a std::string to get its terminating
    // null.
    reply.output += explain::tr(std::string(messages.substr(0, end)).c_str());
    reply.output += '\n';
    if (end == std::string_view::npos) break;
    messages.remove_prefix(end + 1);
  }
  return reply;
}

Reply from_bits(Format format, std::string_view digits) {
  Reply reply;
  Value value;
  // No mode is set here: the digits are only decoded into a value.
  if (!value_from_digits(format, digits, value)) {
    complain(reply, explain::quoted_text(digits) + ": not a bit pattern of the format");
    reply.status = 1;
    return reply;
  }
  reply.output = value_text(value);
  return reply;
}

}  // namespace fpsum::web
