#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "temp_dir.h"
#include "vterm_screen.h"

namespace testing_support {

// How a child process ended.
struct ExitStatus {
  bool exited = false;  // by exit; otherwise by a signal
  int code = 0;         // the exit status or the signal number
  bool operator==(const ExitStatus&) const = default;
};

inline ExitStatus ExitedWith(int code) { return {true, code}; }
inline ExitStatus KilledBy(int signal) { return {false, signal}; }

inline std::ostream& operator<<(std::ostream& out, const ExitStatus& status) {
  return out << (status.exited ? "exit " : "signal ") << status.code;
}

// The real game in a pseudo-terminal of a set size, in a fresh working
// directory that holds the shipped word list, its output read by a
// terminal emulator.
class TerminalSession {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kDefaultTimeout{5000};

  // What a session starts: by default the game; another program (a peer
  // that the benchmarks compare with) when `command` names it.
  struct Launch {
    std::vector<std::string> command{ANAGRAMOPHONE_BINARY};  // program, then arguments
    int rows = 25;
    int columns = 80;
    // "NAME=value" entries set in the child on top of TERM=xterm-256color
    // and LANG=C.UTF-8.
    std::vector<std::string> environment;
    // Fills the fresh working directory before the start; when empty, the
    // shipped word list is copied there.
    std::function<void(const std::filesystem::path&)> prepare;
    // Starts the program as a shell starts a job: as the foreground process
    // group of the terminal, under a session leader that waits for it and
    // ends as it ends. Without a shell above it, a program's stop (Ctrl+Z,
    // SIGTSTP) is discarded by the system.
    bool job_control = false;
    // With job control: when the program stops, the session leader takes
    // the terminal back, as a shell does, so the stopped program is in the
    // background until it ends.
    bool leader_takes_terminal_on_stop = false;
  };

  // `environment` entries ("NAME=value") are set in the child on top of
  // TERM=xterm-256color and LANG=C.UTF-8.
  explicit TerminalSession(int rows = 25, int columns = 80,
                           std::vector<std::string> environment = {})
      : TerminalSession(Launch{{ANAGRAMOPHONE_BINARY}, rows, columns, std::move(environment), {}}) {
  }

