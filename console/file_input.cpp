#include "console/file_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <optional>
#include <system_error>
#include <utility>

#include "console/ascii.h"
#include "console/fatal_error.h"

namespace console {
namespace {

namespace fs = std::filesystem;

constexpr int kNul = 0;
constexpr int kCtrlZ = 26;
using ascii::kBlank;
using ascii::kCarriageReturn;
using ascii::kComma;
using ascii::kLineFeed;
using ascii::kQuote;

// Large enough that a word file is read in a few system calls, small enough
// that a file of any length is read in bounded memory.
constexpr size_t kBufferSize = 128 * RecordStream::kRecordSize;

// Owns one open file descriptor and closes it when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor& operator=(Descriptor&&) = delete;

  int get() const { return fd_; }

 private:
  int fd_;
};

// The bytes of an open regular file.
class FileSource : public ByteSource {
 public:
  explicit FileSource(Descriptor fd) : fd_(std::move(fd)) {}

  size_t Read(std::span<uint8_t> buffer) override {
    for (;;) {
      const ssize_t count = ::read(fd_.get(), buffer.data(), buffer.size());
      if (count >= 0) return static_cast<size_t>(count);
      if (errno != EINTR) FatalError(CodeOfOsError(errno), CallSite::kReadFileField);
    }
  }

 private:
  Descriptor fd_;
};

// A byte source that runs `between_reads` before each chunk it reads.
class AttendedSource : public ByteSource {
 public:
  AttendedSource(std::unique_ptr<ByteSource> source, std::function<void()> between_reads)
      : source_(std::move(source)), between_reads_(std::move(between_reads)) {}

  size_t Read(std::span<uint8_t> buffer) override {
    between_reads_();
    return source_->Read(buffer);
  }

 private:
  std::unique_ptr<ByteSource> source_;
  std::function<void()> between_reads_;
};

// A name that can stand for a file: not empty and without a NUL byte.
bool IsUsableName(std::string_view name) {
  return !name.empty() && name.find('\0') == std::string_view::npos;
}

// The one entry of `directory` whose name equals `name` apart from the case
// of its letters; nothing when there is none or more than one.
std::optional<fs::path> FindIgnoringCase(const fs::path& directory, std::string_view name) {
  std::error_code failure;
  std::optional<fs::path> found;
  for (fs::directory_iterator it(directory, failure), end; !failure && it != end;
       it.increment(failure)) {
    if (!ascii::EqualIgnoringCase(it->path().filename().native(), name)) continue;
    if (found) return std::nullopt;
    found = it->path();
  }
  return found;
}

// Opens `path` for reading; never waits, even on a FIFO. Returns -1 and
// leaves errno set on failure.
int OpenWithoutWaiting(const fs::path& path) {
  int fd = -1;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Opens the file `name` of `directory` for sequential input; only a regular
// file is accepted, since a directory, FIFO or device could never be read as
// a word file.
std::unique_ptr<ByteSource> OpenRegularFile(const fs::path& directory, std::string_view name) {
  const std::optional<fs::path> path = InputFilePath(directory, name);
  if (!path) FatalError(error::kFileNotFound, CallSite::kOpenInputFile);
  Descriptor fd(OpenWithoutWaiting(*path));
  if (fd.get() < 0) FatalError(CodeOfOsError(errno), CallSite::kOpenInputFile);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) FatalError(CodeOfOsError(errno), CallSite::kOpenInputFile);
  if (!S_ISREG(info.st_mode)) FatalError(error::kDiskMediaError, CallSite::kOpenInputFile);
  return std::make_unique<FileSource>(std::move(fd));
}

}  // namespace

uint8_t CodeOfOsError(int os_error) {
  switch (os_error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG: return error::kFileNotFound;
    case EMFILE:
    case ENFILE:
    case ENOMEM: return error::kOutOfMemory;
    case ENXIO:
    case ENODEV:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    case EBUSY: return error::kDiskNotReady;
    case EROFS: return error::kDiskWriteProtect;
    default: return error::kDiskMediaError;
  }
}

size_t MemorySource::Read(std::span<uint8_t> buffer) {
  const size_t count = std::min(buffer.size(), bytes_.size() - position_);
  std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(position_), count, buffer.begin());
  position_ += count;
  return count;
}

RecordStream::RecordStream(std::unique_ptr<ByteSource> source)
    : source_(std::move(source)), buffer_(kBufferSize) {}

int RecordStream::Peek() {
  if (ended_) return kEnded;
  if (position_ == size_ && !Refill()) ended_ = true;
  // A Ctrl-Z is never delivered, and nothing after it either.
  else if (buffer_[position_] == kCtrlZ) ended_ = ended_at_mark_ = true;
  return ended_ ? kEnded : buffer_[position_];
}

uint64_t RecordStream::taken() const {
  return source_done_ ? delivered_ : delivered_ - (size_ - position_);
}

void RecordStream::Skip() {
  if (Peek() != kEnded) ++position_;
}

// Loads the next bytes: the source's while it has any, then the NULs that
// complete its last record. False when nothing is left.
bool RecordStream::Refill() {
  position_ = 0;
  size_ = 0;
  if (source_done_) return false;
  size_ = source_->Read(buffer_);
  delivered_ += size_;
  if (size_ > 0) return true;
  source_done_ = true;
  size_ = (kRecordSize - delivered_ % kRecordSize) % kRecordSize;
  std::fill_n(buffer_.begin(), size_, uint8_t{0});
  return size_ > 0;
}

FieldStream::FieldStream(std::unique_ptr<ByteSource> source) : stream_(std::move(source)) {}

