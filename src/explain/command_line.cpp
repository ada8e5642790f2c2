// SPDX-License-Identifier: MIT
// Options and operands, in the usual Unix form: options anywhere, "--" ends
// them, and a negative number is an operand, not an option.
#include "explain/command_line.hpp"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "explain/view/plot.hpp"

namespace fpsum::explain {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::optional<Format> precision_word(std::string_view text) {
  const std::string word = lower(text);
  if (word == "single" || word == "s") return Format::Single;
  if (word == "double" || word == "d") return Format::Double;
  if (word == "quad" || word == "q") return Format::Quad;
  return std::nullopt;
}

// A word where a precision may stand, that no number starts like: the user
// meant a precision ("triple 1 2"). Numbers may start with a letter only as
// infinities and NaNs.
bool misspelt_precision(std::string_view text) {
  if (text.empty() || std::isalpha(static_cast<unsigned char>(text[0])) == 0) return false;
  const std::string word = lower(text);
  return word.rfind("inf", 0) != 0 && word.rfind("nan", 0) != 0;
}

// "-1e8", "-.5", "-inf", "-nan", "-0x1p3": numbers, not options.
bool is_negative_number(std::string_view text) {
  if (text.size() < 2 || text[0] != '-') return false;
  const char next = static_cast<char>(std::tolower(static_cast<unsigned char>(text[1])));
  return std::isdigit(static_cast<unsigned char>(next)) || next == '.' || next == 'i' || next == 'n';
}

bool is_option(std::string_view text) { return text.size() > 1 && text[0] == '-' && !is_negative_number(text); }

bool parse_jobs(std::string_view text, unsigned& jobs) {
  if (text.empty() || text.size() > 3) return false;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value < 1 || value > 256) return false;
  jobs = value;
  return true;
}

// The picture's options: --range K and --log K (or --range=K, --log=K).
// Returns false when `argument` is none of them; else consumes its number.
bool plot_option(const std::vector<std::string>& arguments, std::size_t& i, Options& options, std::string& error) {
  const std::string& argument = arguments[i];
  const bool log = argument == "--log" || argument.rfind("--log=", 0) == 0;
  if (!log && argument != "--range" && argument.rfind("--range=", 0) != 0) return false;
  const std::string name = log ? "--log" : "--range";
  const int most = log ? kMostLogOctaves : kMostUlps;
  std::string text;
  if (argument == name) {
    if (i + 1 < arguments.size()) text = arguments[++i];
  } else {
    text = argument.substr(name.size() + 1);
  }
  unsigned value = 0;
  if (!parse_jobs(text, value) || value > static_cast<unsigned>(most)) {
    error = name + " takes a number from 1 to " + std::to_string(most);
  }
  (log ? options.plot_log : options.plot_range) = static_cast<int>(value);
  return true;
}

// Gives the operands their meaning once all options are known.
bool place_operands(const std::vector<std::string>& operands, Options& options, std::string& error) {
  if (options.batch) {
    if (operands.size() > 1) {
      error = "--batch takes one input file";
      return false;
    }
    if (!operands.empty()) options.batch_file = operands.front();
    return true;
  }
  std::size_t first = 0;
  if (!operands.empty()) {
    if (const auto format = precision_word(operands.front())) {
      options.format = *format;
      first = 1;
    } else if (!options.plot_file && operands.size() > 1 && misspelt_precision(operands.front())) {
      error = "'" + operands.front() + "' is not a precision: single, double or quad";
      return false;
    }
  }
  options.numbers.assign(operands.begin() + static_cast<std::ptrdiff_t>(first), operands.end());
  if (options.plot_file && (options.numbers.empty() || options.numbers.size() > kMostSeries)) {
    error = "--plot needs one to " + std::to_string(kMostSeries) + " numbers X";
    return false;
  }
  if (options.numbers.empty()) {
    error = "X is missing: expected [precision] X [A]";
    return false;
  }
  if (!options.plot_file && options.numbers.size() > 2) {
    error = "too many operands: expected [precision] X [A]";
    return false;
  }
  return true;
}

}  // namespace