  explicit TerminalSession(Launch launch) : vterm_(launch.rows, launch.columns) {
    if (launch.prepare) {
      launch.prepare(directory_.path());
    } else {
      std::filesystem::copy_file(ANAGRAMOPHONE_WORD_LIST, directory_.path() / "WORD.LST");
    }
    winsize size{};
    size.ws_row = static_cast<unsigned short>(launch.rows);
    size.ws_col = static_cast<unsigned short>(launch.columns);
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
      throw std::runtime_error("openpty failed");
    }
    tcgetattr(slave_, &settings_before_);
    started_at_ = Clock::now();
    int job_pipe[2] = {-1, -1};
    if (launch.job_control && pipe2(job_pipe, O_CLOEXEC) != 0) {
      throw std::runtime_error("pipe failed");
    }
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      if (launch.job_control) {
        RunJobLeader(launch.command, launch.environment, job_pipe[1],
                     launch.leader_takes_terminal_on_stop);
      }
      RunChild(launch.command, launch.environment);
    }
    game_pid_ = pid_;
    if (launch.job_control) {
      close(job_pipe[1]);
      if (read(job_pipe[0], &game_pid_, sizeof game_pid_) != sizeof game_pid_) game_pid_ = pid_;
      close(job_pipe[0]);
    }
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }

  ~TerminalSession() {
    if (!status_) {
      if (game_pid_ != pid_) kill(game_pid_, SIGKILL);
      kill(pid_, SIGKILL);
      int raw = 0;
      waitpid(pid_, &raw, 0);
    }
    CloseMaster();
    if (slave_ >= 0) close(slave_);
  }

  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  const VtermScreen& screen() const { return vterm_; }
  // The program's working directory, where it looks for WORD.LST; the game
  // reads the file only once the player's name is confirmed, so a test may
  // replace it until then.
  const std::filesystem::path& directory() const { return directory_.path(); }
  pid_t pid() const { return game_pid_; }
  // When the program was started (just before the fork).
  Clock::time_point started_at() const { return started_at_; }
  // How many bytes the program has written to the terminal so far.
  size_t bytes_received() const { return bytes_received_; }

  // Reads the program's output until `text` appears on the screen and the
  // output pauses, so the frame that holds it is complete; tells whether it
  // appeared within `timeout`.
  bool WaitFor(std::string_view text, std::chrono::milliseconds timeout = kDefaultTimeout) {
    const auto deadline = Clock::now() + timeout;
    while (!vterm_.Shows(text)) {
      if (Clock::now() >= deadline || !Pump(deadline)) return vterm_.Shows(text);
    }
    ReadUntilQuiet();
    return true;
  }

  // Like WaitFor, but tells when `text` first stood on the screen; nothing
  // when it did not appear within `timeout`.
  std::optional<Clock::time_point> WaitForAndStamp(
      std::string_view text, std::chrono::milliseconds timeout = kDefaultTimeout) {
    const auto deadline = Clock::now() + timeout;
    while (!vterm_.Shows(text)) {
      if (Clock::now() >= deadline || !Pump(deadline)) {
        if (!vterm_.Shows(text)) return std::nullopt;
        break;
      }
    }
    const Clock::time_point seen = Clock::now();
    ReadUntilQuiet();
    return seen;
  }

  // Writes `bytes` and tells how long the first byte of the program's
  // answer took to come back; then reads until the output has paused for
  // `quiet`. Nothing when no answer came within `timeout`.
  std::optional<Clock::duration> SendAndTimeAnswer(
      std::string_view bytes, std::chrono::milliseconds quiet,
      std::chrono::milliseconds timeout = kDefaultTimeout) {
    const size_t before = bytes_received_;
    const Clock::time_point sent = Clock::now();
    Send(bytes);
    const auto deadline = sent + timeout;
    while (bytes_received_ == before) {
      if (Clock::now() >= deadline || !Pump(deadline)) break;
    }
    const Clock::time_point answered = Clock::now();
    if (bytes_received_ == before) return std::nullopt;
    ReadUntilQuiet(quiet);
    return answered - sent;
  }

  // Reads the program's output until the whole screen reads `text` (as
  // VtermScreen::Text gives it) and the output pauses; tells whether it did
  // within `timeout`.
  bool WaitForScreen(std::string_view text, std::chrono::milliseconds timeout = kDefaultTimeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
      if (vterm_.Text() == text) {
        ReadUntilQuiet();
        if (vterm_.Text() == text) return true;
      }
      if (Clock::now() >= deadline || !Pump(deadline)) return vterm_.Text() == text;
    }
  }

  // Reads output for `duration`, so the screen settles.
  void Settle(std::chrono::milliseconds duration) {
    const auto deadline = Clock::now() + duration;
    while (Clock::now() < deadline && Pump(deadline)) {
    }
  }

  void Send(std::string_view bytes) {
    if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      throw std::runtime_error("cannot write to the terminal");
    }
  }

  // Writes `bytes` in pieces of `chunk` bytes, as a paste arrives, reading
  // the program's output meanwhile so that neither side blocks the other.
  void SendInChunks(std::string_view bytes, size_t chunk,
                    std::chrono::milliseconds timeout = kDefaultTimeout) {
    const auto deadline = Clock::now() + timeout;
    while (!bytes.empty()) {
      const ssize_t count = write(master_, bytes.data(), std::min(chunk, bytes.size()));
      if (count > 0) {
        bytes.remove_prefix(static_cast<size_t>(count));
      } else if (count < 0 && errno != EAGAIN && errno != EINTR) {
        throw std::runtime_error("cannot write to the terminal");
      }
      if (Clock::now() >= deadline) throw std::runtime_error("the terminal takes no more input");
      Pump(std::min(deadline, Clock::now() + std::chrono::milliseconds(5)));
    }
  }

  void Signal(int signal) { kill(game_pid_, signal); }

  // Stops and restarts the terminal's output, as XOFF or Scroll Lock do:
  // while stopped, the terminal takes nothing the program writes.
  void StopOutput() { tcflow(slave_, TCOOFF); }
  void RestartOutput() { tcflow(slave_, TCOON); }

  // Tells whether what another program (the shell, after the game) writes
  // to the terminal reaches it within `timeout`: its output is not left
  // stopped by flow control. Writes `probe` through a descriptor of its own
  // that does not block, so that the terminal's shared mode stays as it is.
  bool OutputReaches(std::string_view probe, std::chrono::milliseconds timeout = kDefaultTimeout) {
    const char* name = ttyname(slave_);
    const int fd = name != nullptr ? open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK) : -1;
    if (fd < 0) return false;
    const bool written =
        write(fd, probe.data(), probe.size()) == static_cast<ssize_t>(probe.size());
    close(fd);
    return written && WaitFor(probe, timeout);
  }

  // Tells whether the program is stopped (as by Ctrl+Z) within `timeout`.
  bool WaitForStop(std::chrono::milliseconds timeout = kDefaultTimeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
      const char state = ProcessState();
      if (state == 'T') {
        // What it wrote before it stopped may still wait to be read.
        ReadUntilQuiet();
        return true;
      }
      // A program that ended never stops.
      if (state == 'Z' || state == '?' || Clock::now() >= deadline) return false;
      Pump(std::min(deadline, Clock::now() + std::chrono::milliseconds(10)));
    }
  }

  // Writes `bytes` to the emulator as if another program (the shell while
  // the game is stopped) had written them to the terminal.
  void WriteAsAnotherProgram(std::string_view bytes) { vterm_.Feed(bytes); }

  void Resize(int rows, int columns) {
    ResizeBeyondTheEmulator(rows, columns);
    vterm_.Resize(rows, columns);
  }

  // Gives the terminal a size as the program sees it while the emulator
  // keeps its own, for sizes too large to emulate; the emulator shows the
  // top left of what the program draws.
  void ResizeBeyondTheEmulator(int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(master_, TIOCSWINSZ, &size);
  }

  // Hangs up the terminal as a closed terminal window does.
  void CloseMaster() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

  // Tells whether the program has ended, taking its exit status once it has.
  bool Reaped() {
    int raw = 0;
    if (!status_ && waitpid(pid_, &raw, WNOHANG) == pid_) {
      status_ = WIFEXITED(raw) ? ExitedWith(WEXITSTATUS(raw)) : KilledBy(WTERMSIG(raw));
    }
    return status_.has_value();
  }

  // Waits for the program to end, reading its output meanwhile; nothing when
  // it is still running after `timeout`.
  std::optional<ExitStatus> WaitForExit(std::chrono::milliseconds timeout = kDefaultTimeout) {
    const auto deadline = Clock::now() + timeout;
    while (!Reaped() && Clock::now() < deadline) {
      if (master_ < 0 || !Pump(std::min(deadline, Clock::now() + std::chrono::milliseconds(20)))) {
        usleep(5000);
      }
    }
    if (status_ && master_ >= 0) Settle(std::chrono::milliseconds(50));
    return status_;
  }

  // Waits for the program to end without reading its output, as a terminal
  // that has stopped taking output; nothing when it is still running after
  // `timeout`.
  std::optional<ExitStatus> WaitForExitUnread(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!Reaped() && Clock::now() < deadline) usleep(5000);
    return status_;
  }

  // Tells whether the terminal's descriptor that the program shares with
  // this side blocks, as a shell expects it to.
  bool SharedDescriptorBlocks() const { return (fcntl(slave_, F_GETFL) & O_NONBLOCK) == 0; }

  // How many bytes the program has written that are not read yet.
  size_t UnreadOutput() const {
    int count = 0;
    if (master_ < 0 || ioctl(master_, FIONREAD, &count) != 0) return 0;
    return static_cast<size_t>(count);
  }

  // Tells whether the terminal's settings now equal those it had before the
  // program started (what `stty -g` shows), and the descriptor the program
  // shared with this side blocks again, as a shell expects.
  bool SettingsRestored() const {
    if (!SharedDescriptorBlocks()) return false;
    termios now{};
    tcgetattr(slave_, &now);
    const termios& before = settings_before_;
    return now.c_iflag == before.c_iflag && now.c_oflag == before.c_oflag &&
           now.c_cflag == before.c_cflag && now.c_lflag == before.c_lflag &&
           std::memcmp(now.c_cc, before.c_cc, sizeof now.c_cc) == 0 &&
           cfgetispeed(&now) == cfgetispeed(&before) && cfgetospeed(&now) == cfgetospeed(&before);
  }

  // The processor time the program has used so far, in seconds.
  double CpuSeconds() const {
    // Fields after the command name, which stands in parentheses.
    std::istringstream fields(StatFields());
    std::string field;
    long ticks = 0;
    for (int index = 3; fields >> field; ++index) {
      if (index == 14 || index == 15) ticks += std::stol(field);  // utime, stime
      if (index == 15) break;
    }
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }

 private:
  [[noreturn]] void RunChild(const std::vector<std::string>& command,
                             const std::vector<std::string>& environment) {
    if (slave_ >= 0) {
      close(master_);
      login_tty(slave_);
    }
    // Tests that end the program by a fatal signal want no core files.
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    if (chdir(directory_.path().c_str()) != 0) _exit(127);
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    // The character set is the first of LC_ALL, LC_CTYPE and LANG that is
    // set; only LANG may speak unless a test says otherwise.
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    // The colours are chosen from what the terminal's environment tells of
    // it; the terminal that runs the tests must not speak for the emulator.
    for (const char* variable : {"COLORTERM", "XTERM_VERSION", "MLTERM"}) unsetenv(variable);
    for (const std::string& entry : environment) putenv(const_cast<char*>(entry.c_str()));
    std::vector<char*> arguments;
    for (const std::string& argument : command)
      arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    execv(arguments[0], arguments.data());
    _exit(127);
  }

  // The fields of the program's /proc stat line after its name, from the
  // state on.
  std::string StatFields() const {
    std::ifstream stat("/proc/" + std::to_string(game_pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t name_end = text.rfind(')');
    return name_end == std::string::npos ? std::string() : text.substr(name_end + 2);
  }

  char ProcessState() const {
    const std::string fields = StatFields();
    return fields.empty() ? '?' : fields[0];
  }

  // The session leader of a job-control launch: it starts the program as
  // the terminal's foreground process group, tells its process id through
  // `pid_pipe`, waits for it and ends as it ended. It stays through a
  // hang-up, as a shell does, so the program's own end is what counts.
  [[noreturn]] void RunJobLeader(const std::vector<std::string>& command,
                                 const std::vector<std::string>& environment, int pid_pipe,
                                 bool take_terminal_on_stop) {
    close(master_);
    login_tty(slave_);
    signal(SIGHUP, SIG_IGN);
    const pid_t game = fork();
    if (game < 0) _exit(127);
    if (game == 0) {
      signal(SIGHUP, SIG_DFL);
      setpgid(0, 0);
      // Taking the terminal from the background needs SIGTTOU out of the way.
      signal(SIGTTOU, SIG_IGN);
      tcsetpgrp(STDIN_FILENO, getpid());
      signal(SIGTTOU, SIG_DFL);
      slave_ = -1;  // login_tty moved it to the standard descriptors
      RunChild(command, environment);
    }
    setpgid(game, game);
    if (write(pid_pipe, &game, sizeof game) != sizeof game) _exit(127);
    close(pid_pipe);
    int raw = 0;
    for (;;) {
      if (waitpid(game, &raw, take_terminal_on_stop ? WUNTRACED : 0) < 0) {
        if (errno != EINTR) _exit(127);
        continue;
      }
      if (!WIFSTOPPED(raw)) break;
      signal(SIGTTOU, SIG_IGN);
      tcsetpgrp(STDIN_FILENO, getpgrp());
    }
    if (WIFSIGNALED(raw)) {
      signal(WTERMSIG(raw), SIG_DFL);
      kill(getpid(), WTERMSIG(raw));
    }
    _exit(WIFEXITED(raw) ? WEXITSTATUS(raw) : 127);
  }

  // Reads output until none has come for `quiet`.
  void ReadUntilQuiet(std::chrono::milliseconds quiet = std::chrono::milliseconds(30)) {
    for (int reads = 0; master_ >= 0 && reads < 1000; ++reads) {
      pollfd poll_fd{master_, POLLIN, 0};
      if (poll(&poll_fd, 1, static_cast<int>(quiet.count())) <= 0) return;
      char bytes[4096];
      const ssize_t count = read(master_, bytes, sizeof bytes);
      if (count <= 0) return;
      Take(std::string_view(bytes, static_cast<size_t>(count)));
    }
  }

  // Hands what the program wrote to the emulator and counts it.
  void Take(std::string_view bytes) {
    bytes_received_ += bytes.size();
    vterm_.Feed(bytes);
  }

  // Feeds what the program wrote before `deadline` to the emulator; false
  // when the terminal has nothing more to give.
  bool Pump(Clock::time_point deadline) {
    if (master_ < 0) return false;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd poll_fd{master_, POLLIN, 0};
    if (poll(&poll_fd, 1, static_cast<int>(std::max<int64_t>(0, left.count()))) <= 0) return true;
    char bytes[4096];
    const ssize_t count = read(master_, bytes, sizeof bytes);
    if (count <= 0) return errno == EAGAIN || errno == EINTR;
    Take(std::string_view(bytes, static_cast<size_t>(count)));
    return true;
  }

  TempDir directory_;
  VtermScreen vterm_;
  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;       // the child waited for
  pid_t game_pid_ = -1;  // the program itself
  termios settings_before_{};
  Clock::time_point started_at_;
  size_t bytes_received_ = 0;
  std::optional<ExitStatus> status_;
};

}  // namespace testing_support
