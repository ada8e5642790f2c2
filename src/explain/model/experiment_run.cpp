// SPDX-License-Identifier: MIT
// The experiment's arithmetic: the dialogue's own variant table for fpsum's
// formats, the software operations of the 16-bit ones, which fpsum lacks.
#include "explain/model/experiment_run.hpp"

#include "dialogue/experiment_variants.hpp"
#include "explain/model/typed_value.hpp"
#include "fpkernel/small_binary.hpp"
#include "fpkernel/ulp.hpp"

namespace fpsum::explain {
namespace {

// The 16-bit formats in the shape of the dialogue's variants, with the quad
// experiment's rules: every operation rounded once, gradual underflow.
template <class T>
struct SoftwareVariant {
  // The three operations follow fpsum's order. sum rounds x + a and then subtracts x, while sum_1
  // rounds x - x and then adds a; each operation rounds on its own.
  static bool is_zero(T a) { return compares_equal_to_zero(a); }
  static T sum(T x, T a) { return subtract(add(x, a), x); }
  static T sum_1(T x, T a) { return add(subtract(x, x), a); }
  static T x_plus_a(T x, T a) { return add(x, a); }
};

// Half and BFloat16 use the software variant above, and every other format uses the dialogue's own
// Variant<T>.
template <class T>
struct ArithmeticOf {
  using type = dialogue::Variant<T>;
};
template <>
struct ArithmeticOf<Half> {
  using type = SoftwareVariant<Half>;
};
template <>
struct ArithmeticOf<BFloat16> {
  using type = SoftwareVariant<BFloat16>;
};
template <class T>
using Arithmetic = typename ArithmeticOf<T>::type;

// ulp(x) and the typed a are recorded before a is replaced. When a compares equal to zero in this
// format, all three computations use ulp(x) in its place, and a_is_ulp records that the
// replacement happened.
template <class T>
ExperimentResult run_as(const T& x, T a) {
  using V = Arithmetic<T>;
  ExperimentResult result;
  result.x = as_value(x);
  result.typed_a = as_value(a);
  result.ulp = as_value(ulp(x));
  result.a_is_ulp = V::is_zero(a);
  if (result.a_is_ulp) a = ulp(x);
  result.a = as_value(a);
  result.sum = as_value(V::sum(x, a));
  result.sum_1 = as_value(V::sum_1(x, a));
  result.x_plus_a = as_value(V::x_plus_a(x, a));
  return result;
}

}  // namespace

ExperimentResult run_experiment(const Value& x, const Value& typed_a) {
  // The generic lambda is instantiated for each typed format with_typed hands it, so run_as runs
  // with that format's arithmetic.
  return with_typed(x, typed_a, [](const auto& typed_x, const auto& a) { return run_as(typed_x, a); });
}

// Unlike run_experiment, a is used as given even when it compares equal to zero.
Sums experiment_sums(const Value& x, const Value& a) {
  return with_typed(x, a, [](const auto& typed_x, const auto& typed_a) {
    using V = Arithmetic<std::decay_t<decltype(typed_x)>>;
    return Sums{as_value(V::sum(typed_x, typed_a)), as_value(V::sum_1(typed_x, typed_a))};
  });
}

Value add_values(const Value& x, const Value& a) {
  return with_typed(x, a, [](const auto& typed_x, const auto& typed_a) {
    using V = Arithmetic<std::decay_t<decltype(typed_x)>>;
    return as_value(V::x_plus_a(typed_x, typed_a));
  });
}

Value fpsum_ulp(const Value& x) {
  return with_typed(x, [](const auto& typed_x) { return as_value(ulp(typed_x)); });
}

bool compares_equal_to_zero(const Value& a) {
  return with_typed(a, [](const auto& typed_a) { return Arithmetic<std::decay_t<decltype(typed_a)>>::is_zero(typed_a); });
}

}  // namespace fpsum::explain
