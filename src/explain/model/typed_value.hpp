// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <type_traits>
#include <variant>

#include "explain/model/format.hpp"
#include "fpkernel/small_binary.hpp"

namespace fpsum::explain {

// The values of the companion's formats as the typed values their
// operations take (float, double, Binary128, Half, BFloat16), and back.
inline Value as_value(float value) { return value_of(value); }
inline Value as_value(double value) { return value_of(value); }
inline Value as_value(const Binary128& value) { return value_of(value); }
inline Value as_value(Half value) { return Value{Format::Half, value.bits}; }
inline Value as_value(BFloat16 value) { return Value{Format::BFloat16, value.bits}; }

// Calls `work` with `value` as the typed value of its format.
template <class Work>
auto with_typed(const Value& value, Work work) {
  switch (value.format) {
    case Format::Half: return work(Half{static_cast<std::uint16_t>(value.bits)});
    case Format::BFloat16: return work(BFloat16{static_cast<std::uint16_t>(value.bits)});
    default: break;
  }
  return std::visit([&](const auto& typed) { return work(typed); }, real_of(value));
}

// The same for two values of one format; `work(x, a)` gets both typed.
template <class Work>
auto with_typed(const Value& x, const Value& a, Work work) {
  return with_typed(x, [&](const auto& typed_x) {
    using T = std::decay_t<decltype(typed_x)>;
    return with_typed(a, [&](const auto& typed_a) {
      if constexpr (std::is_same_v<T, std::decay_t<decltype(typed_a)>>) {
        return work(typed_x, typed_a);
      } else {
        return work(typed_x, typed_x);  // operands of one format only; never reached
      }
    });
  });
}

}  // namespace fpsum::explain
