// SPDX-License-Identifier: MIT
// Single keys on a pseudo-terminal opened by the test: the descriptor-level
// operations, the mode changes and their restoring on signals, and the
// controlling-terminal operations in a child with no terminal at all.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>

#include <gtest/gtest.h>

#include "console/single_key.hpp"
#include "console/terminal_mode.hpp"

namespace fpsum::console {
namespace {

using namespace std::chrono_literals;

bool same_mode(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

termios mode_of(int fd) {
  termios mode{};
  tcgetattr(fd, &mode);
  return mode;
}

// Runs `body` in a forked child and returns its exit status, or -signal when
// a signal ended it. The child is killed after 5 s so a hang fails the test.
template <typename Body>
int in_child(Body body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(60);
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// Runs `job` in a process group of its own, in the background of a session
// whose controlling terminal is `terminal` and whose leader keeps the
// foreground, as a shell does; returns the job's exit status as in_child.
template <typename Job>
int as_background_job(int terminal, Job job) {
  return in_child([terminal, job] {
    ::setsid();
    if (::ioctl(terminal, TIOCSCTTY, 0) != 0) return 90;
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::setpgid(0, 0);
      ::_exit(job());
    }
    ::setpgid(pid, pid);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 91;
  });
}

// A pseudo-terminal whose slave side is the keyboard under test, in the mode
// a fresh terminal has (line editing, echo, signal keys).
class PtyKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    ::alarm(60);  // a read that never returns ends the test program instead of hanging
    ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    before_ = mode_of(slave_);
  }
  void TearDown() override {
    ::alarm(0);
    if (sender_.joinable()) sender_.join();
    if (master_ >= 0) ::close(master_);
    ::close(slave_);
  }

  // Types `keys` as soon as the slave leaves line editing (a key operation
  // is waiting), as a user would; records whether signal keys were on then.
  void type_when_waiting(std::string keys) {
    sender_ = std::thread([this, keys] {
      const auto deadline = std::chrono::steady_clock::now() + 5s;
      while ((mode_of(master_).c_lflag & ICANON) != 0) {
        if (std::chrono::steady_clock::now() > deadline) return;
        std::this_thread::sleep_for(1ms);
      }
      signal_keys_while_waiting_ = (mode_of(master_).c_lflag & ISIG) != 0;
      ASSERT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    });
  }

  // Bytes the terminal has written back (echo) within `wait`.
  std::string screen(std::chrono::milliseconds wait = 50ms) {
    std::string shown;
    pollfd watched{master_, POLLIN, 0};
    while (::poll(&watched, 1, static_cast<int>(wait.count())) > 0) {
      char chunk[256];
      const ssize_t count = ::read(master_, chunk, sizeof chunk);
      if (count <= 0) break;
      shown.append(chunk, static_cast<std::size_t>(count));
    }
    return shown;
  }

  int master_ = -1;
  int slave_ = -1;
  termios before_{};
  std::thread sender_;
  bool signal_keys_while_waiting_ = false;
};

TEST(KeyInputMode, RawKeyTurnsEveryKeyIntoACode) {
  termios fresh{};
  fresh.c_iflag = ICRNL | IXON | BRKINT | ISTRIP | INPCK | INLCR | IGNCR | IUTF8;
  fresh.c_oflag = OPOST | ONLCR;
  fresh.c_lflag = ICANON | ECHO | ECHOE | ECHONL | ISIG | IEXTEN;
  const termios raw = key_input_mode(fresh, KeyInputMode::raw_key);
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ECHONL | ISIG | IEXTEN), 0u);
  EXPECT_EQ(raw.c_iflag & (ICRNL | INLCR | IGNCR | IXON | ISTRIP | INPCK | BRKINT), 0u);
  EXPECT_EQ(raw.c_iflag & IUTF8, tcflag_t{IUTF8});
  EXPECT_EQ(raw.c_oflag, fresh.c_oflag) << "the output stays as it was";
  EXPECT_EQ(raw.c_cc[VMIN], 1);
  EXPECT_EQ(raw.c_cc[VTIME], 0);

  const termios waiting = key_input_mode(fresh, KeyInputMode::key_wait);
  EXPECT_EQ(waiting.c_lflag & (ICANON | ECHO | ECHONL), 0u);
  EXPECT_EQ(waiting.c_lflag & ISIG, tcflag_t{ISIG}) << "Ctrl-C must still end the run";
  EXPECT_EQ(waiting.c_iflag, fresh.c_iflag);
  EXPECT_EQ(waiting.c_cc[VMIN], 1);
}

