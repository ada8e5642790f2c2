// SPDX-License-Identifier: MIT
#pragma once

namespace fpsum::fpmode {

// The experiment's binary32/binary64 operations, each rounded once in the
// mode in force (flush-to-zero and denormals-are-zero during the dialogue).
// The compiler may not fold, contract or reorder them.
float add(float a, float b);
double add(double a, double b);
float subtract(float a, float b);
double subtract(double a, double b);
// The processor's comparison a == 0 in the mode in force: true for every
// subnormal while denormals-are-zero is on.
bool compares_equal_to_zero(float a);
bool compares_equal_to_zero(double a);

}  // namespace fpsum::fpmode
