#include "web/web_host.h"

#include <emscripten.h>

namespace {

// The page's side of the host; `Module.webHost` is set by the page before
// the program starts.

// Sleeps until the page holds a key or a break.
EM_ASYNC_JS(void, WaitForPageKey, (), { await Module.webHost.waitForKey(); });

// Copies the page's next queued key text to `text` and returns its length,
// or -1 when no key is queued.
EM_JS(int, TakePageKey, (uint8_t * text, int capacity), {
  const key = Module.webHost.takeKey();
  if (!key) return -1;
  const length = Math.min(key.length, capacity);
  HEAPU8.set(key.subarray(0, length), text);
  return length;
});

// Tells whether a break has arrived since the last call.
EM_JS(int, TakePageBreak, (), { return Module.webHost.takeBreak() ? 1 : 0; });

EM_JS(void, ShowPageFrame, (const uint8_t* frame, int size),
      { Module.webHost.show(HEAPU8.subarray(frame, frame + size)); });

EM_JS(void, SoundPageTone, (int tone), { Module.webHost.sound(tone); });

EM_JS(void, EndOnPage, (int status), { Module.webHost.end(status); });

// A key text is one character, or code 0 and a scan code.
constexpr int kLongestKeyText = 2;

}  // namespace

namespace web {

void WebHost::ConnectBreak(console::BreakFlag& flag) { break_ = &flag; }

void WebHost::Show(const console::TextScreen& screen) {
  WriteFrame(screen, frame_);
  ShowPageFrame(frame_.data(), static_cast<int>(frame_.size()));
}

void WebHost::CollectKeys(std::deque<std::string>& queue, bool wait) {
  TakeBreak();
  if (wait && (break_ == nullptr || !break_->pending())) {
    WaitForPageKey();
    TakeBreak();
  }
  uint8_t text[kLongestKeyText];
  for (int length; (length = TakePageKey(text, kLongestKeyText)) >= 0;) {
    queue.emplace_back(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
  }
}

void WebHost::Sound(console::Tone tone) { SoundPageTone(static_cast<int>(tone)); }

void WebHost::End(int status) { EndOnPage(status); }

void WebHost::TakeBreak() {
  if (TakePageBreak() != 0 && break_ != nullptr) break_->Raise();
}

}  // namespace web
