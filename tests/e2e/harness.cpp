// SPDX-License-Identifier: MIT
#include "harness.hpp"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fpsum::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Folds a waitpid status into one int: a normal exit gives its code (exit 3 gives 3), death by a
// signal gives -(128 + signal) (SIGKILL, 9, gives -137), and anything else gives -1.
int decode_status(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return -(128 + WTERMSIG(status));
  return -1;
}

// Appends whatever `fd` has now to `out`; false once it reports end or error.
bool drain(int fd, std::string& out) {
  char chunk[4096];
  // One read of at most 4096 bytes per call, so a caller that wants everything must call again
  // while this returns true.
  const ssize_t count = ::read(fd, chunk, sizeof chunk);
  if (count > 0) {
    out.append(chunk, static_cast<std::size_t>(count));
    return true;
  }
  // A zero count (end of stream) or a real error ends the stream; EAGAIN on a non-blocking
  // descriptor and EINTR only mean "nothing now", so the caller keeps the descriptor.
  return count < 0 && (errno == EAGAIN || errno == EINTR);
}

// Runs only in a forked child, replacing it with `program` in `cwd`; it never returns, so a
// failure ends the child with a distinct status instead of running the parent's code.
[[noreturn]] void exec_program(const std::filesystem::path& program, const std::filesystem::path& cwd,
                               const std::vector<std::string>& args) {
  // Status 126 tells a failed chdir apart from a failed exec, which ends with 127 below.
  if (::chdir(cwd.c_str()) != 0) ::_exit(126);
  std::vector<char*> argv;
  // argv[0] is the program's path; the pointers stay valid because `program` and `args` outlive
  // the exec call in this process.
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ::execv(program.c_str(), argv.data());
  ::_exit(127);
}

// The program a redirected run starts: fpsum unless the options name another.
std::filesystem::path program_of(const RunOptions& options) {
  return options.program.empty() ? std::filesystem::path(FPSUM_BINARY) : options.program;
}

// In the child, before exec: the limits and the identity asked for.
void constrain_child(const RunOptions& options) {
  if (options.file_size_limit >= 0) {
    // Soft and hard limits are set equal, so the child cannot raise the limit again; a failing
    // setrlimit is not reported.
    const rlimit limit{static_cast<rlim_t>(options.file_size_limit),
                       static_cast<rlim_t>(options.file_size_limit)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::signal(SIGXFSZ, options.file_size_signal_ignored ? SIG_IGN : SIG_DFL);
  }
  if (options.unprivileged && ::geteuid() == 0) {
    constexpr uid_t kNobody = 65534;
    // The order matters: supplementary groups and the group id can only be changed while the
    // process is still root, so setuid comes last.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
      ::_exit(kCannotDropPrivileges);
    }
    // A build under a folder closed to others (root's home) is out of reach.
    if (::access(program_of(options).c_str(), X_OK) != 0) ::_exit(kCannotDropPrivileges);
  }
}

