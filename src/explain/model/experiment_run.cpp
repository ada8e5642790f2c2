// SPDX-License-Identifier: MIT
// The experiment's arithmetic, taken from the dialogue's own variant table.
#include "explain/model/experiment_run.hpp"

#include <variant>

#include "dialogue/experiment_variants.hpp"
#include "fpkernel/ulp.hpp"

namespace fpsum::explain {
namespace {

template <class T>
ExperimentResult run_as(const T& x, T a) {
  using V = dialogue::Variant<T>;
  ExperimentResult result;
  result.x = value_of(x);
  result.typed_a = value_of(a);
  result.ulp = value_of(ulp(x));
  result.a_is_ulp = V::is_zero(a);
  if (result.a_is_ulp) a = ulp(x);
  result.a = value_of(a);
  result.sum = value_of(V::sum(x, a));
  result.sum_1 = value_of(V::sum_1(x, a));
  result.x_plus_a = value_of(V::x_plus_a(x, a));
  return result;
}

// Calls `work(x, a)` with both operands as fpsum's typed values.
template <class Work>
auto with_typed(const Value& x, const Value& a, Work work) {
  return std::visit(
      [&](const auto& typed_x) {
        using T = std::decay_t<decltype(typed_x)>;
        return work(typed_x, std::get<T>(real_of(a)));
      },
      real_of(x));
}

}  // namespace

ExperimentResult run_experiment(const Value& x, const Value& typed_a) {
  return with_typed(x, typed_a, [](const auto& typed_x, const auto& a) { return run_as(typed_x, a); });
}

Sums experiment_sums(const Value& x, const Value& a) {
  return with_typed(x, a, [](const auto& typed_x, const auto& typed_a) {
    using V = dialogue::Variant<std::decay_t<decltype(typed_x)>>;
    return Sums{value_of(V::sum(typed_x, typed_a)), value_of(V::sum_1(typed_x, typed_a))};
  });
}

Value add_values(const Value& x, const Value& a) {
  return with_typed(x, a, [](const auto& typed_x, const auto& typed_a) {
    using V = dialogue::Variant<std::decay_t<decltype(typed_x)>>;
    return value_of(V::x_plus_a(typed_x, typed_a));
  });
}

Value fpsum_ulp(const Value& x) {
  return std::visit([](const auto& typed_x) { return value_of(ulp(typed_x)); }, real_of(x));
}

bool compares_equal_to_zero(const Value& a) {
  return std::visit(
      [](const auto& typed_a) { return dialogue::Variant<std::decay_t<decltype(typed_a)>>::is_zero(typed_a); },
      real_of(a));
}

}  // namespace fpsum::explain
