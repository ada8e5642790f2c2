// SPDX-License-Identifier: MIT
// The companion's work from its arguments to its exit status. Errors are
// reported here, in the Unix way, never through the dialogue's diagnostics.
#include "explain/explain_program.hpp"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "explain/batch.hpp"
#include "explain/command_line.hpp"
#include "explain/explanation.hpp"
#include "explain/number_argument.hpp"
#include "explain/plot_request.hpp"
#include "fpkernel/fp_mode.hpp"

namespace fpsum::explain {
namespace {

constexpr int kBadInput = 1;
constexpr int kBadUsage = 2;

void complain(const std::string& message) { std::fprintf(stderr, "fpsum-explain: %s\n", message.c_str()); }

int finish_output() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    complain("write error on standard output");
    return kBadInput;
  }
  return 0;
}

// The threads of a batch: as asked, else one per processor, at most 8.
unsigned batch_jobs(unsigned asked) {
  if (asked != 0) return asked;
  return std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
}

int batch(const Options& options) {
  const bool from_stdin = options.batch_file == "-";
  std::FILE* input = from_stdin ? stdin : std::fopen(options.batch_file.c_str(), "r");
  if (input == nullptr) {
    complain(options.batch_file + ": cannot open");
    return kBadInput;
  }
  const BatchOptions batch_options{
      .flushing = !options.no_ftz, .exact = options.exact, .json = options.json, .jobs = batch_jobs(options.jobs)};
  const int status = run_batch(input, options.batch_file, stdout, stderr, batch_options);
  if (!from_stdin) std::fclose(input);
  const int output_status = finish_output();
  return status != 0 ? status : output_status;
}

bool read_operand(const std::string& text, Precision precision, std::string_view role, RealValue& value) {
  std::string error;
  if (read_number(text, precision, value, error)) return true;
  complain(std::string(role) + " '" + text + "': " + error);
  return false;
}

int explain_one(const Options& options) {
  ExplainRequest request;
  request.x_text = options.numbers[0];
  request.a_text = options.numbers.size() > 1 ? options.numbers[1] : "0";
  request.flushing = !options.no_ftz;
  request.all_digits = options.all_digits;
  if (!read_operand(request.x_text, options.precision, "x", request.x) ||
      !read_operand(request.a_text, options.precision, "a", request.typed_a)) {
    return kBadInput;
  }
  const std::string text = explanation_text(request);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return finish_output();
}

int plot(const Options& options) {
  PlotRequest request{*options.plot_file, options.numbers, options.precision, AxisScale::Linear, 3};
  if (options.plot_range != 0) request.range = options.plot_range;
  if (options.plot_log != 0) {
    request.scale = AxisScale::Log;
    request.range = options.plot_log;
  }
  std::string error;
  if (!write_plot(request, error)) {
    complain(error);
    return kBadInput;
  }
  return 0;
}

}  // namespace

int run_program(const std::vector<std::string>& arguments) {
  Options options;
  std::string error;
  if (!parse_command_line(arguments, options, error)) {
    complain(error);
    std::fprintf(stderr, "Try 'fpsum-explain --help' for more information.\n");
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
  if (!options.no_ftz) fpmode::enable_flush_and_denormals_are_zero();
  if (options.batch) return batch(options);
  if (options.plot_file) return plot(options);
  return explain_one(options);
}

}  // namespace fpsum::explain
