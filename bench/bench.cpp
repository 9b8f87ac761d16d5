// Measures the game against the programs a user of this machine could pick
// instead, each driven the same way in a pseudo-terminal, the programs
// taking turns within every round so that the machine's noise falls on all
// of them alike. Prints medians over the rounds and the ratio of the game's
// figure to each peer's.

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/screen_landmarks.h"
#include "e2e/terminal_session.h"

namespace {

using testing_support::TerminalSession;
using Clock = TerminalSession::Clock;
using Look = testing_support::VtermScreen::Look;
using namespace std::chrono_literals;

constexpr int kRounds = 5;
constexpr int kKeysPerRound = 200;
constexpr auto kIdleWait = 3s;
// The echo of one key is taken as complete after this long without output.
constexpr auto kEchoQuiet = 5ms;
// A frame of the scripted game is taken as complete after this long.
constexpr auto kFrameQuiet = 20ms;
constexpr uintmax_t kGigabyte = uintmax_t{1} << 30;
constexpr double kNotApplicable = NAN;
constexpr const char* kOurs = "anagramophone";

using namespace testing_support::landmark;

// Keys to send and, when given, the text that shows they were taken.
struct Step {
  const char* keys;
  const char* wait_for;
};

// A program measured side by side with the others.
struct Program {
  const char* name;
  std::vector<std::string> command;
  // Stands on its first full screen; null for a program that draws
  // nothing, which is ready once it sleeps waiting for input.
  const char* ready_text;
  // From the first screen to where typed keys are answered at once.
  std::vector<Step> to_entry;
  // Typed in turn, each answered by the program; together they leave the
  // screen as it was, so hundreds can be typed.
  std::vector<std::string> echo_keys;
  // Whether the answer is an echo of line entry, or only the nearest thing
  // the program has.
  bool echoes = true;
};

std::vector<Program> Programs() {
  return {
      {kOurs,
       {ANAGRAMOPHONE_BINARY},
       kTitleReady,
       {{"x", kInstructions}, {" ", kNameEntry}},
       {"a", "\x7f"}},
      // The guess prompt has no echo; guessing two letters again answers
      // each key with the "already guessed" line.
      {"hangman",
       {"/usr/games/hangman"},
       "Guess:",
       {{"e", nullptr}, {"a", nullptr}},
       {"e", "a"},
       false},
      {"nano",
       {"/usr/bin/nano", "--ignorercfiles", "bench.txt"},
       "^X Exit",
       {{"x", nullptr}, {"\x7f", nullptr}},
       {"x", "\x7f"}},
      // The kernel's own echo in cooked mode.
      {"cat", {"/bin/cat"}, nullptr, {}, {"x", "\x7f"}},
      // A program that only echoes, in raw mode as every full-screen
      // program is: the least such a program can do.
      {"raw echo", {RAW_ECHO_BINARY}, nullptr, {}, {"x", "\x7f"}},
  };
}

// What one round measured of one program.
struct Sample {
  double startup_ms = kNotApplicable;
  double echo_median_us = kNotApplicable;
  double echo_p99_us = kNotApplicable;
  double bytes_per_key = kNotApplicable;
  double idle_cpu = kNotApplicable;
  double peak_kib = kNotApplicable;
};

// What one round measured of the game alone.
struct GameSample {
  double game_bytes = 0;
  double changed_cells = 0;
  double small_load_ms = 0;
  double big_load_ms = 0;
  double small_peak_kib = 0;
  double big_peak_kib = 0;
};

double Milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

double Microseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::micro>(duration).count();
}

// The value below which `share` of `values` lie; NaN for none.
double Quantile(std::vector<double> values, double share) {
  std::erase_if(values, [](double value) { return std::isnan(value); });
  if (values.empty()) return kNotApplicable;
  std::sort(values.begin(), values.end());
  const double position = share * static_cast<double>(values.size() - 1);
  const size_t below = static_cast<size_t>(std::floor(position));
  const size_t above = std::min(below + 1, values.size() - 1);
  const double fraction = position - static_cast<double>(below);
  return values[below] * (1 - fraction) + values[above] * fraction;
}

double Median(const std::vector<double>& values) { return Quantile(values, 0.5); }

// A field of /proc/<pid>/status in kB ("VmHWM"), or NaN.
double StatusKib(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1));
  }
  return kNotApplicable;
}

