// Placeholder until the exact number fields land: every field overflows.
#include <cstring>

#include "textio/edit_real.hpp"

namespace fpsum::textio {

bool edit_real(const RealValue&, const EditSpec& spec, char* field) {
  std::memset(field, '*', static_cast<std::size_t>(spec.width));
  return true;
}

}  // namespace fpsum::textio
