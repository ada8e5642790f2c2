// SPDX-License-Identifier: MIT
// From the plot's operands to the file: each x read as the dialogue reads
// it, one span for all of them, the staircases, the picture, the file.
#include "explain/plot_request.hpp"

#include <algorithm>
#include <optional>

#include "explain/lang/translate.hpp"
#include "explain/model/number_argument.hpp"
#include "explain/model/shown_text.hpp"
#include "explain/view/plot.hpp"

namespace fpsum::explain {
namespace {

// Maps the word before an operand's colon to a format, in any letter case, by its full name or
// short form ("bf16" or "b" for bfloat16). Each character goes through unsigned char before
// tolower so that bytes above 127 are valid arguments. Any other word gives nullopt, which
// read_operand reports as an error.
std::optional<Format> precision_named(std::string_view word) {
  std::string lower(word);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "single" || lower == "s") return Format::Single;
  if (lower == "double" || lower == "d") return Format::Double;
  if (lower == "quad" || lower == "q") return Format::Quad;
  if (lower == "half" || lower == "h") return Format::Half;
  if (lower == "bfloat16" || lower == "bf16" || lower == "b") return Format::BFloat16;
  return std::nullopt;
}

// One operand as read: `text` is the number without its precision prefix and also labels the
// series, and `unit_power` comes from staircase_unit_power and sets the span shared by all
// operands.
struct Operand {
  std::string text;
  Value x;
  int unit_power = 0;
};

// "P:X" or "X" to the x it names; no number contains a colon. A number cut
// by a decimal comma adds its warning to `warnings`.
bool read_operand(const std::string& operand, Format format, Operand& out, std::string& error,
                  std::vector<std::string>& warnings) {
  // The first colon splits the precision word from the number: "d:1e16" reads "1e16" as a double.
  const std::size_t colon = operand.find(':');
  out.text = operand;
  if (colon != std::string::npos) {
    const auto named = precision_named(std::string_view(operand).substr(0, colon));
    if (!named) {
      error = fill(tr("'{}' is not a precision: single, double, quad, half or bfloat16"), operand.substr(0, colon));
      return false;
    }
    // `format` is a by-value copy, so a prefix changes the precision of this operand only;
    // operands without a prefix keep request.format.
    format = *named;
    out.text = operand.substr(colon + 1);
  }
  std::string reason, warning;
  if (!read_operand_number(out.text, format, out.x, reason, warning)) {
    error = fill(tr("x {}: {}"), quoted_text(out.text), reason);
    return false;
  }
  // A number that is only partly read still counts: its warning is kept with an "x: " prefix and
  // reading goes on.
  if (!warning.empty()) warnings.push_back(fill(tr("x: {}"), warning));
  // staircase_unit_power gives no value for an infinite or NaN x, and that operand is refused
  // here, before any staircase is computed.
  const auto unit = staircase_unit_power(out.x);
  if (!unit) {
    error = fill(tr("x {}: no picture for an infinite or NaN x"), quoted_text(out.text));
    return false;
  }
  out.unit_power = *unit;
  return true;
}

}  // namespace

bool plot_document(const PlotRequest& request, std::string& svg, std::string& error,
                   std::vector<std::string>& warnings) {
  // The first operand that fails ends the picture with its error; warnings from earlier operands
  // stay in `warnings`.
  std::vector<Operand> operands(request.operands.size());
  for (std::size_t i = 0; i < operands.size(); ++i) {
    if (!read_operand(request.operands[i], request.format, operands[i], error, warnings)) return false;
  }
  // The smallest and largest unit_power among the operands bound one span, so every staircase is
  // drawn on the same axes.
  const auto [lowest, highest] = std::minmax_element(
      operands.begin(), operands.end(), [](const Operand& a, const Operand& b) { return a.unit_power < b.unit_power; });
  const StaircaseSpan span{request.scale, request.range, lowest->unit_power, highest->unit_power};
  // Only a logarithmic axis limits how far apart the operands' ulps may lie; a linear axis takes
  // any spread.
  if (span.scale == AxisScale::Log && span.top_power - span.bottom_power > 2 * kMostLogOctaves) {
    error = fill(tr("the ulps of these x lie more than 2^{} apart: draw them in separate pictures"),
                 std::to_string(2 * kMostLogOctaves));
    return false;
  }
  std::vector<PlotSeries> series;
  for (const Operand& operand : operands) {
    // Each staircase is computed over the shared span rather than its own, and one that has no
    // picture ends the whole document.
    auto staircase = compute_staircase({operand.x, span});
    if (!staircase) {
      error = fill(tr("x {}: no picture"), quoted_text(operand.text));
      return false;
    }
    series.push_back({std::move(*staircase), operand.text});
  }
  // `svg` is assigned only here, so on any failure the caller's string is left unchanged.
  svg = plot_svg(series);
  return true;
}

}  // namespace fpsum::explain
