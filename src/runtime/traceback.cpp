// SPDX-License-Identifier: MIT
#include "runtime/traceback.hpp"

#include <unwind.h>

#include "runtime/image_map.hpp"

namespace fpsum::runtime {
namespace {

// A corrupt stack may loop; no real traceback of this program is this deep.
constexpr int kMaxFrames = 4096;

// This state is shared between append_traceback and on_frame, and reaches on_frame through the
// unwinder's void* argument.
struct Walk {
  TextBuffer* out;
  int frames = 0;
  bool stopped_by_us = false;  // the buffer filled up, or the walk ended normally
};

_Unwind_Reason_Code on_frame(_Unwind_Context* context, void* argument) {
  Walk& walk = *static_cast<Walk*>(argument);
  int before_instruction = 0;
  const std::uintptr_t address = _Unwind_GetIPInfo(context, &before_instruction);
  // The full check comes before any line is written, and the frame count bounds a stack that
  // loops.
  if (address == 0 || walk.out->full() || ++walk.frames > kMaxFrames) {
    walk.stopped_by_us = true;
    return _URC_NORMAL_STOP;
  }
  const CodeLocation location = locate_code(address);
  if (location.image.empty()) {
    // The cast to uint32_t keeps the low 32 bits of the address, which fit the 8 hexadecimal
    // digits of the line.
    append_frame_line(*walk.out, "Unknown", static_cast<std::uint32_t>(address));
  } else {
    append_frame_line(*walk.out, location.image, static_cast<std::uint32_t>(location.offset));
  }
  return _URC_NO_REASON;
}

// It keeps nothing from any frame. Only walking the stack once before any handler runs matters.
_Unwind_Reason_Code count_frame(_Unwind_Context*, void*) { return _URC_NO_REASON; }

}  // namespace

void prepare_traceback() {
  _Unwind_Backtrace(count_frame, nullptr);
  snapshot_code_images();
}

void append_frame_line(TextBuffer& out, std::string_view image, std::uint32_t address) {
  out.append_left(image, 17);
  out.append("  ");
  out.append_hex(address, 8, true);
  out.append("  ");
  out.append_left("Unknown", 17);
  out.append("  ");
  out.append_right("Unknown", 10);
  out.append("  Unknown\n");
}

void append_traceback(TextBuffer& out) {
  out.append(kTracebackHeader);
  Walk walk{&out};
  const _Unwind_Reason_Code result = _Unwind_Backtrace(on_frame, &walk);
  // A stop requested by on_frame does not end with _URC_END_OF_STACK, so stopped_by_us keeps that
  // stop from being reported as abnormal.
  if (result != _URC_END_OF_STACK && !walk.stopped_by_us) out.append(kTracebackAbnormalEnd);
}

}  // namespace fpsum::runtime
