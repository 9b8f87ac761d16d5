#include "web/web_host.h"

#include <emscripten.h>

#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "console/fatal_error.h"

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

// The failure's `length` bytes at `failure` are UTF-8; none when the word
// list did not fail.
EM_JS(void, EndOnPage, (int status, const char* failure, int length), {
  Module.webHost.end(
      status,
      length > 0 ? new TextDecoder().decode(HEAPU8.subarray(failure, failure + length)) : null);
});

// Opens the page's file named by the `length` bytes at `name`; its handle,
// or -1 when the page holds no file of that name.
EM_JS(int, OpenPageFile, (const char* name, int length), {
  return Module.webHost.openFile(new TextDecoder().decode(HEAPU8.subarray(name, name + length)));
});

// Copies the next bytes of an open page file to `buffer`, at most `capacity`,
// and returns how many, 0 at its end; or -1 when the page must first fetch
// more of the file (FetchPageFile).
EM_JS(int, ReadPageFile, (int file, uint8_t* buffer, int capacity), {
  const bytes = Module.webHost.readFile(file, capacity);
  if (!bytes) return -1;
  HEAPU8.set(bytes, buffer);
  return bytes.length;
});

// Sleeps until the page has fetched the next part of an open file, which a
// file the player chose is read in; 0 when the file could not be read.
EM_ASYNC_JS(int, FetchPageFile, (int file),
            { return await Module.webHost.fetchFile(file) ? 1 : 0; });

EM_JS(void, ClosePageFile, (int file), { Module.webHost.closeFile(file); });

// The page's clock in microseconds when it asks for the random deal, or -1
// for the fixed deal.
EM_JS(double, PageDealClock, (), { return Module.webHost.dealClock(); });

// An open file of the page, read forward in chunks.
class PageFile : public console::ByteSource {
 public:
  explicit PageFile(int handle) : handle_(handle) {}
  ~PageFile() override { ClosePageFile(handle_); }
  PageFile(const PageFile&) = delete;
  PageFile& operator=(const PageFile&) = delete;

  size_t Read(std::span<uint8_t> buffer) override {
    for (;;) {
      const int count = ReadPageFile(handle_, buffer.data(), static_cast<int>(buffer.size()));
      if (count >= 0) return static_cast<size_t>(count);
      if (FetchPageFile(handle_) == 0) {
        console::FatalError(console::error::kDiskMediaError, console::CallSite::kReadFileField);
      }
    }
  }

 private:
  int handle_;
};

// A key text is one character, or code 0 and a scan code.
constexpr int kLongestKeyText = 2;

}  // namespace

namespace web {

void WebHost::ConnectBreak(console::BreakFlag& flag) { break_ = &flag; }

void WebHost::Show(const console::TextScreen& screen) {
  WriteFrame(screen, frame_, frame_revisions_);
  // The page may show something else before this run's first frame.
  if (!shown_) MarkAllRowsChanged(frame_);
  shown_ = true;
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

void WebHost::End(int status, const std::string& word_list_failure) {
  EndOnPage(status, word_list_failure.data(), static_cast<int>(word_list_failure.size()));
}

console::FileOpener WebHost::Files() {
  return [](std::string_view name) -> std::unique_ptr<console::ByteSource> {
    const int handle = OpenPageFile(name.data(), static_cast<int>(name.size()));
    if (handle < 0) {
      console::FatalError(console::error::kFileNotFound, console::CallSite::kOpenInputFile);
    }
    return std::make_unique<PageFile>(handle);
  };
}

console::RandomSource::DealStart WebHost::DealStart() {
  return []() -> std::optional<uint32_t> {
    const double reading = PageDealClock();
    if (!(reading >= 0)) return std::nullopt;
    return console::RandomSource::StateFromClock(static_cast<uint64_t>(reading));
  };
}

void WebHost::TakeBreak() {
  if (TakePageBreak() != 0 && break_ != nullptr) break_->Raise();
}

}  // namespace web