// The job-control shell of PtySession(cwd, AsJob), in the forked child that
// owns the terminal: starts fpsum as a job in the foreground, takes the
// terminal back whenever the job stops, gives it back and continues the job
// on SIGUSR1, and ends with the job's status.
[[noreturn]] void run_job_control_shell(const std::filesystem::path& cwd) {
  ::signal(SIGTTOU, SIG_IGN);  // a shell moves the terminal between groups freely
  // SIGUSR1 is blocked before the fork, so a foreground request sent before sigtimedwait runs
  // stays pending instead of taking its default action and killing the shell.
  sigset_t fg_request;
  sigemptyset(&fg_request);
  sigaddset(&fg_request, SIGUSR1);
  ::sigprocmask(SIG_BLOCK, &fg_request, nullptr);
  const pid_t job = ::fork();
  // Both the job and the shell set the group and the terminal's owner, so neither depends on which
  // process runs first after the fork; the job unblocks SIGUSR1 before exec because the signal
  // mask survives exec.
  if (job == 0) {
    ::setpgid(0, 0);
    ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
    ::signal(SIGTTOU, SIG_DFL);
    ::sigprocmask(SIG_UNBLOCK, &fg_request, nullptr);
    exec_program(FPSUM_BINARY, cwd, {});
  }
  ::setpgid(job, job);
  ::tcsetpgrp(STDIN_FILENO, job);
  // 5 000 000 ns, that is 5 ms: the longest wait for SIGUSR1 before the job's state is checked
  // again.
  const timespec tick{0, 5'000'000};
  for (;;) {
    int status = 0;
    // WUNTRACED makes a stop of the job reportable as well as its end; WNOHANG keeps the loop from
    // blocking so it can also serve SIGUSR1.
    const pid_t changed = ::waitpid(job, &status, WNOHANG | WUNTRACED);
    if (changed == job && WIFEXITED(status)) ::_exit(WEXITSTATUS(status));
    // A job killed by a signal is mirrored by killing the shell with the same signal at its
    // default action, so the session's status shows that signal; the _exit(127) runs only if that
    // signal does not end the shell.
    if (changed == job && WIFSIGNALED(status)) {
      ::signal(WTERMSIG(status), SIG_DFL);
      ::kill(::getpid(), WTERMSIG(status));
      ::_exit(127);
    }
    // A stopped job loses the terminal to the shell's group, as a real shell does;
    // continue_in_foreground waits for it to be handed back.
    if (changed == job && WIFSTOPPED(status)) ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
    // Handing the terminal over before SIGCONT means the job resumes already owning it and is not
    // stopped again on its first terminal read.
    if (::sigtimedwait(&fg_request, nullptr, &tick) == SIGUSR1) {
      ::tcsetpgrp(STDIN_FILENO, job);
      ::kill(-job, SIGCONT);
    }
  }
}

// The shell of PtySession(cwd, InteractiveShell), in the forked child.
[[noreturn]] void run_interactive_shell(const std::filesystem::path& cwd) {
  ::dup2(STDOUT_FILENO, STDERR_FILENO);  // bash shows its prompt on standard error
  ::setenv("TERM", "dumb", 1);
  ::setenv("PS1", std::string(kShellPrompt).c_str(), 1);
  ::setenv("HISTFILE", "/dev/null", 1);
  ::setenv("INPUTRC", "/dev/null", 1);
  ::setenv("LC_ALL", "C", 1);
  ::setenv("FPSUM", FPSUM_BINARY, 1);
  ::unsetenv("PROMPT_COMMAND");
  // The interactive shell is bash itself; exec_program gives it `cwd` as its working directory.
  exec_program("/bin/bash", cwd, {"--norc", "--noprofile", "-i"});
}

// Any error from fcntl is ignored; every caller reads through drain, which treats EAGAIN as
// "nothing yet".
void set_nonblocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

}  // namespace

// Opening the child's /proc entry for descriptor 0 reopens whatever its standard input is;
// O_NOCTTY keeps the terminal from becoming the test's own, and O_CLOEXEC keeps later children
// from inheriting it. fd_ is -1 when the open fails.
HeldTerminal::HeldTerminal(pid_t child)
    : fd_(::open(("/proc/" + std::to_string(child) + "/fd/0").c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)) {}

HeldTerminal::HeldTerminal(const std::string& device)
    : fd_(::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)) {}

HeldTerminal::~HeldTerminal() {
  if (fd_ >= 0) ::close(fd_);
}

// An all-zero mode when nothing is open.
termios HeldTerminal::mode() const {
  termios now{};
  if (fd_ >= 0) ::tcgetattr(fd_, &now);
  return now;
}