TEST_F(PtyKeys, ReadKeyReturnsEachKeyAsItsCodeWithoutEcho) {
  struct Case {
    std::string_view keys;
    unsigned char code;
  };
  const Case cases[] = {
      {"y", 'y'},   {"Y", 'Y'},   {"\r", 13},    {"\x03", 3},      // Enter, Ctrl-C
      {"\x1a", 26}, {"\x13", 19}, {"\x16", 22},  {"\xe9", 0xe9},  // Ctrl-Z, Ctrl-S, Ctrl-V, 8 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    type_when_waiting(std::string(c.keys));
    EXPECT_EQ(read_key_on(slave_), c.code);
    sender_.join();
    EXPECT_TRUE(same_mode(mode_of(slave_), before_)) << "the mode is restored";
    EXPECT_EQ(screen(), "") << "the key is not echoed";
    EXPECT_FALSE(key_waiting_on(slave_)) << "exactly one byte was taken";
  }
}

TEST_F(PtyKeys, EscapeSequenceYieldsItsFirstByteAndLeavesTheRestPending) {
  type_when_waiting("\x1b[A");  // arrow up
  EXPECT_EQ(read_key_on(slave_), 0x1b);
  sender_.join();
  EXPECT_TRUE(key_waiting_on(slave_));
  EXPECT_TRUE(key_waiting_on(slave_)) << "the test consumes nothing";
  EXPECT_EQ(read_key_on(slave_), '[');
  EXPECT_EQ(read_key_on(slave_), 'A');
  EXPECT_FALSE(key_waiting_on(slave_));
  EXPECT_TRUE(same_mode(mode_of(slave_), before_));
  EXPECT_EQ(screen(), "");
}

TEST_F(PtyKeys, KeyWaitingSeesALoneKeyTypedWhileLinesAreEdited) {
  EXPECT_FALSE(key_waiting_on(slave_));
  ASSERT_EQ(::write(master_, "x", 1), 1);
  ASSERT_EQ(screen(), "x") << "typed in line mode, echoed by the terminal";
  EXPECT_TRUE(key_waiting_on(slave_)) << "no Enter is needed for a pending key";
  EXPECT_TRUE(same_mode(mode_of(slave_), before_));
  EXPECT_EQ(read_key_on(slave_), 'x');
}

TEST_F(PtyKeys, WaitForKeyReturnsOnAKeyAndLeavesItUnread) {
  type_when_waiting("k");
  EXPECT_TRUE(wait_for_key_on(slave_));
  sender_.join();
  EXPECT_TRUE(signal_keys_while_waiting_) << "Ctrl-C must still end the run";
  EXPECT_TRUE(same_mode(mode_of(slave_), before_));
  EXPECT_EQ(screen(), "");
  EXPECT_TRUE(key_waiting_on(slave_));
  EXPECT_EQ(read_key_on(slave_), 'k');
}

TEST_F(PtyKeys, HungUpTerminalEndsEveryOperationAtOnce) {
  ::close(master_);
  master_ = -1;
  EXPECT_EQ(read_key_on(slave_), 255);
  EXPECT_TRUE(key_waiting_on(slave_)) << "a final wait on it must end";
  EXPECT_TRUE(wait_for_key_on(slave_));
}

TEST(SingleKey, NoDeviceGivesNoKey) {
  EXPECT_EQ(read_key_on(-1), 255);
  EXPECT_FALSE(key_waiting_on(-1));
  EXPECT_FALSE(wait_for_key_on(-1));
}