// Tells whether the process runs `name` and sleeps, as a program waiting
// for input does.
bool SleepsAs(pid_t pid, const std::string& name) {
  std::ifstream stat_file("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(stat_file)), std::istreambuf_iterator<char>());
  const size_t open = stat.find('(');
  const size_t close = stat.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close + 2 >= stat.size()) {
    return false;
  }
  return stat.substr(open + 1, close - open - 1) == name && stat[close + 2] == 'S';
}

// Waits until the program shows its first full screen; tells when.
std::optional<Clock::time_point> WaitUntilReady(TerminalSession& session, const Program& program) {
  if (program.ready_text != nullptr) return session.WaitForAndStamp(program.ready_text);
  const std::string name = std::filesystem::path(program.command[0]).filename();
  const auto deadline = Clock::now() + TerminalSession::kDefaultTimeout;
  while (Clock::now() < deadline) {
    if (SleepsAs(session.pid(), name)) return Clock::now();
    std::this_thread::sleep_for(50us);
  }
  return std::nullopt;
}

bool RunSteps(TerminalSession& session, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    session.Send(step.keys);
    if (step.wait_for == nullptr) {
      session.Settle(100ms);
    } else if (!session.WaitFor(step.wait_for)) {
      return false;
    }
  }
  return true;
}

// The share of a core the program uses while it waits for a key.
double MeasureIdleCpu(TerminalSession& session) {
  const double cpu_before = session.CpuSeconds();
  const Clock::time_point before = Clock::now();
  session.Settle(std::chrono::duration_cast<std::chrono::milliseconds>(kIdleWait));
  const double cpu = session.CpuSeconds() - cpu_before;
  return cpu / std::chrono::duration<double>(Clock::now() - before).count();
}

// Types the program's echo keys in turn and records each key's delay.
void MeasureEcho(TerminalSession& session, const Program& program, Sample& sample) {
  std::vector<double> delays_us;
  const size_t bytes_before = session.bytes_received();
  for (int key = 0; key < kKeysPerRound; ++key) {
    const std::string& keys = program.echo_keys[key % program.echo_keys.size()];
    const auto delay = session.SendAndTimeAnswer(keys, kEchoQuiet, 1000ms);
    delays_us.push_back(delay ? Microseconds(*delay) : kNotApplicable);
  }
  sample.echo_median_us = Median(delays_us);
  sample.echo_p99_us = Quantile(delays_us, 0.99);
  sample.bytes_per_key =
      static_cast<double>(session.bytes_received() - bytes_before) / kKeysPerRound;
}

Sample MeasureProgram(const Program& program) {
  Sample sample;
  TerminalSession::Launch launch;
  launch.command = program.command;
  launch.prepare = [](const std::filesystem::path& directory) {
    std::filesystem::copy_file(ANAGRAMOPHONE_WORD_LIST, directory / "WORD.LST");
  };
  TerminalSession session(launch);
  const auto ready = WaitUntilReady(session, program);
  if (!ready) {
    std::fprintf(stderr, "%s did not show its first screen\n", program.name);
    return sample;
  }
  sample.startup_ms = Milliseconds(*ready - session.started_at());
  if (!RunSteps(session, program.to_entry)) {
    std::fprintf(stderr, "%s did not reach its line entry\n", program.name);
    return sample;
  }
  sample.idle_cpu = MeasureIdleCpu(session);
  MeasureEcho(session, program, sample);
  sample.peak_kib = StatusKib(session.pid(), "VmHWM");
  return sample;
}

// Every cell of the emulator's screen: its text and its look.
using Snapshot = std::vector<std::pair<std::string, Look>>;

Snapshot TakeSnapshot(const TerminalSession& session, int rows, int columns) {
  Snapshot cells;
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      cells.emplace_back(session.screen().Columns(row, column, column),
                         session.screen().LookAt(row, column));
    }
  }
  return cells;
}

int CountChanges(const Snapshot& before, const Snapshot& after) {
  int changes = 0;
  for (size_t i = 0; i < before.size(); ++i) changes += before[i] != after[i] ? 1 : 0;
  return changes;
}

