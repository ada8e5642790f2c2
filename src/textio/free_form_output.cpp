// SPDX-License-Identifier: MIT
// Free-form output: items laid out in records of at most 80 columns, reals
// in the fields 1PG15.7E2, 1PG24.15E3 and 1PG43.33E4 with zero written in
// scientific form.
#include <string_view>
#include <variant>

#include "textio/edit_real.hpp"
#include "textio/free_form_fields.hpp"
#include "textio/free_form_output.hpp"

namespace fpsum::textio {
namespace {

constexpr std::size_t kLineWidth = 80;

// The layout state of one free-form statement over the unit's record layer.
class FreeFormRecord {
 public:
  explicit FreeFormRecord(console::OutputUnit& unit) : unit_(unit) { start(); }

  void place_text(std::string_view text);
  void place_real(const RealValue& value);
  // Writes the last record; an empty one holds a single blank.
  void finish() {
    if (unit_.position() == 0) unit_.place(" ");
    unit_.write_record();
  }

 private:
  enum class Previous : unsigned char { None, Character, Number };

  std::size_t columns_left() const {
    const std::size_t used = unit_.position();
    return used < kLineWidth ? kLineWidth - used : 0;
  }
  void start() {
    at_record_start_ = true;
    previous_ = Previous::None;
  }
  // Writes the record and starts the next one; `for_text` records begin
  // with a blank.
  void next_record(bool for_text) {
    unit_.write_record();
    start();
    if (for_text && columns_left() > 1) unit_.place(" ");
  }

  console::OutputUnit& unit_;
  bool at_record_start_ = true;
  Previous previous_ = Previous::None;
};

void FreeFormRecord::place_text(std::string_view text) {
  const std::size_t left = columns_left();
  if (at_record_start_ && text.size() <= left && left > 1) {
    unit_.place(" ");
  } else if (previous_ == Previous::Number && left >= 1) {
    unit_.place(" ");
  }
  const bool fits = text.size() <= left || at_record_start_;
  if (!fits) next_record(true);
  // A long value continues over as many records as it needs.
  while (text.size() > columns_left()) {
    const std::size_t piece = columns_left();
    unit_.place(text.substr(0, piece));
    text.remove_prefix(piece);
    next_record(true);
  }
  unit_.place(text);
  at_record_start_ = false;
  previous_ = Previous::Character;
}

void FreeFormRecord::place_real(const RealValue& value) {
  const EditSpec spec = free_form_real_field(precision_of(value));
  const auto width = static_cast<std::size_t>(spec.width);
  if (columns_left() < width && unit_.position() > 0) next_record(false);
  edit_real(value, spec, unit_.reserve(width));
  at_record_start_ = false;
  previous_ = Previous::Number;
}

}  // namespace

void write_free_form(console::OutputUnit& unit, std::initializer_list<OutputItem> items) {
  unit.start_record();
  FreeFormRecord record(unit);
  for (const OutputItem& item : items) {
    if (const auto* text = std::get_if<std::string_view>(&item)) {
      record.place_text(*text);
    } else {
      record.place_real(std::get<RealValue>(item));
    }
  }
  record.finish();
}

}  // namespace fpsum::textio
