// SPDX-License-Identifier: MIT
// From the plot's operands to the file: each x read as the dialogue reads
// it, one span for all of them, the staircases, the picture, the file.
#include "explain/plot_request.hpp"

#include <algorithm>
#include <optional>

#include "explain/file_replace.hpp"
#include "explain/number_argument.hpp"
#include "explain/plot.hpp"

namespace fpsum::explain {
namespace {

std::optional<Precision> precision_named(std::string_view word) {
  std::string lower(word);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "single" || lower == "s") return Precision::Single;
  if (lower == "double" || lower == "d") return Precision::Double;
  if (lower == "quad" || lower == "q") return Precision::Quad;
  return std::nullopt;
}

struct Operand {
  std::string text;
  RealValue x;
  int unit_power = 0;
};

// "P:X" or "X" to the x it names; no number contains a colon.
bool read_operand(const std::string& operand, Precision precision, Operand& out, std::string& error) {
  const std::size_t colon = operand.find(':');
  out.text = operand;
  if (colon != std::string::npos) {
    const auto named = precision_named(std::string_view(operand).substr(0, colon));
    if (!named) {
      error = "'" + operand.substr(0, colon) + "' is not a precision: single, double or quad";
      return false;
    }
    precision = *named;
    out.text = operand.substr(colon + 1);
  }
  std::string reason;
  if (!read_number(out.text, precision, out.x, reason)) {
    error = "x '" + out.text + "': " + reason;
    return false;
  }
  const auto unit = staircase_unit_power(out.x);
  if (!unit) {
    error = "x '" + out.text + "': no picture for an infinite or NaN x";
    return false;
  }
  out.unit_power = *unit;
  return true;
}

}  // namespace

bool write_plot(const PlotRequest& request, std::string& error) {
  std::vector<Operand> operands(request.operands.size());
  for (std::size_t i = 0; i < operands.size(); ++i) {
    if (!read_operand(request.operands[i], request.precision, operands[i], error)) return false;
  }
  const auto [lowest, highest] = std::minmax_element(
      operands.begin(), operands.end(), [](const Operand& a, const Operand& b) { return a.unit_power < b.unit_power; });
  const StaircaseSpan span{request.scale, request.range, lowest->unit_power, highest->unit_power};
  if (span.scale == AxisScale::Log && span.top_power - span.bottom_power > 2 * kMostLogOctaves) {
    error = "the ulps of these x lie more than 2^" + std::to_string(2 * kMostLogOctaves) +
            " apart: draw them in separate pictures";
    return false;
  }
  std::vector<PlotSeries> series;
  for (const Operand& operand : operands) {
    auto staircase = compute_staircase({operand.x, span});
    if (!staircase) {
      error = "x '" + operand.text + "': no picture";
      return false;
    }
    series.push_back({std::move(*staircase), operand.text});
  }
  return replace_file(request.file, plot_svg(series), error);
}

}  // namespace fpsum::explain
