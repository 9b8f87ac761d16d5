#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace console {

// Where the bytes of an input file come from, read forward in chunks.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Fills the start of `buffer` with the next bytes and returns how many;
  // 0 only at the end. A device failure ends the program through FatalError.
  virtual size_t Read(std::span<uint8_t> buffer) = 0;
};

// A byte source over bytes held in memory; the tests' stand-in for a file.
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  size_t Read(std::span<uint8_t> buffer) override;

 private:
  std::string bytes_;
  size_t position_ = 0;
};

// The input stream of a file: its bytes in 128-byte records, the last record
// completed with NUL bytes; a Ctrl-Z ends the stream for good. Memory stays
// bounded whatever the file's length.
class RecordStream {
 public:
  static constexpr int kEnded = -1;
  static constexpr size_t kRecordSize = 128;

  explicit RecordStream(std::unique_ptr<ByteSource> source);

  // The next byte without taking it, or kEnded.
  int Peek();
  // Takes the byte that Peek showed; does nothing once the stream has ended.
  void Skip();
  // How many of the source's bytes have been taken: where the stream stands
  // in the file (the NULs that complete the last record are not counted).
  uint64_t taken() const;
  // Whether the stream ended at a Ctrl-Z rather than at the source's end.
  bool ended_at_mark() const { return ended_at_mark_; }

 private:
  bool Refill();

  std::unique_ptr<ByteSource> source_;
  std::vector<uint8_t> buffer_;
  size_t position_ = 0;
  size_t size_ = 0;
  uint64_t delivered_ = 0;  // bytes taken from the source so far
  bool source_done_ = false;
  bool ended_ = false;
  bool ended_at_mark_ = false;
};

// Reads the text fields of one input stream: the raw field as the stream's
// bytes give it, then its value with blanks and quotes resolved.
class FieldStream {
 public:
  static constexpr size_t kMaxField = 255;

  explicit FieldStream(std::unique_ptr<ByteSource> source);

  // The next field's value. Ends the program with "Input past end" when the
  // stream has ended before the field begins.
  std::string ReadField();

  // Where the reading stands in the file, and whether the stream ended at a
  // Ctrl-Z (RecordStream).
  uint64_t bytes_taken() const { return stream_.taken(); }
  bool ended_at_mark() const { return stream_.ended_at_mark(); }
  // How many times a line feed without a CR before it joined two lines
  // into one field so far.
  uint64_t joined_lines() const { return joined_lines_; }

 private:
  std::string ReadRawField();
  void ReadQuoted(std::string& raw);
  void FinishQuoted();
  void ReadUnquoted(std::string& raw);
  void DropLineFeeds();

  RecordStream stream_;
  uint64_t joined_lines_ = 0;
};

// The value of a raw field: leading spaces and TABs skipped, then either the
// text between double quotes or the rest without its trailing spaces.
std::string FieldValue(std::string_view raw);

// The one rule that finds a file by its name in a directory: the path that
// `name` stands for in `directory`, always below it, even for a name that
// starts with '/'. A name without a '/' that names nothing there stands for
// the one entry whose name differs from it only in the case of its letters,
// when there is exactly one. Nothing when `name` cannot name a file (empty,
// or holding a NUL byte). The path need not exist: opening it tells.
std::optional<std::filesystem::path> InputFilePath(const std::filesystem::path& directory,
                                                   std::string_view name);

// The one rule that turns an operating-system failure into a run-time error
// code. A name that leads to nothing is a missing file; a full descriptor
// table or memory is no room for the entry; a device that is absent or not
// ready is "not ready"; a read-only file system refused a write; anything
// else (permission refused, an I/O error, a directory or other file that is
// not a regular one) is data that cannot be read.
uint8_t CodeOfOsError(int os_error);

// Opens the file that `name` stands for and hands over its bytes from the
// start. A failure ends the program through FatalError, as an open fails.
using FileOpener = std::function<std::unique_ptr<ByteSource>(std::string_view name)>;

// The opener of the regular files of `directory`, found by InputFilePath.
FileOpener DirectoryOpener(std::filesystem::path directory);

// The files of `opener`, each running `between_reads` before every chunk it
// reads, so that a long read does not hold up the program's other duties;
// `between_reads` may throw to end the program.
FileOpener AttendedOpener(FileOpener opener, std::function<void()> between_reads);

// Sequential input files under file numbers 1 to 127, read one text field
// per request. Failures end the program through FatalError.
class FileInput {
 public:
  static constexpr int kFirstNumber = 1;
  static constexpr int kLastNumber = 127;

  // Names are looked up in `directory`.
  explicit FileInput(std::filesystem::path directory = ".");
  // Files come from `opener`: a host without directories, or a test, hands
  // over the bytes itself.
  explicit FileInput(FileOpener opener);
  ~FileInput();
  FileInput(const FileInput&) = delete;
  FileInput& operator=(const FileInput&) = delete;

  void OpenInputFile(int number, std::string_view name);
  std::string ReadFileField(int number);
  // Closing a number that is not open does nothing.
  void CloseFile(int number);
  void CloseAll();
  bool IsOpen(int number) const;

 private:
  static bool IsValidNumber(int number);

  FileOpener opener_;
  std::array<std::unique_ptr<FieldStream>, kLastNumber + 1> open_{};
};

}  // namespace console
