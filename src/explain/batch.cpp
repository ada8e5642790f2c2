// SPDX-License-Identifier: MIT
// Batches of experiments: lines in, one CSV row or JSON line out per line.
#include "explain/batch.hpp"

#include <algorithm>
#include <vector>

#include "dialogue/precision_choice.hpp"
#include "explain/lang/translate.hpp"
#include "explain/model/explanation.hpp"
#include "explain/model/number_argument.hpp"
#include "explain/model/repeat_explanation.hpp"
#include "explain/model/shown_text.hpp"
#include "explain/slice_thread.hpp"
#include "explain/view/batch_row.hpp"
#include "fpkernel/fp_mode.hpp"

namespace fpsum::explain {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The next field of a line: blanks separate fields, except inside a pair
// "(1.5, 2)", which runs to its closing parenthesis. A field that starts
// with '#' starts a comment: it and the rest of the line are no field.
std::string_view next_field(std::string_view& rest) {
  std::size_t start = 0;
  while (start < rest.size() && is_blank(rest[start])) ++start;
  if (start < rest.size() && rest[start] == '#') {
    rest = {};
    return {};
  }
  std::size_t end = start;
  bool in_pair = false;
  for (; end < rest.size(); ++end) {
    const char c = rest[end];
    if (c == '(') in_pair = true;
    if (c == ')') in_pair = false;
    if (is_blank(c) && !in_pair) break;
  }
  const std::string_view field = rest.substr(start, end - start);
  rest.remove_prefix(end);
  return field;
}

// Input is read and done in blocks of about this many bytes.
constexpr std::size_t kChunkBytes = std::size_t{1} << 22;

}  // namespace

// The 16-bit formats' letters, H and B, then the dialogue's own reading of
// its letters (any other letter is single, as there).
Format format_for_letter(char letter) {
  if (letter == 'H' || letter == 'h') return Format::Half;
  if (letter == 'B' || letter == 'b') return Format::BFloat16;
  return format_of(dialogue::precision_for_letter(letter));
}

