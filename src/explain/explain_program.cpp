// SPDX-License-Identifier: MIT
// The companion's work from its arguments to its exit status. Errors are
// reported here, in the Unix way, never through the dialogue's diagnostics.
#include "explain/explain_program.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include "explain/batch.hpp"
#include "explain/command_line.hpp"
#include "explain/lang/language.hpp"
#include "explain/lang/translate.hpp"
#include "explain/model/explanation.hpp"
#include "explain/model/number_argument.hpp"
#include "explain/model/shown_text.hpp"
#include "explain/model/repeat_explanation.hpp"
#include "explain/plot_request.hpp"
#include "explain/view/explanation_json.hpp"
#include "explain/view/explanation_text.hpp"
#include "explain/view/repeat_json.hpp"
#include "explain/view/repeat_text.hpp"
#include "fpkernel/fp_mode.hpp"

namespace fpsum::explain {
namespace {

// Exit statuses: 1 for bad input, unreadable files and failed writes, and 2 for a command line
// that parse_command_line refuses.
constexpr int kBadInput = 1;
constexpr int kBadUsage = 2;

// One line on standard error, written with its length: it may quote input.
void complain(const std::string& message) {
  const std::string line = "fpsum-explain: " + message + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

// fflush pushes out buffered output so that a late write error is seen, and ferror also catches
// earlier failed writes. The result is the status the caller should exit with.
int finish_output() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    complain(tr("write error on standard output"));
    return kBadInput;
  }
  return 0;
}

// The input of a batch, refused before anything is written when it cannot
// be opened or is a directory. Null after a complaint.
std::FILE* open_batch_input(const std::string& name) {
  // "-" names standard input, which the caller never closes.
  if (name == "-") return stdin;
  std::FILE* input = std::fopen(name.c_str(), "r");
  // errno is saved at once, before fstat or fclose can change it.
  int error = input == nullptr ? errno : 0;
  struct stat status {};
  // fopen may succeed on a directory, so fstat checks for one, and the input is then refused with
  // the message for EISDIR.
  if (input != nullptr && fstat(fileno(input), &status) == 0 && S_ISDIR(status.st_mode)) error = EISDIR;
  if (error == 0) return input;
  if (input != nullptr) std::fclose(input);
  complain(quoted_text(name) + ": " + std::strerror(error));
  return nullptr;
}

// The threads of a batch: as asked, else one per processor, at most 8.
unsigned batch_jobs(unsigned asked) {
  if (asked != 0) return asked;
  // hardware_concurrency may return 0 when it cannot tell. The clamp turns that into 1 and caps
  // larger counts at 8.
  return std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
}

int batch(const Options& options) {
  std::FILE* input = open_batch_input(options.batch_file);
  if (input == nullptr) return kBadInput;
  const BatchOptions batch_options{
      .flushing = !options.no_ftz,
      .row = {.exact = options.exact, .all_digits = options.all_digits, .json = options.json, .words = options.words},
      .jobs = batch_jobs(options.jobs)};
  const BatchOutcome outcome = run_batch(input, options.batch_file, stdout, stderr, batch_options);
  if (input != stdin) std::fclose(input);
  // A read error is reported, but the rows already written are still flushed. The exit status
  // becomes 1 through outcome.ok().
  if (outcome.read_failed) complain(fill(tr("{}: read error"), quoted_text(options.batch_file)));
  // After a failed write the output is not flushed again, since the batch already stopped at the
  // failure.
  if (outcome.write_failed) {
    complain(tr("write error on standard output"));
    return kBadInput;
  }
  const int output_status = finish_output();
  return outcome.ok() ? output_status : kBadInput;
}

bool read_operand(const std::string& text, Format format, std::string_view role, Value& value) {
  std::string error, warning;
  // A warning does not stop the work: the number is used as read, after the warning is printed.
  if (!read_operand_number(text, format, value, error, warning)) {
    complain(std::string(role) + " " + quoted_text(text) + ": " + error);
    return false;
  }
  if (!warning.empty()) complain(fill(tr("warning: {}: {}"), role, warning));
  return true;
}

int explain_one(const Options& options) {
  ExplainRequest request;
  request.x_text = options.numbers[0];
  // Without A the operand text is "0", and a zero a is what run_experiment replaces by ulp(x).
  request.a_text = options.numbers.size() > 1 ? options.numbers[1] : "0";
  request.flushing = !options.no_ftz;
  if (!read_operand(request.x_text, options.format, "x", request.x) ||
      !read_operand(request.a_text, options.format, "a", request.typed_a)) {
    return kBadInput;
  }
  const Explanation explanation = explain(request);
  const std::string text = options.json ? explanation_json(explanation)
                                        : explanation_text(explanation, TextOptions{.all_digits = options.all_digits,
                                                                                    .terse = options.terse});
  std::fwrite(text.data(), 1, text.size(), stdout);
  return finish_output();
}

// Many additions in a row: the text or JSON of the running sum, or its
// picture against the step.
int repeat(const Options& options) {
  RepeatRequest request;
  // Both numbers exist, because place_operands refuses --repeat without exactly X and A.
  request.x_text = options.numbers[0];
  request.a_text = options.numbers[1];
  request.count = *options.repeat;
  request.flushing = !options.no_ftz;
  if (!read_operand(request.x_text, options.format, "x", request.x) ||
      !read_operand(request.a_text, options.format, "a", request.a)) {
    return kBadInput;
  }
  // With --plot the running sum becomes a picture, and nothing goes to standard output.
  if (options.plot_file) {
    std::string error;
    if (!write_repeat_plot(*options.plot_file, request, error)) {
      complain(error);
      return kBadInput;
    }
    return 0;
  }
  const RepeatExplanation explanation = explain_repeat(request);
  const std::string text =
      options.json ? repeat_json(explanation)
                   : repeat_text(explanation, TextOptions{.all_digits = options.all_digits, .terse = options.terse});
  std::fwrite(text.data(), 1, text.size(), stdout);
  return finish_output();
}

int plot(const Options& options) {
  // The default picture has a linear axis and range 3. --range replaces the range, and --log
  // switches to a log axis with its own range. parse_command_line allows at most one of them to be
  // nonzero.
  PlotRequest request{*options.plot_file, options.numbers, options.format, AxisScale::Linear, 3};
  if (options.plot_range != 0) request.range = options.plot_range;
  if (options.plot_log != 0) {
    request.scale = AxisScale::Log;
    request.range = options.plot_log;
  }
  std::string error;
  std::vector<std::string> warnings;
  const bool written = write_plot(request, error, warnings);
  // Warnings are printed even when the picture is written.
  for (const std::string& warning : warnings) complain("warning: " + warning);
  if (!written) {
    complain(error);
    return kBadInput;
  }
  return 0;
}

}  // namespace

