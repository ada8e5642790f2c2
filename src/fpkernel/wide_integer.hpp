#pragma once

// 128-bit and 256-bit unsigned helpers for the binary128 kernel. Everything is
// built on `unsigned __int128` so that the compiler can use the processor's
// 64x64->128 multiply and add-with-carry.

#include <bit>
#include <cstdint>

namespace fpsum::wide {

using u128 = unsigned __int128;

constexpr u128 make_u128(std::uint64_t high, std::uint64_t low) {
  return (u128{high} << 64) | low;
}
constexpr std::uint64_t high_half(u128 x) { return static_cast<std::uint64_t>(x >> 64); }
constexpr std::uint64_t low_half(u128 x) { return static_cast<std::uint64_t>(x); }

// Leading zero bits of x; 128 for zero.
constexpr int count_leading_zeros(u128 x) {
  const std::uint64_t high = high_half(x);
  return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(low_half(x));
}

// A significand followed by 64 more bits below its last place: `extra` bit 63
// is worth half a unit of `sig`, and bit 0 is "sticky": it is set whenever any
// nonzero bit lies further down, so a nonzero tail is never mistaken for zero
// and never for exactly half.
struct Extended {
  u128 sig;
  std::uint64_t extra;
};

// Shifts the 192-bit value sig:extra right by `count` places, jamming every bit
// that falls off the bottom into bit 0 of the new extra.
constexpr Extended shift_right_extended(u128 sig, std::uint64_t extra, std::uint32_t count) {
  if (count == 0) return {sig, extra};
  if (count < 64) {
    const bool lost = (extra << (64 - count)) != 0;
    return {sig >> count, (low_half(sig) << (64 - count)) | (extra >> count) | lost};
  }
  const bool extra_lost = extra != 0;
  if (count == 64) return {sig >> 64, low_half(sig) | extra_lost};
  if (count < 192) {
    const std::uint32_t below = count - 64;  // 1..127 bits of sig also fall off
    const bool sig_lost = (sig << (128 - below)) != 0;
    return {count < 128 ? sig >> count : 0, low_half(sig >> below) | sig_lost | extra_lost};
  }
  return {0, std::uint64_t{(sig != 0) || extra_lost}};
}

// Shifts sig:extra right by one place (jamming).
constexpr Extended halve_extended(u128 sig, std::uint64_t extra) {
  return {sig >> 1, (low_half(sig) << 63) | (extra >> 1) | (extra & 1)};
}

// The full 256-bit product of two 128-bit values.
struct U256 {
  u128 high;
  u128 low;
};

constexpr U256 multiply_full(u128 a, u128 b) {
  const std::uint64_t a0 = low_half(a), a1 = high_half(a);
  const std::uint64_t b0 = low_half(b), b1 = high_half(b);
  const u128 p00 = u128{a0} * b0;
  const u128 p01 = u128{a0} * b1;
  const u128 p10 = u128{a1} * b0;
  const u128 p11 = u128{a1} * b1;
  // Below 3 * 2^64: the three middle contributions cannot overflow 128 bits.
  const u128 middle = u128{high_half(p00)} + low_half(p01) + low_half(p10);
  return {p11 + high_half(p01) + high_half(p10) + high_half(middle),
          make_u128(low_half(middle), low_half(p00))};
}

// floor((high:low) / divisor) and the remainder; requires high < divisor so
// that the quotient fits in 64 bits. On x86-64 this is the one-instruction
// 128-by-64 divide; the compiler's own 128-bit division is a library call
// that cannot assume the quotient fits.
inline std::uint64_t divide_128_by_64(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                      std::uint64_t& remainder) {
#if defined(__x86_64__)
  std::uint64_t quotient;
  asm("divq %[divisor]" : "=a"(quotient), "=d"(remainder) : "a"(low), "d"(high), [divisor] "rm"(divisor));
  return quotient;
#else
  const u128 dividend = make_u128(high, low);
  const auto quotient = static_cast<std::uint64_t>(dividend / divisor);
  remainder = low - quotient * divisor;  // exact modulo 2^64, and below 2^64
  return quotient;
#endif
}

}  // namespace fpsum::wide
