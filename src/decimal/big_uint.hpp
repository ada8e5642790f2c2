// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>

namespace fpsum::decimal {

// An unsigned integer of at most `Limbs` 64-bit limbs, least significant limb
// first, kept on the stack: the exact arithmetic behind decimal conversion in
// both directions. Callers size `Limbs` so that no result can exceed it; the
// operations assert that bound instead of growing.
template <std::size_t Limbs>
class BigUint {
 public:
  using u64 = std::uint64_t;
  using u128 = unsigned __int128;

  constexpr BigUint() = default;
  constexpr explicit BigUint(u64 value) {
    if (value != 0) {
      limb_[0] = value;
      size_ = 1;
    }
  }
  static constexpr BigUint from_u128(u128 value) {
    BigUint result(static_cast<u64>(value));
    const u64 high = static_cast<u64>(value >> 64);
    if (high != 0) {
      result.limb_[1] = high;
      result.size_ = 2;
    }
    return result;
  }

  static constexpr std::size_t capacity() { return Limbs; }
  constexpr std::size_t size() const { return size_; }
  constexpr u64 limb(std::size_t index) const { return index < size_ ? limb_[index] : 0; }
  constexpr bool is_zero() const { return size_ == 0; }
  constexpr std::size_t bit_length() const {
    return size_ == 0 ? 0 : 64 * size_ - static_cast<std::size_t>(std::countl_zero(limb_[size_ - 1]));
  }

  // *this = *this * factor + addend
  constexpr void multiply_add(u64 factor, u64 addend) {
    u64 carry = addend;
    for (std::size_t i = 0; i < size_; ++i) {
      const u128 product = static_cast<u128>(limb_[i]) * factor + carry;
      limb_[i] = static_cast<u64>(product);
      carry = static_cast<u64>(product >> 64);
    }
    push_carry(carry);
    trim();  // a zero factor leaves zero limbs behind
  }
  constexpr void multiply_small(u64 factor) { multiply_add(factor, 0); }
  constexpr void add_small(u64 addend) { multiply_add(1, addend); }

  // *this *= 5^exponent, in steps of 5^27, the largest power of five in 64 bits.
  constexpr void multiply_pow5(unsigned exponent) {
    constexpr u64 kFivePow27 = 7450580596923828125ull;
    for (; exponent >= 27; exponent -= 27) multiply_small(kFivePow27);
    u64 rest = 1;
    for (; exponent > 0; --exponent) rest *= 5;
    if (rest != 1) multiply_small(rest);
  }
  constexpr void multiply_pow10(unsigned exponent) {
    multiply_pow5(exponent);
    shift_left(exponent);
  }

  constexpr void shift_left(std::size_t bits) {
    if (size_ == 0 || bits == 0) return;
    const std::size_t limb_shift = bits / 64;
    const unsigned bit_shift = static_cast<unsigned>(bits % 64);
    assert(size_ + limb_shift + (bit_shift != 0) <= Limbs);
    if (bit_shift != 0) {
      u64 carry = 0;
      for (std::size_t i = 0; i < size_; ++i) {
        const u64 value = limb_[i];
        limb_[i] = (value << bit_shift) | carry;
        carry = value >> (64 - bit_shift);
      }
      push_carry(carry);
    }
    if (limb_shift != 0) {
      for (std::size_t i = size_; i-- > 0;) limb_[i + limb_shift] = limb_[i];
      for (std::size_t i = 0; i < limb_shift; ++i) limb_[i] = 0;
      size_ += limb_shift;
    }
  }

  // *this /= divisor; returns the remainder. divisor must not be 0.
  constexpr u64 divide_small(u64 divisor) {
    u64 remainder = 0;
    for (std::size_t i = size_; i-- > 0;) {
      const u128 dividend = (static_cast<u128>(remainder) << 64) | limb_[i];
      limb_[i] = static_cast<u64>(dividend / divisor);
      remainder = static_cast<u64>(dividend % divisor);
    }
    trim();
    return remainder;
  }

  constexpr void add(const BigUint& other) {
    const std::size_t longest = size_ > other.size_ ? size_ : other.size_;
    u64 carry = 0;
    for (std::size_t i = 0; i < longest; ++i) {
      const u128 sum = static_cast<u128>(limb(i)) + other.limb(i) + carry;
      limb_[i] = static_cast<u64>(sum);
      carry = static_cast<u64>(sum >> 64);
    }
    size_ = longest;
    push_carry(carry);
  }

  // *this -= other; requires *this >= other.
  constexpr void subtract(const BigUint& other) {
    u64 borrow = 0;
    for (std::size_t i = 0; i < size_; ++i) {
      const u128 taken = static_cast<u128>(other.limb(i)) + borrow;
      const u64 value = limb_[i];
      limb_[i] = value - static_cast<u64>(taken);
      borrow = static_cast<u128>(value) < taken ? 1 : 0;
    }
    assert(borrow == 0);
    trim();
  }

  // -1, 0 or 1 as a is less than, equal to or greater than b.
  friend constexpr int compare(const BigUint& a, const BigUint& b) {
    if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
    for (std::size_t i = a.size_; i-- > 0;) {
      if (a.limb_[i] != b.limb_[i]) return a.limb_[i] < b.limb_[i] ? -1 : 1;
    }
    return 0;
  }

 private:
  constexpr void push_carry(u64 carry) {
    if (carry != 0) {
      assert(size_ < Limbs);
      limb_[size_++] = carry;
    }
  }
  constexpr void trim() {
    while (size_ > 0 && limb_[size_ - 1] == 0) --size_;
  }

  std::array<u64, Limbs> limb_{};
  std::size_t size_ = 0;
};

}  // namespace fpsum::decimal