// Plays one whole game key by key and counts the bytes the game wrote
// against the cells that changed between the frames.
void MeasureWholeGame(GameSample& sample) {
  constexpr int kRows = 25;
  constexpr int kColumns = 80;
  TerminalSession session(kRows, kColumns);
  Snapshot shown = TakeSnapshot(session, kRows, kColumns);
  int changed = 0;
  const auto take_frame = [&] {
    Snapshot now = TakeSnapshot(session, kRows, kColumns);
    changed += CountChanges(shown, now);
    shown = std::move(now);
  };
  const auto press = [&](const std::string& keys, const char* wait_for) {
    if (wait_for != nullptr) {
      session.Send(keys);
      if (!session.WaitFor(wait_for)) throw std::runtime_error(std::string("no ") + wait_for);
    } else if (!session.SendAndTimeAnswer(keys, kFrameQuiet)) {
      throw std::runtime_error("no answer to a key");
    }
    take_frame();
  };
  if (!session.WaitFor(kTitleReady)) throw std::runtime_error("no title");
  take_frame();
  press("x", kInstructions);
  press(" ", kNameEntry);
  for (const char* key : {"a", "n", "n"}) press(key, nullptr);
  press("\r", kConfirm);
  press("y", kAnswerPrompt);
  for (int turn = 1; turn <= 5; ++turn) {
    for (const char* key : {"w", "o", "r", "d"}) press(key, nullptr);
    press("\r", kNextWord);
    press(" ", turn < 5 ? kAnswerPrompt : kGameOver);
  }
  press(" ", kMenu);
  session.Send("2");
  session.WaitForExit();
  take_frame();
  sample.game_bytes = static_cast<double>(session.bytes_received());
  sample.changed_cells = changed;
}

// Loads the word list of the given size: the shipped 350 words, then
// (for a larger size) a sparse tail that is never read. Returns the time
// from the confirming key to the first turn's screen and the peak memory.
std::pair<double, double> MeasureWordListLoad(uintmax_t size) {
  TerminalSession::Launch launch;
  launch.prepare = [size](const std::filesystem::path& directory) {
    const std::filesystem::path list = directory / "WORD.LST";
    std::filesystem::copy_file(ANAGRAMOPHONE_WORD_LIST, list);
    if (std::filesystem::file_size(list) < size) std::filesystem::resize_file(list, size);
  };
  TerminalSession session(launch);
  if (!RunSteps(session, {{"x", kInstructions}, {" ", kNameEntry}, {"ann\r", kConfirm}})) {
    throw std::runtime_error("no name confirmation");
  }
  const Clock::time_point sent = Clock::now();
  session.Send("y");
  const auto seen = session.WaitForAndStamp(kAnswerPrompt);
  if (!seen) throw std::runtime_error("no first turn");
  return {Milliseconds(*seen - sent), StatusKib(session.pid(), "VmHWM")};
}

