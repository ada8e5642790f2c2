// SPDX-License-Identifier: MIT
#pragma once

namespace fpsum::console {

// Read-key: waits for one key press on the controlling terminal and returns
// its code, with no echo and no Enter needed; 255 when there is no terminal.
unsigned char read_key();

// Key-waiting test: whether a key press is pending, without consuming it.
bool key_waiting();

// Returns as soon as a key press is pending, leaving it unread; returns at
// once when there is no terminal to wait on.
void wait_for_key();

// The same operations on a given terminal descriptor; the ones above use the
// controlling terminal. A key that sends several bytes (an escape sequence)
// yields its first byte and leaves the others pending in the terminal for the
// next call. A descriptor that is not a terminal is read or polled as it is.
// A process in the background of its terminal is stopped by the terminal
// first (SIGTTIN), as any reader is, and goes on once it is in the
// foreground; the terminal's mode is left alone until then. Where the
// terminal refuses it instead (SIGTTIN ignored, an orphaned process group),
// the operations end as on a hung-up terminal.

// One byte from `fd`, read in raw key mode; 255 when `fd` is -1, at end of
// input (a hung-up terminal) or when the read fails.
unsigned char read_key_on(int fd);

// Whether a byte is pending on `fd`, including a single key not yet ended by
// Enter; consumes nothing. Also true once the terminal has hung up (a read
// would return at once), so a wait on it ends. False for -1.
bool key_waiting_on(int fd);

// Blocks until key_waiting_on(fd) would be true and returns true, leaving the
// key unread; returns false at once for -1. Signal keys keep working meanwhile.
bool wait_for_key_on(int fd);

}  // namespace fpsum::console
