#pragma once

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/host.h"
#include "console/keyboard.h"
#include "console/text_screen.h"

namespace testing_support {

// Raised when the game waits for a key that the script does not hold, so a
// test that forgot a key fails instead of hanging.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("the game waited for a key the script does not hold") {}
};

// A host without a terminal: keys come from a script, tones and screen
// updates are recorded. Each collection delivers the script's next event,
// as if the player pressed one key just then.
class HeadlessHost : public console::Host {
 public:
  // Each byte of `chars` is one key with that character.
  void Type(std::string_view chars) {
    for (char c : chars) script_.emplace_back(std::string(1, c));
  }
  // One key text, such as console::ExtendedKey(console::scan::kLeft).
  void Press(std::string key_text) { script_.emplace_back(std::move(key_text)); }
  // A Ctrl+Break at this point of the script.
  void Break() { script_.emplace_back(BreakEvent{}); }
  // Runs `action` when the game next collects keys after the script's
  // earlier keys are taken, for example to change a file between two games.
  void Then(std::function<void()> action) { script_.emplace_back(std::move(action)); }

  bool script_empty() const { return script_.empty(); }
  const std::vector<console::Tone>& tones() const { return tones_; }
  int shows() const { return shows_; }

  void ConnectBreak(console::BreakFlag& flag) override { break_ = &flag; }
  void Show(const console::TextScreen&) override { ++shows_; }
  void Sound(console::Tone tone) override { tones_.push_back(tone); }
  void CollectKeys(std::deque<std::string>& queue, bool wait) override {
    while (!script_.empty() && std::holds_alternative<Action>(script_.front())) {
      Action action = std::move(std::get<Action>(script_.front()));
      script_.pop_front();
      action();
    }
    if (script_.empty()) {
      if (wait) throw ScriptExhausted();
      return;
    }
    Event event = std::move(script_.front());
    script_.pop_front();
    if (auto* key = std::get_if<std::string>(&event)) {
      queue.push_back(std::move(*key));
    } else if (break_ != nullptr) {
      break_->Raise();
    }
  }

 private:
  struct BreakEvent {};
  using Action = std::function<void()>;
  using Event = std::variant<std::string, BreakEvent, Action>;
  std::deque<Event> script_;
  console::BreakFlag* break_ = nullptr;
  std::vector<console::Tone> tones_;
  int shows_ = 0;
};

}  // namespace testing_support
