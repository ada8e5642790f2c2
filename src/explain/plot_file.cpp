// SPDX-License-Identifier: MIT
// The picture written to its file, replaced whole.
#include "explain/file_replace.hpp"
#include "explain/plot_request.hpp"
#include "explain/view/repeat_plot.hpp"

namespace fpsum::explain {

bool write_plot(const PlotRequest& request, std::string& error, std::vector<std::string>& warnings) {
  std::string svg;
  return plot_document(request, svg, error, warnings) && replace_file(request.file, svg, error);
}

bool write_repeat_plot(const std::string& file, const RepeatRequest& request, std::string& error) {
  return replace_file(file, repeat_plot_svg(request), error);
}

}  // namespace fpsum::explain
