#include "explain/plot.hpp"

namespace fpsum::explain {

bool write_plot(const std::string& path, const RealValue& x, std::string& error) {
  (void)x;
  error = path + ": the picture is not drawn yet";
  return false;
}

}  // namespace fpsum::explain