TEST(SingleKey, WithoutAControllingTerminalNothingWaits) {
  const int status = in_child([] {
    ::setsid();  // no controlling terminal from here on
    if (read_key() != 255) return 1;
    if (key_waiting()) return 2;
    wait_for_key();  // must return at once (the alarm ends a hang)
    return 0;
  });
  EXPECT_EQ(status, 0);
}

// A read from the background fails when the job ignores the terminal's stop
// signal (as inherited): every operation ends at once, and the mode, which
// belongs to the foreground, is never touched.
TEST_F(PtyKeys, BackgroundJobIgnoringTheTerminalStopFindsEveryOperationRefused) {
  const int status = as_background_job(slave_, [this] {
    ::signal(SIGTTIN, SIG_IGN);
    if (read_key_on(slave_) != 255) return 1;
    if (!key_waiting_on(slave_)) return 2;
    if (!wait_for_key_on(slave_)) return 3;
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(same_mode(mode_of(slave_), before_)) << "changed from the background";
}

TEST_F(PtyKeys, SignalArrivingWhileTheModeIsChangedRestoresItFirst) {
  for (const int signo : {SIGINT, SIGQUIT, SIGHUP, SIGTERM}) {
    SCOPED_TRACE(signo);
    const int status = in_child([this, signo] {
      const TerminalModeChange raw(slave_, KeyInputMode::raw_key);
      if (!raw.active() || same_mode(mode_of(slave_), before_)) return 1;
      ::raise(signo);
      return 2;
    });
    EXPECT_EQ(status, -signo) << "the signal still ends the process";
    EXPECT_TRUE(same_mode(mode_of(slave_), before_));
  }
}

TEST_F(PtyKeys, HandlersOfOthersAreLeftInCharge) {
  struct sigaction own {}, previous {}, during {}, after {};
  own.sa_handler = [](int) {};
  sigemptyset(&own.sa_mask);
  ASSERT_EQ(sigaction(SIGHUP, &own, &previous), 0);
  {
    const TerminalModeChange raw(slave_, KeyInputMode::raw_key);
    sigaction(SIGHUP, nullptr, &during);
  }
  sigaction(SIGHUP, &previous, &after);
  EXPECT_EQ(during.sa_handler, own.sa_handler);
  EXPECT_EQ(after.sa_handler, own.sa_handler);

  struct sigaction term_during {}, term_after {};
  {
    const TerminalModeChange raw(slave_, KeyInputMode::raw_key);
    sigaction(SIGTERM, nullptr, &term_during);
  }
  sigaction(SIGTERM, nullptr, &term_after);
  EXPECT_NE(term_during.sa_handler, SIG_DFL) << "a default signal is covered while changed";
  EXPECT_EQ(term_after.sa_handler, SIG_DFL) << "and given back afterwards";
}

TEST_F(PtyKeys, ExitRestoreBringsTheModeBackAndAllowsNoNewChange) {
  const int status = in_child([this] {
    const TerminalModeChange raw(slave_, KeyInputMode::raw_key);
    if (!raw.active()) return 1;
    restore_terminal_mode();
    if (!same_mode(mode_of(slave_), before_)) return 2;
    restore_terminal_mode();  // a second exit path finds nothing to do
    const TerminalModeChange late(slave_, KeyInputMode::key_wait);
    if (late.active() || !same_mode(mode_of(slave_), before_)) return 3;
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(same_mode(mode_of(slave_), before_));
}

TEST_F(PtyKeys, ExitRestoreFromAnotherThreadWhileWaiting) {
  const int status = in_child([this] {
    std::thread exit_thread([this] {
      while ((mode_of(slave_).c_lflag & ICANON) != 0) std::this_thread::sleep_for(1ms);
      restore_terminal_mode();
      ::_exit(same_mode(mode_of(slave_), before_) ? 0 : 2);
    });
    wait_for_key_on(slave_);
    exit_thread.join();
    return 1;
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(same_mode(mode_of(slave_), before_));
}

}  // namespace
}  // namespace fpsum::console
