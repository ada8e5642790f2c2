// SPDX-License-Identifier: MIT
#pragma once

namespace fpsum::decimal {

// Exact division by an odd d in unsigned arithmetic modulo 2^N (N the width
// of U): x is a multiple of d exactly when x * d^-1 mod 2^N <= (2^N - 1) / d,
// and the product is then x / d. One multiplication instead of a division.
template <typename U>
struct OddDivisor {
  U inverse;
  U limit;

  // True when d divides x; `quotient` then receives x / d.
  constexpr bool divides(U x, U& quotient) const {
    quotient = x * inverse;
    return quotient <= limit;
  }
};

template <typename U>
constexpr OddDivisor<U> odd_divisor(U odd) {
  U inverse = odd;  // right to 3 bits; each Newton step doubles that
  for (int step = 0; step < 7; ++step) inverse *= 2 - odd * inverse;
  return {inverse, static_cast<U>(~U{0} / odd)};
}

}  // namespace fpsum::decimal
