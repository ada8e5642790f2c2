// SPDX-License-Identifier: MIT
// Options and operands, in the usual Unix form: options anywhere, "--" ends
// them, and a negative number is an operand, not an option.
#include "explain/command_line.hpp"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "explain/lang/translate.hpp"
#include "explain/model/repeat_explanation.hpp"
#include "explain/view/plot.hpp"

namespace fpsum::explain {
namespace {

// Each byte is cast through unsigned char, so std::tolower never sees a negative char.
std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Case does not matter: "Double", "D" and "d" all give Format::Double. Any other word is not a
// precision and stays an operand.
std::optional<Format> precision_word(std::string_view text) {
  const std::string word = lower(text);
  if (word == "single" || word == "s") return Format::Single;
  if (word == "double" || word == "d") return Format::Double;
  if (word == "quad" || word == "q") return Format::Quad;
  if (word == "half" || word == "h") return Format::Half;
  if (word == "bfloat16" || word == "bf16" || word == "b") return Format::BFloat16;
  return std::nullopt;
}

// A word where a precision may stand, that no number starts like: the user
// meant a precision ("triple 1 2"). Numbers may start with a letter only as
// infinities and NaNs.
bool misspelt_precision(std::string_view text) {
  // An empty word, or one starting with a digit, sign or dot, is a number. "Infinity" and "nan"
  // start with letters but are numbers, so only other letter words count: "triple" does, "INF"
  // does not.
  if (text.empty() || std::isalpha(static_cast<unsigned char>(text[0])) == 0) return false;
  const std::string word = lower(text);
  return word.rfind("inf", 0) != 0 && word.rfind("nan", 0) != 0;
}

// "-1e8", "-.5", "-inf", "-nan", "-0x1p3": numbers, not options.
bool is_negative_number(std::string_view text) {
  // Only the character after the dash decides. "-5", "-.5" and "-Inf" are numbers, while "-h" and
  // "--x" are not. A lone "-" is too short to be either.
  if (text.size() < 2 || text[0] != '-') return false;
  const char next = static_cast<char>(std::tolower(static_cast<unsigned char>(text[1])));
  return std::isdigit(static_cast<unsigned char>(next)) || next == '.' || next == 'i' || next == 'n';
}

// A lone "-" is thus an operand, which lets it stand for standard input as a batch file name.
bool is_option(std::string_view text) { return text.size() > 1 && text[0] == '-' && !is_negative_number(text); }

// Accepts one to three decimal digits with a value from 1 to 256, so "0", "+8", "1e2" and "1000"
// are refused. On failure `jobs` keeps its old value. The numbers of --range and --log are read
// this way too.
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
  // Both the separate form and the = form are recognized. The name decides which limit applies and
  // which field gets the number.
  const bool log = argument == "--log" || argument.rfind("--log=", 0) == 0;
  if (!log && argument != "--range" && argument.rfind("--range=", 0) != 0) return false;
  const std::string name = log ? "--log" : "--range";
  const int most = log ? kMostLogOctaves : kMostUlps;
  std::string text;
  // In the separate form the next argument is consumed as the number, whatever it looks like. When
  // there is none, the empty text fails below.
  if (argument == name) {
    if (i + 1 < arguments.size()) text = arguments[++i];
  } else {
    text = argument.substr(name.size() + 1);
  }
  unsigned value = 0;
  // A bad or too large number sets `error` but still returns true, so the caller must check
  // `error`. The field still receives whatever was read, or 0 when nothing was.
  if (!parse_jobs(text, value) || value > static_cast<unsigned>(most)) {
    error = fill(tr("{} takes a number from 1 to {}"), name, std::to_string(most));
  }
  (log ? options.plot_log : options.plot_range) = static_cast<int>(value);
  return true;
}

// --repeat N (or --repeat=N). Returns false when `argument` is not it; else
// consumes its count.
bool repeat_option(const std::vector<std::string>& arguments, std::size_t& i, Options& options, std::string& error) {
  const std::string& argument = arguments[i];
  if (argument != "--repeat" && argument.rfind("--repeat=", 0) != 0) return false;
  std::string text;
  if (argument == "--repeat") {
    if (i + 1 < arguments.size()) text = arguments[++i];
  } else {
    // 9 is the length of "--repeat="; the rest is the count.
    text = argument.substr(9);
  }
  std::uint64_t count = 0;
  // This works as in plot_option: an invalid count sets `error` but still returns true. The true
  // return tells the caller the argument was used, and the caller stops on the error.
  if (!read_repeat_count(text, count)) {
    error = fill(tr("--repeat takes a whole number from 1 to {}"), std::to_string(kMaxRepeatCount));
  }
  options.repeat = count;
  return true;
}

// A running sum takes X and A, and draws one picture of them.
bool check_repeat_operands(const Options& options, std::string& error) {
  if (!options.repeat) return true;
  if (options.numbers.size() != 2) {
    error = tr("--repeat needs X and A: expected --repeat N [precision] X A");
    return false;
  }
  return true;
}

// Gives the operands their meaning once all options are known.
bool place_operands(const std::vector<std::string>& operands, Options& options, std::string& error) {
  // In a batch the operands are not numbers. They are at most one file name, and standard input
  // ("-") is used when there is none.
  if (options.batch) {
    if (operands.size() > 1) {
      error = tr("--batch takes one input file");
      return false;
    }
    if (!operands.empty()) options.batch_file = operands.front();
    return true;
  }
  std::size_t first = 0;
  if (!operands.empty()) {
    // A leading precision word sets the format and is skipped. It is optional, so "1 2" keeps the
    // default format.
    if (const auto format = precision_word(operands.front())) {
      options.format = *format;
      first = 1;
    } else if (!options.plot_file && operands.size() > 1 && misspelt_precision(operands.front())) {
      error = fill(tr("'{}' is not a precision: single, double, quad, half or bfloat16"), operands.front());
      return false;
    }
  }
  options.numbers.assign(operands.begin() + static_cast<std::ptrdiff_t>(first), operands.end());
  // A running sum has its own operand rule and skips the checks below. parse_command_line has
  // already refused --repeat with --batch, --range or --log, but not with --plot.
  if (options.repeat) return check_repeat_operands(options, error);
  // A plot takes one to kMostSeries values of x and no A.
  if (options.plot_file && (options.numbers.empty() || options.numbers.size() > kMostSeries)) {
    error = fill(tr("--plot needs one to {} numbers X"), std::to_string(kMostSeries));
    return false;
  }
  if (options.numbers.empty()) {
    error = tr("X is missing: expected [precision] X [A]");
    return false;
  }
  if (!options.plot_file && options.numbers.size() > 2) {
    error = tr("too many operands: expected [precision] X [A]");
    return false;
  }
  return true;
}

bool is_language(std::string_view text) { return text == "ro" || text == "en"; }

}  // namespace

