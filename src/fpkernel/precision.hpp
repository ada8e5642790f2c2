// SPDX-License-Identifier: MIT
#pragma once

namespace fpsum {

// The three IEEE binary formats the experiment can run in.
enum class Precision : unsigned char {
  Single,  // binary32, p = 24
  Double,  // binary64, p = 53
  Quad,    // Binary128, p = 113
};

}  // namespace fpsum
