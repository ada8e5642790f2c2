// SPDX-License-Identifier: MIT
// Binary128 add, subtract, multiply and divide against GCC's __float128
// (libgcc's soft-fp), rounding to nearest: the same bits for every result,
// any NaN for a NaN result. Input: two 16-byte operands, then an operation.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fpkernel/binary128.hpp"
#include "fuzz_support.hpp"

namespace fpsum::fuzz {
namespace {

enum class Operation : std::uint8_t { Add, Subtract, Multiply, Divide };

__float128 oracle(Operation operation, __float128 a, __float128 b) {
  switch (operation) {
    case Operation::Add: return a + b;
    case Operation::Subtract: return a - b;
    case Operation::Multiply: return a * b;
    case Operation::Divide: break;
  }
  return a / b;
}

Binary128 product(Operation operation, const Binary128& a, const Binary128& b) {
  const DialogueFpMode mode;
  switch (operation) {
    case Operation::Add: return add(a, b);
    case Operation::Subtract: return subtract(a, b);
    case Operation::Multiply: return multiply(a, b);
    case Operation::Divide: break;
  }
  return divide(a, b);
}

void compare(Operation operation, const Binary128& a, const Binary128& b) {
  const Binary128 expected = to_binary128(oracle(operation, to_float128(a), to_float128(b)));
  const Binary128 actual = product(operation, a, b);
  const bool same = expected.is_nan() ? actual.is_nan() : same_bits(expected, actual);
  if (same) return;
  std::fprintf(stderr, "operation %d on %s and %s:\n  expected %s\n  actual   %s\n", static_cast<int>(operation),
               hex(a).c_str(), hex(b).c_str(), hex(expected).c_str(), hex(actual).c_str());
  fail("Binary128 result differs from __float128");
}

void test_one_input(ByteReader input) {
  const Binary128 a{input.take<std::uint64_t>(), input.take<std::uint64_t>()};
  const Binary128 b{input.take<std::uint64_t>(), input.take<std::uint64_t>()};
  compare(static_cast<Operation>(input.byte() % 4), a, b);
}

}  // namespace
}  // namespace fpsum::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fpsum::fuzz::test_one_input({data, size});
  return 0;
}
