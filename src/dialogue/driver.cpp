#include "dialogue/driver.hpp"

namespace fpsum::dialogue {

void run_dialogue() {}

}  // namespace fpsum::dialogue
