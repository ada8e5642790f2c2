// SPDX-License-Identifier: MIT
#pragma once

#include <termios.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fpsum::e2e {

using namespace std::chrono_literals;

// The program's prompts, as the scenarios wait for them.
inline constexpr std::string_view kTagPrompt = "Introdu \"C\" (text <= 80 chars): ";
inline constexpr std::string_view kPrecisionPrompt =
    "Precizia: 1 caracter (S,s: simpla; D,d: dubla; Q,q: cvadrupla): ";
inline constexpr std::string_view kXPrompt = "Introdu x: ";
inline constexpr std::string_view kAPrompt = "Introdu a (0. => a = ulp(x)): ";
inline constexpr std::string_view kRepeatPrompt = "Alt x (Y,y/char): ";
inline constexpr std::string_view kFinalPrompt = "Apasa orice tasta";

// The prompt of PtySession(cwd, InteractiveShell).
inline constexpr std::string_view kShellPrompt = "job-shell> ";

// Whether process `pid` is stopped (job control), from its state in /proc.
bool process_stopped(pid_t pid);

// A child of `parent`, from the parent field of every process in /proc; -1
// when it has none (yet).
pid_t child_of(pid_t parent);

// The terminal of a running child, opened through its standard input and
// kept open by the test, so that its mode can still be read after the child
// has ended. Open it while the child runs.
class HeldTerminal {
 public:
  explicit HeldTerminal(pid_t child);
  // The terminal by its device name (a pseudo-terminal's slave side).
  explicit HeldTerminal(const std::string& device);
  ~HeldTerminal();
  HeldTerminal(const HeldTerminal&) = delete;
  HeldTerminal& operator=(const HeldTerminal&) = delete;
  bool is_open() const { return fd_ >= 0; }
  termios mode() const;

 private:
  int fd_;
};

// Whether two terminal modes agree in every flag and control character.
bool same_mode(const termios& a, const termios& b);

// A fresh, empty working directory, removed with its contents at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string read_file(std::string_view name) const;  // "" when missing
  void write_file(std::string_view name, std::string_view bytes) const;
 private:
  std::filesystem::path path_;
};

// The real fpsum under a pseudo-terminal that is its controlling terminal,
// standard input and standard output; standard error goes to a pipe read
// apart. Every wait is bounded: a timeout fails the test instead of hanging.
class PtySession {
 public:
  explicit PtySession(const std::filesystem::path& cwd, std::vector<std::string> args = {});
  // The same for another program than fpsum (a test driver).
  PtySession(const std::filesystem::path& cwd, std::vector<std::string> args,
             const std::filesystem::path& program);
  // fpsum as the one job of a small job-control shell that owns the terminal
  // (as a login shell does): the job runs in a process group of its own in
  // the foreground; when it stops the shell takes the terminal back, and
  // continue_in_foreground() does what `fg` does. The shell ends with the
  // job's status. signal() then goes to the job.
  struct AsJob {};
  PtySession(const std::filesystem::path& cwd, AsJob);
  // An interactive bash as a user's login shell on the terminal, standard
  // error included (its prompt and job notices are shown there): job
  // control, line editing, no start-up files, no history file, a dumb
  // terminal, the prompt kShellPrompt and fpsum's path in $FPSUM.
  struct InteractiveShell {};
  PtySession(const std::filesystem::path& cwd, InteractiveShell);
  // fpsum started with signals blocked (held back until the program's own
  // code takes them: a signal sent before that waits, pending) or ignored
  // (as nohup or a shell without job control leaves them).
  struct StartSignals {
    std::vector<int> held;
    std::vector<int> ignored;
  };
  PtySession(const std::filesystem::path& cwd, const StartSignals& signals);
  ~PtySession();  // kills the child if it is still running
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  void type_line(std::string_view line);  // the line and Enter (CR, as a keyboard sends)
  void send(std::string_view bytes);      // raw bytes: keys, Ctrl-C ("\x03"), escape sequences
  // Waits until the screen (all bytes the child wrote to the terminal) holds
  // `text` after the end of the last match; false on timeout, or at once
  // when the child has ended without writing it.
  bool wait_for(std::string_view text, std::chrono::milliseconds timeout = 5s);
  // Waits until the terminal is in non-canonical mode (read-key is waiting);
  // false on timeout or once the child has ended.
  bool wait_for_raw_mode(std::chrono::milliseconds timeout = 5s);
  // Waits, reading the screen meanwhile, until `condition` holds; false on timeout.
  bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 5s);
  void hang_up();           // closes the master side: the child sees SIGHUP
  void signal(int signo);   // sends a signal to the child
  // Waits for the child to end; returns its exit status, or -1 on timeout
  // (or -(128 + signal) when a signal killed it).
  int wait_exit(std::chrono::milliseconds timeout = 10s);

  const std::string& screen();        // all terminal output so far
  std::string stderr_text();          // all standard error so far
  termios terminal_mode() const;      // the terminal's mode now
  pid_t foreground_group() const;     // the terminal's foreground process group
  bool set_terminal_mode(const termios& mode);  // as a shell sets it
  pid_t pid() const { return pid_; }
  std::string terminal_device() const;  // the slave side's name, to hold it

  // For a session started AsJob: the job's process id (-1 until known),
  // whether it is stopped, and `fg`.
  pid_t job_pid();
  bool wait_until_stopped(std::chrono::milliseconds timeout = 5s);
  void continue_in_foreground();

 private:
  // Forks the child on a new pseudo-terminal; it runs `run_in_child`.
  void start(const std::function<void()>& run_in_child);
  void pump(std::chrono::milliseconds timeout);
  bool child_ended() const;  // without collecting its status
  pid_t pid_ = -1;
  int master_ = -1;
  int stderr_fd_ = -1;
  std::string screen_;
  std::size_t seen_ = 0;  // wait_for searches the screen from here on
  std::string stderr_;
  int status_ = -1;
  bool exited_ = false;
  bool as_job_ = false;
  pid_t job_ = -1;
};