std::string FieldStream::ReadField() { return FieldValue(ReadRawField()); }

// Collects the raw field: blanks before it skipped, then a quoted or an
// unquoted field of at most 255 bytes.
std::string FieldStream::ReadRawField() {
  while (stream_.Peek() == kBlank) stream_.Skip();
  const int first = stream_.Peek();
  if (first == RecordStream::kEnded) FatalError(error::kInputPastEnd, CallSite::kReadFileField);
  std::string raw;
  raw.reserve(kMaxField);
  if (first == kQuote) {
    stream_.Skip();
    raw.push_back(kQuote);
    ReadQuoted(raw);
  } else {
    ReadUnquoted(raw);
  }
  return raw;
}

// Stores every byte up to the closing quote; line ends and commas are text
// here, NULs are dropped.
void FieldStream::ReadQuoted(std::string& raw) {
  for (;;) {
    const int byte = stream_.Peek();
    if (byte == RecordStream::kEnded) return;
    stream_.Skip();
    if (byte == kQuote) return FinishQuoted();
    if (byte == kNul) continue;
    raw.push_back(static_cast<char>(byte));
    // A full field stops at once; the rest of the line is the next field.
    if (raw.size() == kMaxField) return;
  }
}

// After a closing quote: skips blanks and takes a comma or a line end that
// separates this field from the next; any other byte begins the next field.
void FieldStream::FinishQuoted() {
  while (stream_.Peek() == kBlank) stream_.Skip();
  const int byte = stream_.Peek();
  if (byte == kComma) {
    stream_.Skip();
  } else if (byte == kCarriageReturn) {
    stream_.Skip();
    if (stream_.Peek() == kLineFeed) stream_.Skip();
  }
}

// Stores bytes up to a comma, a CR (with its LF) or the end of the stream.
void FieldStream::ReadUnquoted(std::string& raw) {
  for (;;) {
    const int byte = stream_.Peek();
    switch (byte) {
      case RecordStream::kEnded: return;
      case kNul: stream_.Skip(); break;
      case kComma: stream_.Skip(); return;
      case kCarriageReturn:
        stream_.Skip();
        if (stream_.Peek() == kLineFeed) stream_.Skip();
        return;
      case kLineFeed: DropLineFeeds(); break;
      default:
        stream_.Skip();
        raw.push_back(static_cast<char>(byte));
        // A full field stops at once; the next byte begins the next field.
        if (raw.size() == kMaxField) return;
    }
  }
}

// A line feed without a CR before it joins lines instead of ending the
// field: the run of LFs and one CR directly after it are dropped.
void FieldStream::DropLineFeeds() {
  ++joined_lines_;
  while (stream_.Peek() == kLineFeed) stream_.Skip();
  if (stream_.Peek() == kCarriageReturn) stream_.Skip();
}

std::string FieldValue(std::string_view raw) {
  const size_t start = raw.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  raw.remove_prefix(start);
  if (raw.front() == kQuote) {
    raw.remove_prefix(1);
    return std::string(raw.substr(0, raw.find(kQuote)));
  }
  return std::string(raw.substr(0, raw.find_last_not_of(kBlank) + 1));
}

std::optional<fs::path> InputFilePath(const fs::path& directory, std::string_view name) {
  if (!IsUsableName(name)) return std::nullopt;
  fs::path exact = directory / fs::path(name).relative_path();
  if (name.find('/') != std::string_view::npos) return exact;
  // Only a name that leads to nothing is sought in other letter cases; any
  // other failure is the exact name's, for the open to report.
  std::error_code failure;
  if (fs::status(exact, failure).type() != fs::file_type::not_found) return exact;
  return FindIgnoringCase(directory, name).value_or(std::move(exact));
}

FileOpener DirectoryOpener(fs::path directory) {
  return [directory = std::move(directory)](std::string_view name) {
    return OpenRegularFile(directory, name);
  };
}

FileOpener AttendedOpener(FileOpener opener, std::function<void()> between_reads) {
  return [opener = std::move(opener),
          between_reads = std::move(between_reads)](std::string_view name) {
    return std::make_unique<AttendedSource>(opener(name), between_reads);
  };
}

FileInput::FileInput(std::filesystem::path directory)
    : FileInput(DirectoryOpener(std::move(directory))) {}

FileInput::FileInput(FileOpener opener) : opener_(std::move(opener)) {}

FileInput::~FileInput() { CloseAll(); }

bool FileInput::IsValidNumber(int number) {
  return number >= kFirstNumber && number <= kLastNumber;
}

bool FileInput::IsOpen(int number) const { return IsValidNumber(number) && open_[number]; }

void FileInput::OpenInputFile(int number, std::string_view name) {
  if (!IsValidNumber(number)) FatalError(error::kBadFileNumber, CallSite::kOpenInputFile);
  if (open_[number]) FatalError(error::kFileAlreadyOpen, CallSite::kOpenInputFile);
  try {
    open_[number] = std::make_unique<FieldStream>(opener_(name));
  } catch (const std::bad_alloc&) {
    FatalError(error::kOutOfMemory, CallSite::kOpenInputFile);
  }
}

std::string FileInput::ReadFileField(int number) {
  if (!IsOpen(number)) FatalError(error::kBadFileNumber, CallSite::kReadFileField);
  try {
    return open_[number]->ReadField();
  } catch (const std::bad_alloc&) {
    FatalError(error::kOutOfStringSpace, CallSite::kReadFileField);
  }
}

void FileInput::CloseFile(int number) {
  if (IsValidNumber(number)) open_[number].reset();
}

void FileInput::CloseAll() {
  for (auto& file : open_) file.reset();
}

}  // namespace console
