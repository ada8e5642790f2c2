// SPDX-License-Identifier: MIT
#include "dialogue/driver.hpp"

#include <string_view>

#include "console/console_input.hpp"
#include "console/output_unit.hpp"
#include "console/single_key.hpp"
#include "dialogue/dialogue_formats.hpp"
#include "dialogue/experiment.hpp"
#include "dialogue/precision_choice.hpp"
#include "dialogue/report_file.hpp"
#include "fpkernel/fp_mode.hpp"
#include "textio/formatted_write.hpp"
#include "textio/free_form_output.hpp"
#include "textio/text_field.hpp"
#include "textio/text_field_read.hpp"

namespace fpsum::dialogue {
namespace {

using namespace formats;

// The tag holds up to 80 characters, matching the prompt's limit. report_file_name puts "Sum-" in
// front and ".rez" behind, so the longest name is 4 + 80 + 4 = 88 characters, which fits its
// 100-character field.
constexpr std::size_t kTagLength = 80;
constexpr std::size_t kPrecisionLetterLength = 1;

void write_banner(console::OutputUnit& console) {
  write_formatted(console, kText, {"Calculul sumelor:"});
  write_formatted(console, kText, {"sum = x+a-x"});
  write_formatted(console, kText, {"sum_1 = x-x+a"});
  write_formatted(console, kText, {"x = \"foarte mare\"", "a = \"mic\""});
  write_formatted(console, kEmptyThenText, {"Nume fisier de iesire: sum-C.rez"});
}

Precision ask_precision(console::OutputUnit& console, console::LineSource& input) {
  write_formatted(console, kEmptyThenText,
                  {"Precizia: 1 caracter (S,s: simpla; D,d: dubla; Q,q: cvadrupla): "});
  // Only the first character of the answer is kept; precision_for_letter turns a blank or an
  // unknown letter into single.
  textio::TextField letter(kPrecisionLetterLength);
  textio::read_text_field(input, letter, 1);
  return precision_for_letter(letter[0]);
}

// Asks whether to go on; only Y or y does. The key is not echoed, so what
// follows continues on the prompt's line.
bool another_experiment(console::OutputUnit& console) {
  write_formatted(console, kTwoEmptyThenPrompt, {"Alt x (Y,y/char): "});
  // Any key other than Y or y ends the loop, the Enter key included.
  const unsigned char key = console::read_key();
  if (key != 'Y' && key != 'y') return false;
  // The empty free-form write ends the line that the "$" prompt left open, so the next heading
  // starts on a line of its own.
  textio::write_free_form(console, {});
  return true;
}

void write_closing(console::OutputUnit& console, const textio::TextField& report_name) {
  textio::write_free_form(console,
                          {" Output File: \"", report_name.without_trailing_blanks(), "\""});
  write_formatted(console, kEmptyThenText, {"Apasa orice tasta"});
}

}  // namespace

void run_dialogue() {
  // Single and double arithmetic runs with flush-to-zero and
  // denormals-are-zero from the first action on.
  fpmode::enable_flush_and_denormals_are_zero();

  // Every helper below shares this console and input, so prompts and answers stay in one sequence.
  console::OutputUnit& console = console::OutputUnit::console();
  console::LineSource& input = console::ConsoleInput::standard_input();

  write_banner(console);
  write_formatted(console, kPrompt, {"Introdu \"C\" (text <= 80 chars): "});
  textio::TextField tag(kTagLength);
  textio::read_text_field(input, tag);

  // open_report ends the run when the file cannot be opened or locked, so the header is written
  // only to a connected report.
  const textio::TextField report_name = report_file_name(tag);
  console::OutputUnit& report = open_report(report_name);
  write_report_header(report);

  // The values live outside the loop, so a later experiment of the same precision starts from the
  // previous x and a.
  ExperimentValues values;
  const ExperimentUnits units{console, input, report};
  // The do-while runs at least one experiment before asking for another.
  do {
    run_experiment(ask_precision(console, input), values, units);
  } while (another_experiment(console));

  write_closing(console, report_name);
  // The key that ends the wait stays unread.
  console::wait_for_key();
}

}  // namespace fpsum::dialogue
