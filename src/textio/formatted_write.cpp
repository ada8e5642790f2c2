// SPDX-License-Identifier: MIT
#include "textio/formatted_write.hpp"

#include <variant>

#include "textio/edit_real.hpp"

namespace fpsum::textio {
namespace {

// The state of one formatted write statement as it walks its format.
class FormattedWrite {
 public:
  FormattedWrite(console::OutputUnit& unit, std::initializer_list<OutputItem> items)
      : unit_(unit), next_(items.begin()), end_(items.end()) {}

  void run(const Format& format) {
    unit_.start_record();
    while (true) {
      if (!walk(format)) break;
      if (next_ == end_) break;
      // The final ")" with items left: the record ends and the format restarts.
      unit_.write_record();
    }
    unit_.write_record();
  }

 private:
  // Processes the descriptors once; false when a data descriptor found no item.
  bool walk(const Format& format) {
    for (const Descriptor& descriptor : format.descriptors()) {
      if (descriptor.needs_item() && next_ == end_) return false;
      apply(descriptor);
    }
    return true;
  }

  void apply(const Descriptor& descriptor) {
    switch (descriptor.kind) {
      case DescriptorKind::Text: place_text(descriptor); break;
      case DescriptorKind::Slash: unit_.write_record(); break;
      case DescriptorKind::NoAdvance: unit_.set_no_advance(); break;
      case DescriptorKind::ScaleFactor: scale_ = descriptor.scale; break;
      case DescriptorKind::EditE:
      case DescriptorKind::EditG: place_real(descriptor); break;
    }
  }

  void place_text(const Descriptor& descriptor) {
    const OutputItem& item = *next_++;
    const auto* text = std::get_if<std::string_view>(&item);
    if (text == nullptr) return;  // the dialogue never pairs A with a real
    if (descriptor.width == 0) {
      unit_.place(*text);
      return;
    }
    // Aw: the leftmost w characters, or the text padded on the left.
    const std::size_t width = static_cast<std::size_t>(descriptor.width);
    char* field = unit_.reserve(width);
    const std::size_t count = text->size() < width ? text->size() : width;
    text->copy(field + (width - count), count);
  }

  void place_real(const Descriptor& descriptor) {
    const OutputItem& item = *next_++;
    const auto* value = std::get_if<RealValue>(&item);
    char* field = unit_.reserve(static_cast<std::size_t>(descriptor.width));
    if (value == nullptr) return;
    const EditSpec spec{
        .kind = descriptor.kind == DescriptorKind::EditE ? EditKind::Scientific : EditKind::General,
        .width = descriptor.width,
        .digits = descriptor.digits,
        .exponent_digits = descriptor.exponent_digits,
        .scale = scale_,
        .zero_rule = ZeroRule::Fixed,
    };
    // A value too wide for its field shows asterisks; that is not an error.
    (void)edit_real(*value, spec, field);
  }

  console::OutputUnit& unit_;
  const OutputItem* next_;
  const OutputItem* end_;
  int scale_ = 0;  // scale factor: 0 at the start of the statement, kept across restarts
};

}  // namespace

void write_formatted(console::OutputUnit& unit, const Format& format,
                     std::initializer_list<OutputItem> items) {
  FormattedWrite(unit, items).run(format);
}

}  // namespace fpsum::textio
