#include "runtime/traceback.hpp"

namespace fpsum::runtime {

void append_traceback(std::string& buffer, std::size_t capacity) {
  static constexpr std::string_view kHeader =
      "Image              PC        Routine            Line        Source             \n";
  if (buffer.size() + kHeader.size() <= capacity) buffer += kHeader;
}

}  // namespace fpsum::runtime
