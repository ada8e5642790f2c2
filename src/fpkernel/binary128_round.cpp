// SPDX-License-Identifier: MIT
#include "fpkernel/binary128_kernel.hpp"

namespace fpsum::b128kernel {

Binary128 round_and_pack_outside_range(bool negative, std::int32_t exp, u128 sig, std::uint64_t extra) {
  if (exp > 0) return overflow_result(negative, rounding_direction());
  // Below the normal range: denormalise, then round as a subnormal.
  const auto places = static_cast<std::uint32_t>(exp < -200 ? 200 : -exp);
  const wide::Extended shifted = shift_right_capped(sig, extra, places);
  return round_and_pack(negative, 0, shifted.sig, shifted.extra);
}

}  // namespace fpsum::b128kernel
