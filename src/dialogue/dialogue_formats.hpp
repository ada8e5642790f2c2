// SPDX-License-Identifier: MIT
#pragma once

#include "textio/format.hpp"

namespace fpsum::dialogue::formats {

// The text formats of the dialogue's write statements, compiled once.
inline constexpr textio::Format kText = textio::Format::parse("(A)");
inline constexpr textio::Format kEmptyThenText = textio::Format::parse("(/,A)");
inline constexpr textio::Format kPrompt = textio::Format::parse("(A,$)");
inline constexpr textio::Format kEmptyThenPrompt = textio::Format::parse("(/,A,$)");
inline constexpr textio::Format kTwoEmptyThenPrompt = textio::Format::parse("(/,/,A,$)");
inline constexpr textio::Format kTwoRecords = textio::Format::parse("(A,/,A)");

}  // namespace fpsum::dialogue::formats