BatchLine split_batch_line(std::string_view line) {
  BatchLine parsed;
  std::string_view rest = line;
  std::string_view letter = next_field(rest);
  if (letter.empty()) return parsed;
  parsed.kind = LineKind::Malformed;
  if (letter == "repeat") {
    const std::string_view count = next_field(rest);
    std::uint64_t value = 0;
    if (!read_repeat_count(count, value)) {
      parsed.error = fill(tr("repeat {}: a whole number from 1 to {} expected"), quoted_text(count),
                          std::to_string(kMaxRepeatCount));
      return parsed;
    }
    parsed.repeat = value;
    letter = next_field(rest);
  }
  if (letter.size() != 1) {
    parsed.error = fill(tr("expected a precision letter (S, D, 8, Q, H or B), got {}"), quoted_text(letter));
    return parsed;
  }
  parsed.format = format_for_letter(letter.front());
  parsed.x = next_field(rest);
  parsed.a = next_field(rest);
  if (parsed.repeat && parsed.a.empty()) {
    parsed.error = tr("expected 'repeat N P X A'");
    return parsed;
  }
  if (parsed.a.empty()) parsed.a = "0";
  if (parsed.x.empty() || !next_field(rest).empty()) {
    parsed.error = parsed.repeat ? tr("expected 'repeat N P X A'") : tr("expected 'P X A'");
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

// "NAME:LINE: ", the place of a complaint.
std::string place_of(std::string_view name, long line) { return std::string(name) + ":" + std::to_string(line) + ": "; }

// Reads operand `role` of line `line` into `value`; a complaint or a
// warning goes to `out`.
bool read_field(std::string_view text, std::string_view role, Format format, Value& value, std::string_view name,
                long line, SliceOutput& out) {
  std::string error, warning;
  if (!read_operand_number(text, format, value, error, warning)) {
    out.complaints += place_of(name, line) + std::string(role) + " " + quoted_text(text) + ": " + error + "\n";
    out.bad = true;
    return false;
  }
  if (!warning.empty()) out.complaints += place_of(name, line) + fill(tr("warning: {}: {}"), role, warning) + "\n";
  return true;
}

// Does the lines of one slice; runs on a worker thread or on the caller's.
void do_lines(const NumberedLine* first, const NumberedLine* last, std::string_view name,
              const BatchOptions& options, SliceOutput& out) {
  for (const NumberedLine* line = first; line != last; ++line) {
    const BatchLine parsed = split_batch_line(line->text);
    if (parsed.kind == LineKind::Empty) continue;
    if (parsed.kind == LineKind::Malformed) {
      out.complaints += place_of(name, line->number) + parsed.error + "\n";
      out.bad = true;
      continue;
    }
    ExplainRequest request;
    request.x_text = parsed.x;
    request.a_text = parsed.a;
    request.flushing = options.flushing;
    if (!read_field(parsed.x, "x", parsed.format, request.x, name, line->number, out) ||
        !read_field(parsed.a, "a", parsed.format, request.typed_a, name, line->number, out)) {
      continue;
    }
    if (!parsed.repeat) {
      append_row(out.rows, experiment_facts(request), options.row);
      continue;
    }
    RepeatRequest repeat{request.x_text, request.a_text, request.x, request.typed_a, *parsed.repeat, options.flushing};
    const RepeatExplanation running_sum = explain_repeat(repeat);
    append_row(out.rows, experiment_facts(request), options.row, &running_sum);
  }
}

// The floating-point mode is per thread: every worker sets the one the
// caller runs in, so that all rows are computed alike.
void set_mode(bool flushing) {
  fpmode::set_startup_mode();
  if (flushing) fpmode::enable_flush_and_denormals_are_zero();
}

// Does `lines` in `jobs` slices at once and writes the slices' rows and
// complaints in input order, whatever bytes they hold.
void do_block(const std::vector<NumberedLine>& lines, std::string_view name, const BatchOptions& options,
              std::FILE* output, std::FILE* errors, BatchOutcome& outcome) {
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
  for (const SliceOutput& slice : slices) {
    if (std::fwrite(slice.rows.data(), 1, slice.rows.size(), output) != slice.rows.size() || std::ferror(output)) {
      outcome.write_failed = true;
      return;
    }
    std::fwrite(slice.complaints.data(), 1, slice.complaints.size(), errors);
    outcome.bad_lines = outcome.bad_lines || slice.bad;
  }
}

}  // namespace

BatchOutcome run_batch(std::FILE* input, std::string_view name, std::FILE* output, std::FILE* errors,
                       const BatchOptions& options) {
  BatchOutcome outcome;
  // Blocks of whole lines: what was read, up to its last line feed; the
  // part line after it starts the next block. The header goes out once the
  // input has been read from, so that input that cannot be read gives no
  // output at all.
  std::string block;
  std::vector<NumberedLine> lines;
  long line_number = 0;
  bool header_written = false;
  std::vector<char> chunk(kChunkBytes);
  for (bool at_end = false; !at_end && !outcome.write_failed;) {
    const std::size_t count = std::fread(chunk.data(), 1, chunk.size(), input);
    at_end = count < chunk.size();
    if (std::ferror(input)) break;
    if (!header_written) {
      const std::string header = options.row.json ? "" : csv_header(options.row);
      outcome.write_failed = std::fwrite(header.data(), 1, header.size(), output) != header.size();
      header_written = true;
    }
    block.append(chunk.data(), count);
    const std::size_t complete = at_end ? block.size() : block.rfind('\n') + 1;  // npos + 1 == 0
    lines.clear();
    for (std::size_t start = 0; start < complete;) {
      std::size_t end = block.find('\n', start);
      if (end == std::string::npos || end >= complete) end = complete;
      lines.push_back({std::string_view(block).substr(start, end - start), ++line_number});
      start = end + 1;
    }
    if (!outcome.write_failed) do_block(lines, name, options, output, errors, outcome);
    block.erase(0, complete);
  }
  outcome.read_failed = std::ferror(input) != 0;
  return outcome;
}

}  // namespace fpsum::explain