int run_program(const std::vector<std::string>& arguments) {
  // The language is chosen before parsing so that parse errors are already translated.
  choose_language(language_option(arguments));
  Options options;
  std::string error;
  if (!parse_command_line(arguments, options, error)) {
    complain(error);
    std::fputs(tr("Try 'fpsum-explain --help' for more information.\n"), stderr);
    return kBadUsage;
  }
  if (options.help) {
    std::fputs(usage_text().c_str(), stdout);
    return finish_output();
  }
  if (options.version) {
    std::fputs("fpsum-explain (fpsum) " FPSUM_VERSION "\n", stdout);
    return finish_output();
  }
  // The dialogue's mode: start-up setting, then flush-to-zero and
  // denormals-are-zero for single and double unless --no-ftz.
  fpmode::set_startup_mode();
  // The mode is set only after help and version and before any number is read or added, since
  // every later operation runs in it. The batch threads rely on the caller's thread already being
  // in it.
  if (!options.no_ftz) fpmode::enable_flush_and_denormals_are_zero();
  // Dispatch order is batch, repeat, plot, then one experiment. --repeat with --plot takes the
  // repeat path, which draws its own picture.
  if (options.batch) return batch(options);
  if (options.repeat) return repeat(options);
  if (options.plot_file) return plot(options);
  return explain_one(options);
}

}  // namespace fpsum::explain
