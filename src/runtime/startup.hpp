// SPDX-License-Identifier: MIT
#pragma once

namespace fpsum::runtime {

// Run-time initialisation, once per process before the dialogue and before
// any other thread exists: console events go to a thread of their own,
// SIGPIPE and SIGXFSZ are ignored (a closed output pipe or a file-size limit
// then fails the write, which is reported), processor exceptions and uncaught exceptions get their
// diagnostics, and the traceback is prepared. The floating-point setting is
// the caller's. A run-time service that cannot be set up for lack of memory
// ends the run with message 41.
void initialise();

// Run-time finish after the dialogue returns: closes every unit and returns
// the exit status (0; a unit that cannot be closed ends the process with 28).
// A console event that has arrived (or, on a terminal that hung up, is on
// its way) ends the run instead; one arriving after that is ignored.
int finish();

}  // namespace fpsum::runtime
