#pragma once

namespace fpsum::textio {

// Read-key: waits for one key press on the controlling terminal and returns
// its code, with no echo and no Enter needed; 255 when there is no terminal.
unsigned char read_key();

// Key-waiting test: whether a key press is pending, without consuming it.
bool key_waiting();

// Returns as soon as a key press is pending, leaving it unread; returns at
// once when there is no terminal to wait on.
void wait_for_key();

}  // namespace fpsum::textio
