// SPDX-License-Identifier: MIT
#include "dialogue/report_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "dialogue/dialogue_formats.hpp"
#include "dialogue/report_open.hpp"
#include "runtime/exit_processing.hpp"
#include "runtime/message_catalogue.hpp"
#include "textio/formatted_write.hpp"

namespace fpsum::dialogue {
namespace {

constexpr int kReportUnitNumber = 1;

// The report unit: closed by the exit processing, never by the dialogue.
class ReportUnit final : public runtime::ExitClosable {
 public:
  ReportUnit(int fd, std::string full_path)
      : output_(fd, kReportUnitNumber, std::move(full_path), /*cut_after_first_record=*/true) {
    runtime::register_for_exit(*this);
  }
  console::OutputUnit& output() { return output_; }

  int close_for_exit() noexcept override { return ::close(output_.fd()) == 0 ? 0 : errno; }
  runtime::UnitName unit_name() const noexcept override { return output_.name(); }

 private:
  console::OutputUnit output_;
};

std::string full_path_of(std::string_view relative_name) {
  std::string path;
  if (char* cwd = ::getcwd(nullptr, 0)) {
    path = cwd;
    std::free(cwd);
    if (path.empty() || path.back() != '/') path += '/';
  }
  path += relative_name;
  return path;
}

// The message for an open refused with `error`, after the read-only retry failed.
int open_failure_message(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR: return runtime::msg::kFileNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return runtime::msg::kPermissionDenied;
    case ENAMETOOLONG:
    case EILSEQ:
    case EINVAL: return runtime::msg::kFileNameError;
    default: return runtime::msg::kOpenFailure;
  }
}

}  // namespace

textio::TextField report_file_name(const textio::TextField& tag) {
  const std::string name = "Sum-" + std::string(tag.without_trailing_blanks()) + ".rez";
  textio::TextField field(kReportNameLength);
  for (std::size_t i = 0; i < name.size() && i < kReportNameLength; ++i) field[i] = name[i];
  return field;
}

console::OutputUnit& open_report(const textio::TextField& name) {
  // The field always starts with "Sum-", so dropping its trailing blanks
  // gives exactly the name handed to the file system.
  const std::string file_name(name.without_trailing_blanks());
  const std::string full_path = full_path_of(file_name);
  const runtime::UnitName unit{kReportUnitNumber, full_path};
  // A NUL byte would silently cut the name short: no file system accepts it.
  if (file_name.find('\0') != std::string::npos) {
    runtime::report_io_failure(runtime::msg::kFileNameError, unit, 0);
  }
  bool read_only = false;
  int fd = open_report_file(file_name, O_RDWR | O_CREAT);
  if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
    const int refusal = errno;
    fd = open_report_file(file_name, O_RDONLY);
    read_only = fd >= 0;
    if (fd < 0) errno = refusal;
  }
  if (fd < 0) {
    const int error = errno;
    runtime::report_io_failure(open_failure_message(error), unit, error);
  }
  // Before the first write: a second run with the same tag, at the same time,
  // must not interleave its records with this one's.
  if (!lock_report_file(fd)) {
    const int error = errno;
    runtime::report_io_failure(runtime::msg::kOpenFailure, unit, error);
  }
  // Opened once per run; lives until the process ends, when the exit
  // processing closes it.
  static std::optional<ReportUnit> report;
  report.emplace(fd, full_path);
  if (read_only) report->output().set_read_only();
  return report->output();
}

void write_report_header(console::OutputUnit& report) {
  write_formatted(report, formats::kTwoRecords, {"sum   = x +a -x", "sum_1 = x -x +a;"});
}

}  // namespace fpsum::dialogue
