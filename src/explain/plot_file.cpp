// SPDX-License-Identifier: MIT
// The picture written to its file, replaced whole.
#include "explain/file_replace.hpp"
#include "explain/plot_request.hpp"

namespace fpsum::explain {

bool write_plot(const PlotRequest& request, std::string& error, std::vector<std::string>& warnings) {
  std::string svg;
  return plot_document(request, svg, error, warnings) && replace_file(request.file, svg, error);
}

}  // namespace fpsum::explain
