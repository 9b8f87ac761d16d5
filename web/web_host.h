#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>

#include "console/file_input.h"
#include "console/host.h"
#include "console/keyboard.h"
#include "console/random_source.h"
#include "console/text_screen.h"
#include "web/frame.h"

namespace web {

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

  // Tells the page that the program has ended with `status`, and when the
  // word list failed, `word_list_failure`: why, in plain words.
  void End(int status, const std::string& word_list_failure);

  // The files the page holds (the word list), by their exact names. Each
  // open file reads the bytes the page held when it was opened.
  static console::FileOpener Files();

  // Where each game's deal starts: from the clock when the page asks for
  // the random deal at that game's start, else the fixed deal.
  static console::RandomSource::DealStart DealStart();

 private:
  void TakeBreak();

  console::BreakFlag* break_ = nullptr;
  Frame frame_{};
  RowRevisions frame_revisions_{};
  bool shown_ = false;  // whether a frame has gone to the page yet
};

}  // namespace web
