// SPDX-License-Identifier: MIT
// Batches of experiments: lines in, one CSV row or JSON line out per line.
#include "explain/batch.hpp"

#include <algorithm>
#include <vector>

#include "dialogue/precision_choice.hpp"
#include "explain/batch_row.hpp"
#include "explain/experiment_run.hpp"
#include "explain/number_argument.hpp"
#include "explain/slice_thread.hpp"
#include "explain/verdict.hpp"
#include "fpkernel/fp_mode.hpp"

namespace fpsum::explain {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view next_token(std::string_view& rest) {
  std::size_t start = 0;
  while (start < rest.size() && is_blank(rest[start])) ++start;
  std::size_t end = start;
  while (end < rest.size() && !is_blank(rest[end])) ++end;
  const std::string_view token = rest.substr(start, end - start);
  rest.remove_prefix(end);
  return token;
}

// Input is read and done in blocks of about this many bytes.
constexpr std::size_t kChunkBytes = std::size_t{1} << 22;

}  // namespace

BatchLine split_batch_line(std::string_view line) {
  BatchLine parsed;
  std::string_view rest = line;
  const std::string_view letter = next_token(rest);
  if (letter.empty() || letter.front() == '#') return parsed;
  parsed.kind = LineKind::Malformed;
  if (letter.size() != 1) {
    parsed.error = "expected a precision letter (S, D, 8 or Q), got '" + std::string(letter) + "'";
    return parsed;
  }
  // The dialogue's own reading of the letter.
  parsed.precision = dialogue::precision_for_letter(letter.front());
  parsed.x = next_token(rest);
  parsed.a = next_token(rest);
  if (parsed.a.empty()) parsed.a = "0";
  const std::string_view extra = next_token(rest);
  if (parsed.x.empty() || (!extra.empty() && extra.front() != '#')) {
    parsed.error = "expected 'P X A'";
    return parsed;
  }
  parsed.kind = LineKind::Experiment;
  return parsed;
}

namespace {

// One line of input with its number.
struct NumberedLine {
  std::string_view text;
  long number = 0;
};

// The rows and the complaints of a run of consecutive lines.
struct SliceOutput {
  std::string rows;
  std::string complaints;
  bool bad = false;
};

// Does the lines of one slice; runs on a worker thread or on the caller's.
void do_lines(const NumberedLine* first, const NumberedLine* last, std::string_view name,
              const BatchOptions& options, SliceOutput& out) {
  const auto complain = [&](long number, const std::string& message) {
    out.complaints += std::string(name) + ":" + std::to_string(number) + ": " + message + "\n";
    out.bad = true;
  };
  std::string error;
  for (const NumberedLine* line = first; line != last; ++line) {
    const BatchLine parsed = split_batch_line(line->text);
    if (parsed.kind == LineKind::Empty) continue;
    if (parsed.kind == LineKind::Malformed) {
      complain(line->number, parsed.error);
      continue;
    }
    RealValue x, a;
    if (!read_number(parsed.x, parsed.precision, x, error)) {
      complain(line->number, "x '" + std::string(parsed.x) + "': " + error);
      continue;
    }
    if (!read_number(parsed.a, parsed.precision, a, error)) {
      complain(line->number, "a '" + std::string(parsed.a) + "': " + error);
      continue;
    }
    const ExperimentResult result = run_experiment(x, a);
    const bool flushing = options.flushing && parsed.precision != Precision::Quad;
    append_row(out.rows, result, judge(result, flushing), options.exact, options.json);
  }
}

// The floating-point mode is per thread: every worker sets the one the
// caller runs in, so that all rows are computed alike.
void set_mode(bool flushing) {
  fpmode::set_startup_mode();
  if (flushing) fpmode::enable_flush_and_denormals_are_zero();
}

// Does `lines` in `jobs` slices at once and writes the slices' rows and
// complaints in input order. Returns false when a line was bad.
bool do_block(const std::vector<NumberedLine>& lines, std::string_view name, const BatchOptions& options,
              std::FILE* output, std::FILE* errors) {
  const std::size_t jobs = std::max<std::size_t>(1, std::min<std::size_t>(options.jobs, lines.size() / 256 + 1));
  std::vector<SliceOutput> slices(jobs);
  std::vector<SliceThread> workers;
  const std::size_t per_slice = (lines.size() + jobs - 1) / jobs;
  for (std::size_t slice = 0; slice < jobs; ++slice) {
    const NumberedLine* first = lines.data() + std::min(lines.size(), slice * per_slice);
    const NumberedLine* last = lines.data() + std::min(lines.size(), (slice + 1) * per_slice);
    if (slice + 1 == jobs) {
      do_lines(first, last, name, options, slices[slice]);  // the last slice on this thread
    } else {
      workers.emplace_back([=, &slices] {
        set_mode(options.flushing);
        do_lines(first, last, name, options, slices[slice]);
      });
    }
  }
  for (SliceThread& worker : workers) worker.join();
  bool good = true;
  for (const SliceOutput& slice : slices) {
    std::fwrite(slice.rows.data(), 1, slice.rows.size(), output);
    std::fputs(slice.complaints.c_str(), errors);
    good = good && !slice.bad;
  }
  return good;
}

}  // namespace

int run_batch(std::FILE* input, std::string_view name, std::FILE* output, std::FILE* errors,
              const BatchOptions& options) {
  bool good = true;
  const std::string header = options.json ? "" : csv_header(options.exact);
  std::fwrite(header.data(), 1, header.size(), output);
  // Blocks of whole lines: what was read, up to its last line feed; the
  // part line after it starts the next block.
  std::string block;
  std::vector<NumberedLine> lines;
  long line_number = 0;
  std::vector<char> chunk(kChunkBytes);
  for (bool at_end = false; !at_end;) {
    const std::size_t count = std::fread(chunk.data(), 1, chunk.size(), input);
    at_end = count < chunk.size();
    block.append(chunk.data(), count);
    const std::size_t complete = at_end ? block.size() : block.rfind('\n') + 1;  // npos + 1 == 0
    lines.clear();
    for (std::size_t start = 0; start < complete;) {
      std::size_t end = block.find('\n', start);
      if (end == std::string::npos || end >= complete) end = complete;
      lines.push_back({std::string_view(block).substr(start, end - start), ++line_number});
      start = end + 1;
    }
    good = do_block(lines, name, options, output, errors) && good;
    block.erase(0, complete);
  }
  if (std::ferror(input)) {
    std::fprintf(errors, "fpsum-explain: %.*s: read error\n", static_cast<int>(name.size()), name.data());
    good = false;
  }
  return good ? 0 : 1;
}

}  // namespace fpsum::explain
