// SPDX-License-Identifier: MIT
// The text of --help: its paragraphs and its table of options, laid out in
// columns that fit whatever the language makes of the texts.
#include <algorithm>
#include <string>
#include <string_view>

#include "explain/command_line.hpp"
#include "explain/lang/translate.hpp"
#include "explain/view/text_width.hpp"

namespace fpsum::explain {
namespace {

// One option: how it is written (translated where it names a value, such
// as FILE) and what it does, in lines cut by the translator with "\n".
struct OptionHelp {
  const char* spelling;
  const char* text;
};

// TRANSLATORS: in the option spellings translate only the names of values
// (FILE, N); the options themselves stay as they are.
constexpr OptionHelp kOptions[] = {
    {"--all-digits", N_("print long exact expansions whole")},
    {"--terse", N_("leave out the lines that tell what the words mean")},
    {"--no-ftz", N_("single and double with gradual underflow (fpsum flushes\nsubnormals to zero)")},
    {N_("--batch [FILE]"), N_("read lines 'P X A' or 'repeat N P X A' from FILE (standard\ninput when absent or -) and write one CSV row per line")},
    {"--exact", N_("in a batch, add columns with the exact decimal values\n(long ones shortened unless --all-digits)")},
    {"--json", N_("the explanation as one JSON object; in a batch, JSON\nlines instead of CSV")},
    {"--words", N_("in a batch, add the column verdict_words: the verdict\nin words, in the language of the messages")},
    {N_("--jobs N"), N_("in a batch, compute with N threads, 1 to 256 (default: one\nper processor, at most 8); the rows keep the input order")},
    {N_("--plot FILE.svg"), N_("draw (x + a) - x against a from 0 to 3 ulp(x) as SVG, for\nup to 6 x in one figure (each X may be P:X, e.g. d:1e16);\nFILE is replaced whole (- for standard output)")},
    {N_("--range K"), N_("with --plot, a from 0 to K ulp(x) (1 to 64)")},
    {N_("--log K"), N_("with --plot, a from ulp(x)/2^K to 2^K ulp(x) on\nlogarithmic axes (K from 1 to 20)")},
    {N_("--repeat N"), N_("s = x, then s = s + a, N times (1 to 10^18): the plain sum,\nwhere it stops growing, the compensated sum, the exact one")},
    {"--lang ro|en", N_("the language of the messages: Romanian or English\n(default: from LANGUAGE, LC_ALL, LC_MESSAGES, LANG)")},
    {"-h, --help", N_("show this help and exit")},
    {"    --version", N_("show the version and exit")},
};

// The usage forms, one a line after "Usage:".
constexpr const char* kForms[] = {
    N_("fpsum-explain [--no-ftz] [--all-digits] [--terse] [--json] [PRECISION] X [A]"),
    N_("fpsum-explain --batch [--exact [--all-digits]] [--json] [--words] [--jobs N] [--no-ftz] [FILE]"),
    N_("fpsum-explain [--no-ftz] [PRECISION] --plot FILE.svg [--range K | --log K] X..."),
    N_("fpsum-explain [--no-ftz] [--json] [--plot FILE.svg] --repeat N [PRECISION] X A"),
};

// `text`'s lines, the first after `first`, the others under it.
void append_hanging(std::string& out, std::string_view first, std::size_t column, std::string_view text) {
  std::string_view rest = text;
  bool first_line = true;
  while (true) {
    const std::size_t end = rest.find('\n');
    out += padded(first_line ? first : "", column);
    out += rest.substr(0, end);
    out += '\n';
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
    first_line = false;
  }
}

}  // namespace

std::string usage_text() {
  std::string out;
  const std::string usage = tr("Usage:");
  for (const char* form : kForms) {
    append_hanging(out, form == kForms[0] ? usage : "", text_width(usage) + 1, tr(form));
  }
  out += tr("Explain why fpsum's x + a absorbs a or not, with the values fpsum computes.");
  out += "\n\n";
  out += tr("PRECISION is single (the default), double or quad (or s, d, q), fpsum's\n"
            "formats, or half or bfloat16 (h, b), which only the companion has. X and A\n"
            "are numbers as fpsum reads them (1e8, 1.5-3, Inf, NaN, ...) or C hexadecimal\n"
            "floats (0x1.8p3); A omitted or 0 stands for ulp(x), as in fpsum.");
  out += "\n\n";
  // The descriptions start two blanks after the widest spelling, at least
  // in column 19.
  std::size_t column = 19;
  for (const OptionHelp& option : kOptions) column = std::max(column, 2 + text_width(tr(option.spelling)) + 2);
  for (const OptionHelp& option : kOptions) {
    append_hanging(out, "  " + std::string(tr(option.spelling)), column, tr(option.text));
  }
  out += '\n';
  out += tr("Exit status: 0 success, 1 bad input, 2 bad usage.");
  out += '\n';
  return out;
}

}  // namespace fpsum::explain
