// SPDX-License-Identifier: MIT
// The experiment's arithmetic, taken from the dialogue's own variant table.
#include "explain/experiment_run.hpp"

#include <variant>

#include "dialogue/experiment_variants.hpp"
#include "fpkernel/ulp.hpp"

namespace fpsum::explain {
namespace {

// A zero a, as V::is_zero decides, is replaced by ulp(x) before any sum, and a_is_ulp records
// this. ulp is stored on its own so it is shown even when a was given. The three sums then run in
// the dialogue's order.
template <class T>
ExperimentResult run_as(const T& x, T a) {
  using V = dialogue::Variant<T>;
  ExperimentResult result;
  result.x = x;
  const T shown_ulp = ulp(x);
  result.ulp = shown_ulp;
  result.a_is_ulp = V::is_zero(a);
  if (result.a_is_ulp) a = ulp(x);
  result.a = a;
  result.sum = V::sum(x, a);
  result.sum_1 = V::sum_1(x, a);
  result.x_plus_a = V::x_plus_a(x, a);
  return result;
}

}  // namespace

ExperimentResult run_experiment(const RealValue& x, const RealValue& typed_a) {
  return std::visit(
      [&typed_a](const auto& typed_x) {
        using T = std::decay_t<decltype(typed_x)>;
        // std::get<T> throws std::bad_variant_access when a holds a different precision from x, so
        // both must be read in one format.
        return run_as<T>(typed_x, std::get<T>(typed_a));
      },
      x);
}

Sums experiment_sums(const RealValue& x, const RealValue& a) {
  return std::visit(
      [&a](const auto& typed_x) {
        using T = std::decay_t<decltype(typed_x)>;
        using V = dialogue::Variant<T>;
        const T& typed_a = std::get<T>(a);
        // Unlike run_as, a zero a stays zero here.
        return Sums{V::sum(typed_x, typed_a), V::sum_1(typed_x, typed_a)};
      },
      x);
}

}  // namespace fpsum::explain
