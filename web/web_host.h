#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>

#include "console/host.h"
#include "console/keyboard.h"
#include "console/text_screen.h"

namespace web {

// The frame the page draws: what Show hands over, one byte each.
namespace frame {
// Each cell takes two bytes, row by row: its code, then its attribute
// (foreground in the low four bits, background in the next three, blink in
// the top bit).
constexpr int kCellBytes = 2;
constexpr int kCursorRow = console::kRows * console::kColumns * kCellBytes;
constexpr int kCursorColumn = kCursorRow + 1;
constexpr int kCursorShape = kCursorRow + 2;  // 0 hidden, 1 underline, 2 half block
constexpr int kBorder = kCursorRow + 3;
constexpr int kSize = kCursorRow + 4;
constexpr int kBackgroundShift = 4;
constexpr uint8_t kBlinkBit = 0x80;
}  // namespace frame

// The console's host in a web page: keys come from the page's key queue,
// the wait for a key suspends the program until the page has one, each shown
// screen goes to the page as a frame, and the tones to its audio. The page's
// side is the `webHost` object of the module.
class WebHost : public console::Host {
 public:
  void ConnectBreak(console::BreakFlag& flag) override;
  void Show(const console::TextScreen& screen) override;
  void CollectKeys(std::deque<std::string>& queue, bool wait) override;
  void Sound(console::Tone tone) override;

  // Tells the page that the program has ended with `status`.
  void End(int status);

 private:
  void TakeBreak();

  console::BreakFlag* break_ = nullptr;
  std::array<uint8_t, frame::kSize> frame_{};
};

// Fills `frame` with the screen's cells, cursor and border.
void WriteFrame(const console::TextScreen& screen, std::array<uint8_t, frame::kSize>& frame);

}  // namespace web
