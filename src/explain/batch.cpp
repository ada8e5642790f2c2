// Batches of experiments: lines in, one CSV row or JSON line out per line.
#include "explain/batch.hpp"

#include <cstdlib>

#include "dialogue/precision_choice.hpp"
#include "explain/batch_row.hpp"
#include "explain/experiment_run.hpp"
#include "explain/number_argument.hpp"
#include "explain/verdict.hpp"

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

constexpr std::size_t kFlushBytes = 1 << 16;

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

int run_batch(std::FILE* input, std::string_view name, std::FILE* output, std::FILE* errors,
              const BatchOptions& options) {
  int status = 0;
  std::string out = options.json ? "" : csv_header(options.exact);
  char* buffer = nullptr;
  std::size_t capacity = 0;
  long line_number = 0;
  const auto complain = [&](const std::string& message) {
    std::fprintf(errors, "%.*s:%ld: %s\n", static_cast<int>(name.size()), name.data(), line_number, message.c_str());
    status = 1;
  };
  for (ssize_t length; (length = getline(&buffer, &capacity, input)) >= 0;) {
    ++line_number;
    const BatchLine line = split_batch_line({buffer, static_cast<std::size_t>(length)});
    if (line.kind == LineKind::Empty) continue;
    if (line.kind == LineKind::Malformed) {
      complain(line.error);
      continue;
    }
    RealValue x, a;
    std::string error;
    if (!read_number(line.x, line.precision, x, error)) {
      complain("x '" + std::string(line.x) + "': " + error);
      continue;
    }
    if (!read_number(line.a, line.precision, a, error)) {
      complain("a '" + std::string(line.a) + "': " + error);
      continue;
    }
    const ExperimentResult result = run_experiment(x, a);
    const bool flushing = options.flushing && line.precision != Precision::Quad;
    append_row(out, result, judge(result, flushing), options.exact, options.json);
    if (out.size() >= kFlushBytes) {
      std::fwrite(out.data(), 1, out.size(), output);
      out.clear();
    }
  }
  std::free(buffer);
  std::fwrite(out.data(), 1, out.size(), output);
  if (std::ferror(input)) {
    std::fprintf(errors, "fpsum-explain: %.*s: read error\n", static_cast<int>(name.size()), name.data());
    status = 1;
  }
  return status;
}

}  // namespace fpsum::explain