bool same_mode(const termios& a, const termios& b) {
  // Output and input speeds and the line discipline are not compared.
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

TempDir::TempDir() {
  // mkdtemp replaces the XXXXXX in place, so the writable buffer of a std::string is passed to it.
  std::string pattern = (std::filesystem::temp_directory_path() / "fpsum-e2e-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overloads keep the destructor from throwing.
  std::error_code ignored;
  // A test may have made parts of the tree read-only; give them back first.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
    // A directory without owner write and execute rights cannot have its entries removed, so owner
    // rights are added everywhere before remove_all.
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::read_file(std::string_view name) const {
  // A missing file leaves the stream unopened; copying its buffer then yields no bytes, giving "".
  std::ifstream in(path_ / name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void TempDir::write_file(std::string_view name, std::string_view bytes) const {
  // An existing file is truncated.
  std::ofstream out(path_ / name, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

PtySession::PtySession(const std::filesystem::path& cwd, std::vector<std::string> args)
    : PtySession(cwd, std::move(args), FPSUM_BINARY) {}

PtySession::PtySession(const std::filesystem::path& cwd, std::vector<std::string> args,
                       const std::filesystem::path& program) {
  // The lambda holds references to the constructor's arguments; it runs only in the forked child,
  // inside start, while they are still alive.
  start([&] { exec_program(program, cwd, args); });
}

void PtySession::start(const std::function<void()>& run_in_child) {
  int stderr_pipe[2];
  // O_CLOEXEC closes both ends at exec; the dup2 in the child makes a copy on descriptor 2 without
  // that flag, so only standard error survives into the program.
  if (::pipe2(stderr_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  struct winsize size {};
  size.ws_row = 24;
  size.ws_col = 132;
  // forkpty makes the new slave the child's controlling terminal and its standard streams; the
  // window is 24 rows by 132 columns.
  pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    ::dup2(stderr_pipe[1], STDERR_FILENO);
    // Every caller passes a function that execs or ends the process; the _exit(127) covers one
    // that returns.
    run_in_child();
    ::_exit(127);
  }
  ::close(stderr_pipe[1]);
  // The parent's copy of the write end is closed first, so reading the pipe sees end of stream
  // once the child side has closed it.
  stderr_fd_ = stderr_pipe[0];
  // Both descriptors are non-blocking, so pump and send never wait longer than poll allows.
  set_nonblocking(master_);
  set_nonblocking(stderr_fd_);
}

// as_job_ makes job_pid look for the job and makes signal() target it rather than the shell.
PtySession::PtySession(const std::filesystem::path& cwd, AsJob) : as_job_(true) {
  start([&] { run_job_control_shell(cwd); });
}

PtySession::PtySession(const std::filesystem::path& cwd, InteractiveShell) {
  start([&] { run_interactive_shell(cwd); });
}

PtySession::PtySession(const std::filesystem::path& cwd, const StartSignals& signals) {
  // Held in this thread across the fork, so the child has them held from
  // its first instant; this thread gets its own mask back at once.
  sigset_t held, previous;
  // Only the signals in `held` are added; the thread's old mask is kept in `previous` and put back
  // after the fork.
  sigemptyset(&held);
  for (int signo : signals.held) sigaddset(&held, signo);
  ::pthread_sigmask(SIG_BLOCK, &held, &previous);
  start([&] {
    // Ignoring happens in the child only, so the test process keeps its own dispositions; SIG_IGN
    // survives exec, while blocked signals stay blocked through it.
    for (int signo : signals.ignored) ::signal(signo, SIG_IGN);
    exec_program(FPSUM_BINARY, cwd, {});
  });
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

pid_t PtySession::job_pid() {
  // The job is the shell's one child. (Its group owns the terminal only while
  // it runs in the foreground: once stopped, the shell has taken it back.)
  const auto deadline = Clock::now() + 5s;
  // Found once and cached in job_; without AsJob this returns -1 at once, and after 5 s without a
  // child it gives up with -1. pump keeps reading the terminal meanwhile.
  while (job_ < 0 && as_job_ && Clock::now() < deadline) {
    job_ = child_of(pid_);
    if (job_ < 0) pump(2ms);
  }
  return job_;
}

bool PtySession::wait_until_stopped(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  const pid_t job = job_pid();
  while (Clock::now() < deadline) {
    // Reads the terminal between checks, so a child writing output is never stalled on a full
    // terminal buffer.
    if (process_stopped(job)) return true;
    pump(5ms);
  }
  return false;
}

void PtySession::continue_in_foreground() {
  ::kill(pid_, SIGUSR1);
  // Returns once the job runs again with the terminal, so that a key typed
  // next reaches the job and not the shell.
  const auto deadline = Clock::now() + 5s;
  // Waits up to 5 s for the job to be running and to own the terminal again; it reports no outcome
  // if that never happens.
  const pid_t job = job_pid();
  while (Clock::now() < deadline && (process_stopped(job) || ::tcgetpgrp(master_) != job)) pump(2ms);
}

PtySession::~PtySession() {
  // A child already reaped by wait_exit is not killed; otherwise it is killed and reaped so it
  // leaves no zombie.
  if (!exited_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  if (master_ >= 0) ::close(master_);
  if (stderr_fd_ >= 0) ::close(stderr_fd_);
}

void PtySession::pump(std::chrono::milliseconds timeout) {
  // poll skips entries whose descriptor is negative, so an already closed side is simply not
  // watched.
  pollfd fds[2] = {{master_, POLLIN, 0}, {stderr_fd_, POLLIN, 0}};
  const int ready = ::poll(fds, 2, static_cast<int>(timeout.count()));
  if (ready <= 0) return;
  if (master_ >= 0 && (fds[0].revents & (POLLIN | POLLHUP))) {
    // The master is closed only when a read fails and poll also reports a hang-up, so a transient
    // error with data still pending does not end the screen.
    if (!drain(master_, screen_) && (fds[0].revents & POLLHUP)) {
      ::close(master_);
      master_ = -1;
    }
  }
  if (stderr_fd_ >= 0 && (fds[1].revents & (POLLIN | POLLHUP))) {
    // Standard error is closed on end of stream or on any hard error.
    if (!drain(stderr_fd_, stderr_)) {
      ::close(stderr_fd_);
      stderr_fd_ = -1;
    }
  }
}

void PtySession::send(std::string_view bytes) {
  while (!bytes.empty() && master_ >= 0) {
    const ssize_t written = ::write(master_, bytes.data(), bytes.size());
    if (written < 0) {
      // A full terminal input buffer gives EAGAIN; pumping output in the meantime lets the child
      // go on and read, instead of both sides waiting on each other.
      if (errno == EAGAIN || errno == EINTR) {
        pump(10ms);
        continue;
      }
      // Any other write error drops the rest of the bytes without a report.
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void PtySession::type_line(std::string_view line) {
  send(line);
  // In canonical mode the terminal turns CR into a newline that ends the line; in key mode the
  // reader sees CR as a keyboard's Enter.
  send("\r");
}

bool PtySession::child_ended() const {
  if (exited_) return true;
  siginfo_t info{};
  // WNOWAIT leaves the child waitable, so wait_exit can still collect its status; si_pid stays 0
  // when WNOHANG finds nothing, hence the comparison.
  return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_;
}

bool PtySession::wait_for(std::string_view text, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  bool ended = false;
  while (true) {
    const std::size_t found = screen_.find(text, seen_);
    if (found != std::string::npos) {
      // Moving seen_ past the match means the same text must appear again for the next call: on
      // "ab ab", two calls for "ab" leave seen_ at 2, then 5.
      seen_ = found + text.size();
      return true;
    }
    if (ended || Clock::now() >= deadline || (master_ < 0 && stderr_fd_ < 0)) return false;
    // One more look at what the child wrote before it ended.
    ended = child_ended();
    // Once the child has ended, one last pump without waiting and one last search follow before
    // the next pass returns false.
    pump(ended ? 0ms : 20ms);
  }
}

bool PtySession::wait_for_raw_mode(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline && !child_ended()) {
    // tcgetattr on the master reports the slave side's mode; ICANON cleared means the child reads
    // single keys.
    if ((terminal_mode().c_lflag & ICANON) == 0) return true;
    pump(5ms);
  }
  return false;
}

bool PtySession::wait_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  // The condition is tested before any wait, so one that already holds returns true at once.
  while (!condition()) {
    if (Clock::now() >= deadline) return false;
    pump(5ms);
  }
  return true;
}

pid_t PtySession::foreground_group() const { return master_ >= 0 ? ::tcgetpgrp(master_) : -1; }

std::string PtySession::terminal_device() const {
  // An empty name when the master is closed or the lookup fails.
  char name[128] = {};
  return master_ >= 0 && ::ptsname_r(master_, name, sizeof name) == 0 ? std::string(name) : std::string();
}

void PtySession::hang_up() {
  if (master_ >= 0) {
    // Output already written is collected first, since closing the master discards what it still
    // holds.
    pump(0ms);
    ::close(master_);
    master_ = -1;
  }
}

// For AsJob this may wait up to 5 s for the job's id; if it stays unknown, kill gets -1.
void PtySession::signal(int signo) { ::kill(as_job_ ? job_pid() : pid_, signo); }

int PtySession::wait_exit(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!exited_) {
    int status = 0;
    // Collects the status, so the child cannot be waited for again; exited_ and status_ keep the
    // answer for later calls.
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      exited_ = true;
      status_ = decode_status(status);
      break;
    }
    // A timeout leaves exited_ false, so a later call can still wait and collect the status.
    if (Clock::now() >= deadline) return -1;
    if (master_ < 0 && stderr_fd_ < 0) {
      std::this_thread::sleep_for(5ms);
    } else {
      pump(5ms);
    }
  }
  // Collect what was still in flight when the child ended.
  for (int i = 0; i < 20 && (master_ >= 0 || stderr_fd_ >= 0); ++i) pump(5ms);
  // The decoded status as cached, or -1 when the loop gave up.
  return status_;
}

const std::string& PtySession::screen() {
  // One poll without waiting, so output already written is included, up to one read per
  // descriptor.
  pump(0ms);
  return screen_;
}

std::string PtySession::stderr_text() {
  pump(0ms);
  return stderr_;
}

termios PtySession::terminal_mode() const {
  termios mode {};
  if (master_ >= 0) ::tcgetattr(master_, &mode);
  return mode;
}

ExperimentsOutcome run_experiments(PtySession& session, const std::vector<Experiment>& experiments,
                                   StopAt stop, std::chrono::milliseconds timeout) {
  for (std::size_t i = 0; i < experiments.size(); ++i) {
    const Experiment& e = experiments[i];
    const bool last = i + 1 == experiments.size();
    // Captures the experiment number, so a failure reports {step, i}: a missing a prompt in the
    // second experiment gives {"a prompt", 1}.
    const auto failed = [&](const char* step) { return ExperimentsOutcome{step, i}; };
    if (!session.wait_for(kPrecisionPrompt, timeout)) return failed("precision prompt");
    session.type_line(e.letter);
    if (!session.wait_for(kXPrompt, timeout)) return failed("x prompt");
    // StopAt::x_prompt leaves the last experiment's x prompt shown and unanswered.
    if (last && stop == StopAt::x_prompt) break;
    session.type_line(e.x);
    if (!session.wait_for(kAPrompt, timeout)) return failed("a prompt");
    session.type_line(e.a);
    if (!session.wait_for(kRepeatPrompt, timeout)) return failed("repeat prompt");
    // A key sent while the terminal is still canonical would sit in the line buffer until Enter,
    // so key mode is awaited first.
    if (!session.wait_for_raw_mode(timeout)) return failed("key mode at the repeat prompt");
    if (last && stop == StopAt::repeat_prompt) break;
    session.send(e.repeat_key);
  }
  return {};
}

bool PtySession::set_terminal_mode(const termios& mode) {
  // False when the master is closed or tcsetattr fails.
  return master_ >= 0 && ::tcsetattr(master_, TCSANOW, &mode) == 0;
}

RunResult run_redirected(const std::filesystem::path& cwd, std::string_view stdin_bytes,
                         bool stdin_is_file, bool stdout_is_file,
                         std::chrono::milliseconds timeout) {
  // The other options keep their defaults: fpsum itself, no limits, no closed streams, no
  // arguments.
  RunOptions options;
  options.stdin_is_file = stdin_is_file;
  options.stdout_is_file = stdout_is_file;
  options.timeout = timeout;
  return run_redirected(cwd, stdin_bytes, options);
}

RunResult run_redirected(const std::filesystem::path& cwd, std::string_view stdin_bytes,
                         const RunOptions& options) {
  const bool stdin_is_file = options.stdin_is_file;
  const bool stdout_is_file = options.stdout_is_file;
  const std::chrono::milliseconds timeout = options.timeout;
  // Streams that are files live beside the working directory, not in it.
  const std::filesystem::path stdin_path = cwd.string() + ".stdin";
  const std::filesystem::path stdout_path = cwd.string() + ".stdout";
  int in_pipe[2] = {-1, -1}, out_pipe[2] = {-1, -1}, err_pipe[2];
  // The pipe for a stream that is a file stays {-1, -1}; standard error is always a pipe.
  if (!stdin_is_file && ::pipe2(in_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  if (!stdout_is_file && ::pipe2(out_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  if (::pipe2(err_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  if (stdin_is_file) {
    std::ofstream(stdin_path, std::ios::binary).write(stdin_bytes.data(), static_cast<std::streamsize>(stdin_bytes.size()));
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();  // no controlling terminal
    // The stdout file is opened and created before constrain_child, so with the test's own rights.
    const int in = stdin_is_file ? ::open(stdin_path.c_str(), O_RDONLY) : in_pipe[0];
    const int out = stdout_is_file ? ::open(stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644) : out_pipe[1];
    ::dup2(in, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err_pipe[1], STDERR_FILENO);
    // Streams are closed after the dup2 calls, so the program starts with that descriptor number
    // free.
    if (options.stdin_closed) ::close(STDIN_FILENO);
    if (options.stdout_closed) ::close(STDOUT_FILENO);
    if (options.stderr_closed) ::close(STDERR_FILENO);
    // Limits and the identity change come after the streams are set up and just before exec.
    constrain_child(options);
    exec_program(program_of(options), cwd, options.args);
  }
  ::signal(SIGPIPE, SIG_IGN);
  if (!stdin_is_file) ::close(in_pipe[0]);
  if (!stdout_is_file) ::close(out_pipe[1]);
  ::close(err_pipe[1]);

  RunResult result;
  int in_fd = stdin_is_file ? -1 : in_pipe[1];
  int out_fd = stdout_is_file ? -1 : out_pipe[0];
  int err_fd = err_pipe[0];
  if (in_fd >= 0) set_nonblocking(in_fd);
  if (out_fd >= 0) set_nonblocking(out_fd);
  set_nonblocking(err_fd);
  std::size_t sent = 0;
  // Empty input closes the pipe at once, so the child reads end of stream straight away.
  if (in_fd >= 0 && stdin_bytes.empty()) { ::close(in_fd); in_fd = -1; }
  const auto deadline = Clock::now() + timeout;
  bool exited = false;
  while (!exited) {
    // Negative descriptors are skipped by poll; each pass waits at most 10 ms.
    pollfd fds[3] = {{in_fd, POLLOUT, 0}, {out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    ::poll(fds, 3, 10);
    // POLLERR or POLLHUP also trigger the write, so its failure is seen and the input is ended.
    if (in_fd >= 0 && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t n = ::write(in_fd, stdin_bytes.data() + sent, stdin_bytes.size() - sent);
      if (n > 0) sent += static_cast<std::size_t>(n);
      // Any error other than EAGAIN, such as EPIPE from a child that has exited, counts all bytes
      // as sent, so the pipe is closed.
      if (n < 0 && errno != EAGAIN) sent = stdin_bytes.size();
      if (sent == stdin_bytes.size()) { ::close(in_fd); in_fd = -1; }
    }
    // The bound spans the whole run: if the child has not ended by the deadline, it is killed and
    // reaped and the status is -1.
    if (out_fd >= 0 && (fds[1].revents & (POLLIN | POLLHUP)) && !drain(out_fd, result.stdout_bytes)) { ::close(out_fd); out_fd = -1; }
    if (err_fd >= 0 && (fds[2].revents & (POLLIN | POLLHUP)) && !drain(err_fd, result.stderr_text)) { ::close(err_fd); err_fd = -1; }
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      exited = true;
      result.exit_status = decode_status(status);
    } else if (Clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      result.exit_status = -1;
      exited = true;
    }
  }
  // After the child has ended, each remaining pipe is read until end of stream or a hard error;
  // EAGAIN keeps the loop going.
  for (int fd : {out_fd, err_fd}) {
    if (fd < 0) continue;
    while (drain(fd, fd == out_fd ? result.stdout_bytes : result.stderr_text)) {}
    ::close(fd);
  }
  if (in_fd >= 0) ::close(in_fd);
  // A file-backed stdout is read back only after the child has ended, then removed along with the
  // stdin file.
  if (stdout_is_file) {
    std::ifstream in(stdout_path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    result.stdout_bytes = bytes.str();
    std::filesystem::remove(stdout_path);
  }
  if (stdin_is_file) std::filesystem::remove(stdin_path);
  return result;
}

}  // namespace fpsum::e2e