bool parse_command_line(const std::vector<std::string>& arguments, Options& options, std::string& error) {
  std::vector<std::string> operands;
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (options_ended || !is_option(argument)) {
      operands.push_back(argument);
      continue;
    }
    if (argument == "--") {
      options_ended = true;
    } else if (argument == "-h" || argument == "--help") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else if (argument == "--no-ftz") {
      options.no_ftz = true;
    } else if (argument == "--all-digits") {
      options.all_digits = true;
    } else if (argument == "--terse") {
      options.terse = true;
    } else if (argument == "--batch") {
      options.batch = true;
    } else if (argument.rfind("--batch=", 0) == 0) {
      options.batch = true;
      operands.push_back(argument.substr(8));
    } else if (argument == "--jobs" || argument.rfind("--jobs=", 0) == 0) {
      const bool separate = argument == "--jobs";
      if (separate && i + 1 == arguments.size()) {
        error = "--jobs needs a number";
        return false;
      }
      if (!parse_jobs(separate ? arguments[++i] : argument.substr(7), options.jobs)) {
        error = "--jobs takes a number from 1 to 256";
        return false;
      }
    } else if (argument == "--exact") {
      options.exact = true;
    } else if (argument == "--json") {
      options.json = true;
    } else if (argument == "--plot") {
      if (i + 1 == arguments.size()) {
        error = "--plot needs a file name";
        return false;
      }
      options.plot_file = arguments[++i];
    } else if (argument.rfind("--plot=", 0) == 0) {
      options.plot_file = argument.substr(7);
    } else if (plot_option(arguments, i, options, error)) {
      if (!error.empty()) return false;
    } else {
      error = "unknown option '" + argument + "'";
      return false;
    }
  }
  if (options.help || options.version) return true;
  if (options.batch && options.plot_file) {
    error = "--batch and --plot cannot be used together";
    return false;
  }
  if ((options.plot_range != 0 || options.plot_log != 0) && !options.plot_file) {
    error = "--range and --log go with --plot";
    return false;
  }
  if (options.plot_range != 0 && options.plot_log != 0) {
    error = "--range and --log cannot be used together";
    return false;
  }
  if ((options.exact || options.jobs != 0) && !options.batch) {
    error = "--exact and --jobs go with --batch";
    return false;
  }
  if (options.json && options.plot_file) {
    error = "--json and --plot cannot be used together";
    return false;
  }
  return place_operands(operands, options, error);
}

std::string usage_text() {
  return "Usage: fpsum-explain [--no-ftz] [--all-digits] [--terse] [--json] [PRECISION] X [A]\n"
         "       fpsum-explain --batch [--exact [--all-digits]] [--json] [--jobs N] [--no-ftz] [FILE]\n"
         "       fpsum-explain [--no-ftz] [PRECISION] --plot FILE.svg [--range K | --log K] X...\n"
         "Explain why fpsum's x + a absorbs a or not, with the values fpsum computes.\n"
         "\n"
         "PRECISION is single (the default), double or quad (or s, d, q). X and A are\n"
         "numbers as fpsum reads them (1e8, 1.5-3, Inf, NaN, ...) or C hexadecimal\n"
         "floats (0x1.8p3); A omitted or 0 stands for ulp(x), as in fpsum.\n"
         "\n"
         "  --all-digits     print long exact expansions whole\n"
         "  --terse          leave out the lines that tell what the words mean\n"
         "  --no-ftz         single and double with gradual underflow (fpsum flushes\n"
         "                   subnormals to zero)\n"
         "  --batch [FILE]   read lines 'P X A' from FILE (standard input when absent\n"
         "                   or -) and write one CSV row per experiment\n"
         "  --exact          in a batch, add columns with the exact decimal values\n"
         "                   (long ones shortened unless --all-digits)\n"
         "  --json           the explanation as one JSON object; in a batch, JSON\n"
         "                   lines instead of CSV\n"
         "  --jobs N         in a batch, compute with N threads (default: one per\n"
         "                   processor, at most 8); the rows keep the input order\n"
         "  --plot FILE.svg  draw (x + a) - x against a from 0 to 3 ulp(x) as SVG, for\n"
         "                   up to 6 x in one figure (each X may be P:X, e.g. d:1e16);\n"
         "                   FILE is replaced whole (- for standard output)\n"
         "  --range K        with --plot, a from 0 to K ulp(x) (1 to 64)\n"
         "  --log K          with --plot, a from ulp(x)/2^K to 2^K ulp(x) on\n"
         "                   logarithmic axes (K from 1 to 20)\n"
         "  -h, --help       show this help and exit\n"
         "      --version    show the version and exit\n"
         "\n"
         "Exit status: 0 success, 1 bad input, 2 bad usage.\n";
}

}  // namespace fpsum::explain
