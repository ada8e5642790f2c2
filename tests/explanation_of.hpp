// SPDX-License-Identifier: MIT
// The explanation of one experiment as text, for the companion's tests: in
// the floating-point mode fpsum would run it in, which is reset afterwards.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "explain/model/explanation.hpp"
#include "explain/model/number_argument.hpp"
#include "explain/view/explanation_text.hpp"
#include "mode_scope.hpp"

namespace fpsum::explain {

inline std::string explanation_of(Format format, const std::string& x, const std::string& a, bool flushing,
                                  const TextOptions& options) {
  const ModeScope mode(flushing);
  ExplainRequest request;
  request.x_text = x;
  request.a_text = a;
  request.flushing = flushing;
  std::string error;
  EXPECT_TRUE(read_number(x, format, request.x, error)) << error;
  EXPECT_TRUE(read_number(a, format, request.typed_a, error)) << error;
  return explanation_text(explain(request), options);
}

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace fpsum::explain