// Scans only up to "--", since later words are operands. A value that is not a known language is
// ignored here and refused later by parse_command_line. When --lang is given twice, the last valid
// one wins.
std::optional<std::string> language_option(const std::vector<std::string>& arguments) {
  std::optional<std::string> language;
  for (std::size_t i = 0; i < arguments.size() && arguments[i] != "--"; ++i) {
    std::string_view value;
    if (arguments[i] == "--lang" && i + 1 < arguments.size()) value = arguments[++i];
    if (arguments[i].rfind("--lang=", 0) == 0) value = std::string_view(arguments[i]).substr(7);
    if (is_language(value)) language = std::string(value);
  }
  return language;
}

bool parse_command_line(const std::vector<std::string>& arguments, Options& options, std::string& error) {
  std::vector<std::string> operands;
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // After "--" every argument, even "-h", is an operand. Before it, negative numbers also go to
    // the operands through is_option.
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
      // A trailing --jobs with no value is its own error. Otherwise the next argument is consumed,
      // whatever it looks like.
      if (separate && i + 1 == arguments.size()) {
        error = tr("--jobs needs a number");
        return false;
      }
      if (!parse_jobs(separate ? arguments[++i] : argument.substr(7), options.jobs)) {
        error = tr("--jobs takes a number from 1 to 256");
        return false;
      }
    } else if (argument == "--exact") {
      options.exact = true;
    } else if (argument == "--json") {
      options.json = true;
    } else if (argument == "--words") {
      options.words = true;
    } else if (argument == "--lang" || argument.rfind("--lang=", 0) == 0) {
      const bool separate = argument == "--lang";
      // A separate --lang at the end gives the empty text, which is refused like any unknown
      // language.
      const std::string value = separate ? (i + 1 < arguments.size() ? arguments[++i] : "") : argument.substr(7);
      if (!is_language(value)) {
        error = tr("--lang takes ro or en");
        return false;
      }
      options.language = value;
    } else if (argument == "--plot") {
      if (i + 1 == arguments.size()) {
        error = tr("--plot needs a file name");
        return false;
      }
      options.plot_file = arguments[++i];
    } else if (argument.rfind("--plot=", 0) == 0) {
      options.plot_file = argument.substr(7);
    } else if (plot_option(arguments, i, options, error)) {
      if (!error.empty()) return false;
    } else if (repeat_option(arguments, i, options, error)) {
      if (!error.empty()) return false;
    } else {
      error = fill(tr("unknown option '{}'"), argument);
      return false;
    }
  }
  // Help and version skip every check below, so "--help --batch --plot x" still prints the help.
  if (options.help || options.version) return true;
  if (options.batch && options.plot_file) {
    error = tr("--batch and --plot cannot be used together");
    return false;
  }
  if (options.repeat && options.batch) {
    error = tr("--repeat and --batch cannot be used together: a batch takes 'repeat N P X A' lines");
    return false;
  }
  if (options.repeat && (options.plot_range != 0 || options.plot_log != 0)) {
    error = tr("--range and --log do not go with --repeat: its picture has the steps on a log scale");
    return false;
  }
  if ((options.plot_range != 0 || options.plot_log != 0) && !options.plot_file) {
    error = tr("--range and --log go with --plot");
    return false;
  }
  if (options.plot_range != 0 && options.plot_log != 0) {
    error = tr("--range and --log cannot be used together");
    return false;
  }
  // jobs stays 0 unless --jobs was given, because parse_jobs never stores 0. So this refuses
  // --jobs, as well as --exact, outside a batch.
  if ((options.exact || options.jobs != 0) && !options.batch) {
    error = tr("--exact and --jobs go with --batch");
    return false;
  }
  if (options.words && !options.batch) {
    error = tr("--words goes with --batch");
    return false;
  }
  if (options.json && options.plot_file) {
    error = tr("--json and --plot cannot be used together");
    return false;
  }
  // Operands are placed last because their meaning depends on options that may come after them,
  // such as --batch or --plot.
  return place_operands(operands, options, error);
}

}  // namespace fpsum::explain
