// SPDX-License-Identifier: MIT
// Shared pieces of the fuzz targets: reading the fuzzer's bytes, running the
// product under the dialogue's floating-point mode, the libquadmath oracle
// and stopping with a readable message on the first wrong result.
#pragma once

#include <cfenv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fpkernel/binary128.hpp"
#include "fpkernel/fp_mode.hpp"

// libquadmath, declared here because clang does not see GCC's quadmath.h.
extern "C" __float128 strtoflt128(const char* text, char** end);
extern "C" int quadmath_snprintf(char* text, std::size_t size, const char* format, ...);

namespace fpsum::fuzz {

// Takes fixed-size pieces from the front of the fuzzer's input; past its end
// every piece reads as zero bytes.
class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t byte() { return size_ > 0 ? (--size_, *data_++) : 0; }
  template <class T>
  T take() {
    T value{};
    const std::size_t count = size_ < sizeof value ? size_ : sizeof value;
    std::memcpy(&value, data_, count);
    data_ += count;
    size_ -= count;
    return value;
  }
  std::string_view rest() const { return {reinterpret_cast<const char*>(data_), size_}; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

// The floating-point environment of the running dialogue (start-up mode,
// then flush-to-zero and denormals-are-zero) for the lifetime of the guard;
// the oracles run outside it, in the C library's default environment.
class DialogueFpMode {
 public:
  DialogueFpMode() {
    std::fegetenv(&saved_);
    fpmode::set_startup_mode();
    fpmode::enable_flush_and_denormals_are_zero();
  }
  ~DialogueFpMode() { std::fesetenv(&saved_); }
  DialogueFpMode(const DialogueFpMode&) = delete;
  DialogueFpMode& operator=(const DialogueFpMode&) = delete;

 private:
  std::fenv_t saved_;
};

inline Binary128 to_binary128(__float128 value) {
  Binary128 bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}
inline __float128 to_float128(const Binary128& bits) {
  __float128 value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The 32 hexadecimal digits of a binary128 pattern, highest first.
inline std::string hex(const Binary128& value) {
  char text[33];
  std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(value.hi),
                static_cast<unsigned long long>(value.lo));
  return text;
}

// Ends the run as a crash the fuzzer records, after the message.
[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}
inline void check(bool condition, const char* what) {
  if (!condition) fail(what);
}

}  // namespace fpsum::fuzz