std::string Format(double value, int decimals) {
  if (std::isnan(value)) return "n/a";
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// The game's figure over the peer's, as text.
std::string Ratio(double ours, double theirs) {
  if (std::isnan(ours) || std::isnan(theirs)) return "n/a";
  if (theirs == 0) return ours == 0 ? "both 0" : "inf";
  return Format(ours / theirs, 2);
}

// One row of the comparison: a figure and how to read it from a sample.
struct Figure {
  const char* label;
  int decimals;
  std::function<double(const Sample&)> read;
};

void PrintComparison(const std::vector<Program>& programs,
                     const std::map<std::string, std::vector<Sample>>& samples) {
  const Figure kFigures[] = {
      {"start-up, ms", 1, [](const Sample& s) { return s.startup_ms; }},
      {"key to echo, median, us", 0, [](const Sample& s) { return s.echo_median_us; }},
      {"key to echo, p99, us", 0, [](const Sample& s) { return s.echo_p99_us; }},
      {"bytes per echoed key", 1, [](const Sample& s) { return s.bytes_per_key; }},
      {"idle CPU, share of a core", 4, [](const Sample& s) { return s.idle_cpu; }},
      {"peak memory (VmHWM), KiB", 0, [](const Sample& s) { return s.peak_kib; }},
  };
  std::printf("| figure (median of %d rounds) |", kRounds);
  for (const Program& program : programs) std::printf(" %s |", program.name);
  for (size_t i = 1; i < programs.size(); ++i) std::printf(" ours / %s |", programs[i].name);
  std::printf("\n|---|");
  for (size_t i = 0; i < 2 * programs.size() - 1; ++i) std::printf("---:|");
  std::printf("\n");
  for (const Figure& figure : kFigures) {
    std::vector<double> medians;
    for (const Program& program : programs) {
      std::vector<double> values;
      for (const Sample& sample : samples.at(program.name)) values.push_back(figure.read(sample));
      medians.push_back(Median(values));
    }
    std::printf("| %s |", figure.label);
    for (double median : medians) std::printf(" %s |", Format(median, figure.decimals).c_str());
    for (size_t i = 1; i < medians.size(); ++i) {
      std::printf(" %s |", Ratio(medians[0], medians[i]).c_str());
    }
    std::printf("\n");
  }
  for (const Program& program : programs) {
    if (!program.echoes) {
      std::printf("\n%s has no line entry; its \"echo\" is its answer to a guess typed again.\n",
                  program.name);
    }
  }
}

void PrintGameFigures(const std::vector<GameSample>& samples) {
  const auto median_of = [&](double GameSample::*field) {
    std::vector<double> values;
    for (const GameSample& sample : samples) values.push_back(sample.*field);
    return Median(values);
  };
  const double bytes = median_of(&GameSample::game_bytes);
  const double cells = median_of(&GameSample::changed_cells);
  const double small_ms = median_of(&GameSample::small_load_ms);
  const double big_ms = median_of(&GameSample::big_load_ms);
  const double small_kib = median_of(&GameSample::small_peak_kib);
  const double big_kib = median_of(&GameSample::big_peak_kib);
  std::printf("\n| the game alone (median of %d rounds) | value |\n|---|---:|\n", kRounds);
  std::printf("| one whole scripted game: bytes written | %s |\n", Format(bytes, 0).c_str());
  std::printf("| one whole scripted game: cells changed | %s |\n", Format(cells, 0).c_str());
  std::printf("| bytes per changed cell | %s |\n", Format(bytes / cells, 2).c_str());
  std::printf("\n| word list | %s load, ms | peak memory, KiB |\n|---|---:|---:|\n",
              "to first turn");
  std::printf("| shipped, %ju bytes | %s | %s |\n",
              std::filesystem::file_size(ANAGRAMOPHONE_WORD_LIST), Format(small_ms, 1).c_str(),
              Format(small_kib, 0).c_str());
  std::printf("| 1 GiB (same words, sparse tail) | %s | %s |\n", Format(big_ms, 1).c_str(),
              Format(big_kib, 0).c_str());
  std::printf("| 1 GiB / shipped | %s | %s |\n", Ratio(big_ms, small_ms).c_str(),
              Ratio(big_kib, small_kib).c_str());
}

// The machine's memory in KiB, from /proc/meminfo.
double MemoryKib() {
  std::ifstream meminfo("/proc/meminfo");
  std::string name;
  double kib = 0;
  meminfo >> name >> kib;  // MemTotal comes first
  return kib;
}

void PrintMachine() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line;
  std::string model = "unknown";
  while (std::getline(cpuinfo, line)) {
    if (line.rfind("model name", 0) == 0) {
      model = line.substr(line.find(':') + 2);
      break;
    }
  }
  utsname system{};
  uname(&system);
  std::printf("machine: %ld processors online, %s, %.1f GiB memory, %s %s\n",
              sysconf(_SC_NPROCESSORS_ONLN), model.c_str(), MemoryKib() / (1024.0 * 1024.0),
              system.sysname, system.release);
}

}  // namespace

int main() {
  const std::vector<Program> programs = Programs();
  std::map<std::string, std::vector<Sample>> samples;
  std::vector<GameSample> game_samples;
  for (int round = 1; round <= kRounds; ++round) {
    std::fprintf(stderr, "round %d of %d\n", round, kRounds);
    for (const Program& program : programs)
      samples[program.name].push_back(MeasureProgram(program));
    GameSample game;
    MeasureWholeGame(game);
    // The order alternates so that neither size always runs first.
    const bool small_first = round % 2 == 1;
    for (const bool small : {small_first, !small_first}) {
      const auto [load_ms, peak_kib] = MeasureWordListLoad(small ? 0 : kGigabyte);
      (small ? game.small_load_ms : game.big_load_ms) = load_ms;
      (small ? game.small_peak_kib : game.big_peak_kib) = peak_kib;
    }
    game_samples.push_back(game);
  }
  PrintMachine();
  std::printf("\n");
  PrintComparison(programs, samples);
  PrintGameFigures(game_samples);
  return 0;
}