// One experiment of a scripted session: the answers to the precision, x and
// a prompts, and the key sent once read-key waits at the repeat prompt.
struct Experiment {
  std::string letter;
  std::string x;
  std::string a;
  std::string repeat_key;
};

// Where a scripted session stops: after the last experiment's repeat key, or
// with a prompt of the last experiment on the screen and not answered (at
// the repeat prompt, once read-key waits for the key).
enum class StopAt { after_repeat_key, x_prompt, repeat_prompt };

// How far run_experiments got: `failed_at` names the prompt (or the raw mode
// of the repeat prompt) that did not come in time, in experiment number
// `experiment` (counted from 0); nullptr when the script ran to its end.
struct ExperimentsOutcome {
  const char* failed_at = nullptr;
  std::size_t experiment = 0;
  bool ok() const { return failed_at == nullptr; }
};

// Answers the experiments' prompts in order, each after its prompt is shown,
// and sends each repeat key once the terminal is in key mode. `timeout` bounds
// each wait. The tag is the caller's to type.
ExperimentsOutcome run_experiments(PtySession& session, const std::vector<Experiment>& experiments,
                                   StopAt stop = StopAt::after_repeat_key,
                                   std::chrono::milliseconds timeout = 5s);

// Outcome of a run with redirected standard streams.
struct RunResult {
  int exit_status = -1;   // -1 on timeout; -(128 + signal) when killed
  std::string stdout_bytes;
  std::string stderr_text;
};

// Runs fpsum with `stdin_bytes` as standard input (a pipe, or a regular file
// when `stdin_is_file`), standard output to a pipe (or a file) and no
// controlling terminal; bounded by `timeout`.
RunResult run_redirected(const std::filesystem::path& cwd, std::string_view stdin_bytes,
                         bool stdin_is_file = false, bool stdout_is_file = false,
                         std::chrono::milliseconds timeout = 10s);

// How run_redirected connects and constrains the child.
struct RunOptions {
  bool stdin_is_file = false;
  bool stdout_is_file = false;
  std::chrono::milliseconds timeout = 10s;
  // RLIMIT_FSIZE in bytes, with SIGXFSZ ignored or at its default action;
  // -1 leaves both alone.
  long file_size_limit = -1;
  bool file_size_signal_ignored = true;
  // When the test runs as root, the child runs as the unprivileged user
  // 65534 (nobody), so that file permissions apply to it; the working
  // directory must then be open to others. A child that cannot drop its
  // privileges, or then cannot reach the program, ends with status
  // kCannotDropPrivileges.
  bool unprivileged = false;
  // Standard streams the program is started without (closed descriptors).
  bool stdin_closed = false;
  bool stdout_closed = false;
  bool stderr_closed = false;
  // Another program than fpsum (empty: fpsum), and its arguments.
  std::filesystem::path program;
  std::vector<std::string> args;
};
inline constexpr int kCannotDropPrivileges = 125;

// run_redirected with every choice of RunOptions.
RunResult run_redirected(const std::filesystem::path& cwd, std::string_view stdin_bytes,
                         const RunOptions& options);

}  // namespace fpsum::e2e
