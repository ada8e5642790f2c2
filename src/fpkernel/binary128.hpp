// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace fpsum {

// An IEEE 754 binary128 value held as its 16 bytes, little-endian:
// `lo` is bytes 0..7 (words w0, w1), `hi` is bytes 8..15 (words w2, w3).
// hi bit 63 is the sign, hi bits 62..48 the biased exponent (bias 16383),
// hi bits 47..0 and all of lo the 112-bit fraction.
struct Binary128 {
  std::uint64_t lo = 0;
  std::uint64_t hi = 0;

  // Builds a value from its four 32-bit words, w3 being the most significant.
  static constexpr Binary128 from_words(std::uint32_t w3, std::uint32_t w2, std::uint32_t w1,
                                        std::uint32_t w0) {
    return Binary128{(std::uint64_t{w1} << 32) | w0, (std::uint64_t{w3} << 32) | w2};
  }
  constexpr std::uint32_t word(int index) const {
    const std::uint64_t half = index >= 2 ? hi : lo;
    return static_cast<std::uint32_t>(index % 2 == 1 ? half >> 32 : half);
  }

  constexpr bool sign() const { return (hi >> 63) != 0; }
  constexpr std::uint32_t biased_exponent() const {
    return static_cast<std::uint32_t>(hi >> 48) & 0x7FFFu;
  }
  constexpr std::uint64_t fraction_high() const { return hi & 0x0000FFFFFFFFFFFFull; }
  constexpr bool is_nan() const {
    return biased_exponent() == 0x7FFF && (fraction_high() | lo) != 0;
  }
  constexpr bool is_infinity() const {
    return biased_exponent() == 0x7FFF && (fraction_high() | lo) == 0;
  }
  constexpr bool is_zero() const { return ((hi << 1) | lo) == 0; }
  // Fraction bit 111 is the quiet bit: clear in a signalling NaN.
  constexpr bool is_signaling_nan() const { return is_nan() && (hi & kQuietBit) == 0; }
  constexpr bool is_quiet_nan() const { return is_nan() && (hi & kQuietBit) != 0; }
  constexpr bool is_subnormal() const { return biased_exponent() == 0 && (fraction_high() | lo) != 0; }
  constexpr bool is_finite() const { return biased_exponent() != 0x7FFF; }

  // The quiet bit (fraction bit 111) within `hi`.
  static constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 47;

  // Identity of the bit patterns (not IEEE equality; see `equal`).
  friend constexpr bool same_bits(const Binary128& a, const Binary128& b) {
    return a.lo == b.lo && a.hi == b.hi;
  }
};

static_assert(sizeof(Binary128) == 16);

namespace b128 {
inline constexpr Binary128 kPositiveZero = Binary128::from_words(0x00000000, 0, 0, 0);
inline constexpr Binary128 kNegativeZero = Binary128::from_words(0x80000000, 0, 0, 0);
inline constexpr Binary128 kOne = Binary128::from_words(0x3FFF0000, 0, 0, 0);
inline constexpr Binary128 kMinusOne = Binary128::from_words(0xBFFF0000, 0, 0, 0);
inline constexpr Binary128 kTwo = Binary128::from_words(0x40000000, 0, 0, 0);
inline constexpr Binary128 kPositiveInfinity = Binary128::from_words(0x7FFF0000, 0, 0, 0);
inline constexpr Binary128 kNegativeInfinity = Binary128::from_words(0xFFFF0000, 0, 0, 0);
// Produced by every invalid operation: sign set, quiet bit set, payload zero.
inline constexpr Binary128 kDefaultNaN = Binary128::from_words(0xFFFF8000, 0, 0, 0);
}  // namespace b128

// Correctly rounded arithmetic in the rounding direction fegetround() reports
// at the time of the call; subnormals are always produced and accepted.
Binary128 add(const Binary128& a, const Binary128& b);
Binary128 subtract(const Binary128& a, const Binary128& b);
Binary128 multiply(const Binary128& a, const Binary128& b);
Binary128 divide(const Binary128& a, const Binary128& b);
// IEEE equality on the bits: 1 when equal, else 0. NaNs are never equal.
int equal(const Binary128& a, const Binary128& b);

}  // namespace fpsum
