// SPDX-License-Identifier: MIT
#pragma once

namespace fpsum::dialogue {

// The interactive run from the banner to the final key press.
void run_dialogue();

}  // namespace fpsum::dialogue
