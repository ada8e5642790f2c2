// SPDX-License-Identifier: MIT
#pragma once

namespace fpsum::explain {

// A thread for builds without threads: it runs its function to the end on
// the caller's thread when it is made, so a block's slices run one after
// the other, in order, and join has nothing left to wait for.
class SliceThread {
 public:
  template <class Function>
  explicit SliceThread(Function&& function) {
    function();
  }
  void join() {}
};

}  // namespace fpsum::explain
