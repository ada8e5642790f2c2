#pragma once

namespace fpsum::runtime {

// Run-time initialisation, once per process before the dialogue: console
// event handling and the start-up floating-point setting.
void initialise();

// Run-time finish after the dialogue returns: closes every unit and returns
// the exit status (0, or 28 when a unit could not be closed).
int finish();

}  // namespace fpsum::runtime
