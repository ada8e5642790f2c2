// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string_view>

namespace fpsum::runtime {

// Every message the program can issue: MSG(number, severity, text).
// Severity: 0 plain, 1 info, 2 warning, 3 error (traceback, returns),
// 4 severe (traceback, exit processing, process ends with the number).
#define FPSUM_MESSAGES(MSG)                                                              \
  MSG(9, 4, "permission to access file denied, unit %d, file %s")                        \
  MSG(24, 4, "end-of-file during read, unit %d, file %s")                                \
  MSG(28, 4, "CLOSE error, unit %d, file %s")                                            \
  MSG(29, 4, "file not found, unit %d, file %s")                                         \
  MSG(30, 4, "open failure, unit %d, file %s")                                           \
  MSG(38, 4, "error during write, unit %d, file %s")                                     \
  MSG(39, 4, "error during read, unit %d, file %s")                                      \
  MSG(41, 4, "insufficient virtual memory")                                              \
  MSG(43, 4, "file name specification error, unit %d, file %s")                          \
  MSG(47, 4, "write to READONLY file, unit %d, file %s")                                 \
  MSG(59, 4, "list-directed I/O syntax error, unit %d, file %s")                         \
  MSG(64, 4, "input conversion error, unit %d, file %s")                                 \
  MSG(66, 4, "output statement overflows record, unit %d, file %s")                      \
  MSG(98, 4, "cannot allocate memory for the file buffer - out of memory, unit %d, file %s") \
  MSG(157, 4, "Program Exception - access violation")                                    \
  MSG(158, 4, "Program Exception - datatype misalignment")                               \
  MSG(159, 4, "Program Exception - breakpoint")                                          \
  MSG(160, 4, "Program Exception - single step")                                         \
  MSG(161, 4, "Program Exception - array bounds exceeded")                               \
  MSG(162, 4, "Program Exception - denormal floating-point operand")                     \
  MSG(163, 4, "Program Exception - floating stack check")                                \
  MSG(164, 4, "Program Exception - integer divide by zero")                              \
  MSG(165, 4, "Program Exception - integer overflow")                                    \
  MSG(166, 4, "Program Exception - privileged instruction")                              \
  MSG(167, 4, "Program Exception - in page error")                                       \
  MSG(168, 4, "Program Exception - illegal instruction")                                 \
  MSG(169, 4, "Program Exception - noncontinuable exception")                            \
  MSG(170, 4, "Program Exception - stack overflow")                                      \
  MSG(171, 4, "Program Exception - invalid disposition")                                 \
  MSG(172, 4, "Program Exception - exception code = 0x%lx (%ld)")                        \
  MSG(200, 3, "program aborting due to %s event")

// Message numbers by name, for the code that raises them.
namespace msg {
// Each constant must equal a number in FPSUM_MESSAGES, or find_message returns nullptr for it;
// 162, 163, 169 and 171 have entries but no name here.
inline constexpr int kPermissionDenied = 9;
inline constexpr int kEndOfFile = 24;
// Used by run_exit_processing for the first unit whose close fails; the other units are still
// closed before it is reported.
inline constexpr int kCloseError = 28;
inline constexpr int kFileNotFound = 29;
inline constexpr int kOpenFailure = 30;
inline constexpr int kWriteError = 38;
inline constexpr int kReadError = 39;
// Raised by register_for_exit when all 16 unit slots are taken and by initialise when a run-time
// service cannot be set up.
inline constexpr int kNoVirtualMemory = 41;
inline constexpr int kFileNameError = 43;
inline constexpr int kWriteToReadOnly = 47;
inline constexpr int kSyntaxError = 59;
inline constexpr int kConversionError = 64;
inline constexpr int kRecordOverflow = 66;
inline constexpr int kNoBufferMemory = 98;
// SIGSEGV whose faulting address is not near the end of the dialogue thread's stack.
inline constexpr int kAccessViolation = 157;
// SIGBUS with code BUS_ADRALN; any other SIGBUS code gives kInPageError.
inline constexpr int kMisalignment = 158;
inline constexpr int kBreakpoint = 159;
inline constexpr int kSingleStep = 160;
// Taken from SIGFPE with code FPE_FLTSUB, not from a separate signal.
inline constexpr int kArrayBoundsExceeded = 161;
inline constexpr int kIntegerDivideByZero = 164;
inline constexpr int kIntegerOverflow = 165;
inline constexpr int kPrivilegedInstruction = 166;
inline constexpr int kInPageError = 167;
inline constexpr int kIllegalInstruction = 168;
// The handler writes this message from its own fixed text, not from the catalogue, so a change to
// text 170 must also be made in kStackOverflowLine.
inline constexpr int kStackOverflow = 170;
// Its template takes two integer arguments, shown in hexadecimal and in decimal; the handler
// passes the signal number as both. It is also the status of a third nested fault that occurs
// before any message has been recorded.
inline constexpr int kOtherException = 172;
// The only named message of severity 3; its template takes one text argument.
inline constexpr int kConsoleEvent = 200;
}  // namespace msg

// The catalogue is sorted by number; severity selects the prefix through severity_prefix, and text
// is a template for append_formatted.
struct MessageEntry {
  int number;
  int severity;
  std::string_view text;
};

// The catalogue entry for `number`, or nullptr when the program has no such message.
const MessageEntry* find_message(int number);

}  // namespace fpsum::runtime
