// Placeholder until free-form output lands: the items in one record.
#include <variant>

#include "textio/free_form_output.hpp"

namespace fpsum::textio {

void write_free_form(OutputUnit& unit, std::initializer_list<OutputItem> items) {
  unit.start_record();
  unit.place(" ");
  for (const OutputItem& item : items) {
    if (const auto* text = std::get_if<std::string_view>(&item)) unit.place(*text);
  }
  unit.write_record();
}

}  // namespace fpsum::textio
