#include "textio/output_unit.hpp"
