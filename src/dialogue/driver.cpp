#include "dialogue/driver.hpp"

#include <string_view>

#include "dialogue/precision_choice.hpp"
#include "fpkernel/fp_mode.hpp"
#include "textio/console_input.hpp"
#include "textio/format.hpp"
#include "textio/formatted_write.hpp"
#include "textio/output_unit.hpp"
#include "textio/text_field.hpp"
#include "textio/text_field_read.hpp"

namespace fpsum::dialogue {
namespace {

using textio::Format;

constexpr Format kText = Format::parse("(A)");
constexpr Format kEmptyThenText = Format::parse("(/,A)");
constexpr Format kTextNoAdvance = Format::parse("(A,$)");

constexpr std::size_t kTagLength = 80;
constexpr std::size_t kPrecisionLetterLength = 1;

void write_banner(textio::OutputUnit& console) {
  write_formatted(console, kText, {"Calculul sumelor:"});
  write_formatted(console, kText, {"sum = x+a-x"});
  write_formatted(console, kText, {"sum_1 = x-x+a"});
  write_formatted(console, kText, {"x = \"foarte mare\"", "a = \"mic\""});
  write_formatted(console, kEmptyThenText, {"Nume fisier de iesire: sum-C.rez"});
}

Precision ask_precision(textio::OutputUnit& console, textio::LineSource& input) {
  write_formatted(console, kEmptyThenText,
                  {"Precizia: 1 caracter (S,s: simpla; D,d: dubla; Q,q: cvadrupla): "});
  textio::TextField letter(kPrecisionLetterLength);
  textio::read_text_field(input, letter, 1);
  return precision_for_letter(letter[0]);
}

}  // namespace

void run_dialogue() {
  // Single and double arithmetic runs with flush-to-zero and
  // denormals-are-zero from the first action on.
  fpmode::enable_flush_and_denormals_are_zero();

  textio::OutputUnit& console = textio::OutputUnit::console();
  textio::LineSource& input = textio::ConsoleInput::standard_input();

  write_banner(console);
  write_formatted(console, kTextNoAdvance, {"Introdu \"C\" (text <= 80 chars): "});
  textio::TextField tag(kTagLength);
  textio::read_text_field(input, tag);

  (void)ask_precision(console, input);
}

}  // namespace fpsum::dialogue
