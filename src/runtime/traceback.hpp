#pragma once

#include <cstddef>
#include <string>

namespace fpsum::runtime {

// Appends the traceback of the calling thread to `buffer`: the header line and
// one line per frame, never letting `buffer` grow beyond `capacity` bytes.
void append_traceback(std::string& buffer, std::size_t capacity);

}  // namespace fpsum::runtime
