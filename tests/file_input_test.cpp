/*
 * Checks how raw bytes become text fields and how numbered files deliver them. One table of byte
 * strings and expected fields is run through a FieldStream over memory, through one that gets a
 * single byte per read, and through a real file opened by FileInput. Failures arrive as a thrown
 * RunTimeError, which ErrorCodeOf turns into a plain number, so success and failure are compared
 * the same way. The FileInput tests then open, read and close by number, over a temporary
 * directory or an opener function, and check the codes as well as the numbers and descriptors
 * still in use.
 */
#include "console/file_input.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/fatal_error.h"
#include "temp_dir.h"

namespace {

using console::ByteSource;
using console::CallSite;
using console::FieldStream;
using console::FileInput;
using console::RunTimeError;
namespace error = console::error;
namespace fs = std::filesystem;
using testing_support::TempDir;

// Kept as a separate std::string because a hex escape takes in all the hex digits after it: in one
// literal, "\x1ADOG" would read 1AD as the escape and lose the D of DOG.
const std::string kCtrlZ = "\x1A";

// A count of zero or less gives an empty string.
std::string Repeat(int count, std::string_view text) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

// Hands out its bytes one at a time, so every byte meets a refill.
class TrickleSource : public ByteSource {
 public:
  // The source owns its bytes, since the stream that holds it outlives the expression that built
  // them.
  explicit TrickleSource(std::string bytes) : bytes_(std::move(bytes)) {}
  size_t Read(std::span<uint8_t> buffer) override {
    // Zero tells the reader that the stream has ended. The test for an empty buffer also keeps the
    // write below inside the span.
    if (position_ == bytes_.size() || buffer.empty()) return 0;
    buffer[0] = static_cast<uint8_t>(bytes_[position_++]);
    return 1;
  }

 private:
  // position_ stops at the size of bytes_, so reads after the end keep returning zero.
  std::string bytes_;
  size_t position_ = 0;
};

// Repeats a line without end and counts the bytes handed out.
class EndlessSource : public ByteSource {
 public:
  // The counter belongs to the test, because the source itself disappears into the stream's
  // unique_ptr. It must outlive the stream.
  explicit EndlessSource(std::string line, size_t& handed_out)
      : line_(std::move(line)), handed_out_(handed_out) {}
  size_t Read(std::span<uint8_t> buffer) override {
    // The running count is also the read position: with the six bytes of "WORD\r\n", byte 6 is the
    // W again, wherever the previous read stopped. An empty line would divide by zero.
    for (uint8_t& byte : buffer) byte = static_cast<uint8_t>(line_[handed_out_++ % line_.size()]);
    // The buffer is filled completely, so the count shows how much the reader asked for and not
    // how much it used.
    return buffer.size();
  }

 private:
  std::string line_;
  size_t& handed_out_;
};

// The code of the run-time error that `action` raises, or -1 for none.
int ErrorCodeOf(const std::function<void()>& action) {
  // Only RunTimeError is turned into a number; an exception of another type passes through to the
  // test framework and fails the test.
  try {
    action();
  } catch (const RunTimeError& failure) {
    return failure.code;
  }
  return -1;
}

// One input and its outcome. The bytes are what the file holds, without the NULs that complete its
// last 128-byte record.
struct FieldCase {
  const char* name;
  std::string bytes;
  // Every field the bytes give; the read after the last one finds the end.
  std::vector<std::string> fields;
};

// Many cases end in a Ctrl-Z to keep the padding out of the result. Without it, the ten bytes of
// "CAT\r\nDOG\r\n" are followed by 118 NULs, which read as one more, empty field; with it, the
// stream ends right after DOG.
std::vector<FieldCase> FieldCases() {
  // The longest text one field can take. With a B behind it the B starts the next field, and with
  // only a line end behind it the next field is empty.
  const std::string a255(255, 'A');
  // The opening quote counts towards the 255 bytes, so 254 letters fill the field. The rest, QQ
  // and the closing quote, is then read as an unquoted field that keeps its quote.
  const std::string q254(254, 'Q');
  // Matches the 4000 lines of the last case: 4000 times 6 bytes is 187 whole records of 128 bytes
  // and 64 bytes over.
  std::vector<std::string> many(4000, "ABCD");
  many.push_back("");  // 24000 bytes: the last record is completed with 64 NULs
  // clang-format off
  return {
      {"CR LF lines: the NULs completing the record give one empty field", "CAT\r\nDOG\r\n",
       {"CAT", "DOG", ""}},
      {"Ctrl-Z after the last line ends the stream", "CAT\r\nDOG\r\n" + kCtrlZ, {"CAT", "DOG"}},
      {"bytes after a Ctrl-Z are never delivered", "CAT\r\n" + kCtrlZ + "DOG\r\n", {"CAT"}},
      {"exactly 128 bytes: no NUL padding", std::string(62, 'A') + "\r\n" + std::string(62, 'B') + "\r\n",
       {std::string(62, 'A'), std::string(62, 'B')}},
      {"8-byte file: the NULs are dropped inside the last field", "CAT\r\nDOG", {"CAT", "DOG"}},
      {"empty file", "", {}},
      {"only blanks before the end give no field", "CAT\r\n   " + kCtrlZ, {"CAT"}},
      {"a comma separates fields", "CAT,DOG\r\n" + kCtrlZ, {"CAT", "DOG"}},
      {"a quoted field keeps its comma and blank", "\"ICE, CREAM\"\r\n" + kCtrlZ, {"ICE, CREAM"}},
      {"a quoted field keeps a CR LF", "\"TWO\r\nLINES\"\r\nEND\r\n" + kCtrlZ, {"TWO\r\nLINES", "END"}},
      {"a quoted field drops NULs", std::string("\"C\0AT\"\r\n", 8) + kCtrlZ, {"CAT"}},
      {"text after a closing quote begins the next field", "\"CAT\"DOG\r\n" + kCtrlZ, {"CAT", "DOG"}},
      {"blanks and a comma after a closing quote", "\"CAT\"  ,DOG\r\n" + kCtrlZ, {"CAT", "DOG"}},
      {"blanks and a line end after a closing quote", "\"CAT\"  \r\nDOG\r\n" + kCtrlZ, {"CAT", "DOG"}},
      {"a quote left open runs to the end of the stream", "\"CAT\r\n", {"CAT\r\n"}},
      {"a quoted field stops at 255 bytes, quote included", "\"" + q254 + "QQ\"\r\n" + kCtrlZ,
       {q254, "QQ\""}},
      {"blanks inside quotes stay", "  \"  CAT  \"\r\n" + kCtrlZ, {"  CAT  "}},
      {"an empty line and a line of blanks give empty texts", "\r\n   \r\nCAT\r\n" + kCtrlZ,
       {"", "", "CAT"}},
      {"a line starting with a comma", ",CAT\r\n" + kCtrlZ, {"", "CAT"}},
      {"an empty field between commas", "CAT,,DOG\r\n" + kCtrlZ, {"CAT", "", "DOG"}},
      {"leading and trailing blanks are removed", "  CAT  \r\n" + kCtrlZ, {"CAT"}},
      {"blanks before a comma are removed", "CAT  ,  DOG" + kCtrlZ, {"CAT", "DOG"}},
      {"a leading TAB is removed, a trailing TAB stays", "\tCAT\t\r\n" + kCtrlZ, {"CAT\t"}},
      {"a leading TAB before a quote", "\t\"CAT\" X\r\n" + kCtrlZ, {"CAT"}},
      {"LF-only lines run together", "CAT\nDOG\n", {"CATDOG"}},
      {"LF then CR inside a line is dropped", "CAT\n\rDOG\r\n" + kCtrlZ, {"CATDOG"}},
      {"a run of LFs drops only one CR after it", "AB\n\n\n\r\rCD\r\n" + kCtrlZ, {"AB", "CD"}},
      {"a NUL inside a word is dropped", std::string("CA\0T\r\n", 6) + kCtrlZ, {"CAT"}},
      {"a line of 256 characters gives two fields", a255 + "B\r\n" + kCtrlZ, {a255, "B"}},
      {"a line of 255 characters and its line end", a255 + "\r\n" + kCtrlZ, {a255, ""}},
      {"a full field leaves a comma for the next request", a255 + ",B\r\n" + kCtrlZ, {a255, "", "B"}},
      {"fields across many buffer refills", Repeat(4000, "ABCD\r\n"), many},
  };
  // clang-format on
}

// Reads every field of `read` and then expects the end of the stream.
void ExpectFields(const std::function<std::string()>& read,
                  const std::vector<std::string>& fields) {
  // The ASSERT macros leave only this helper, at the first wrong field, because the fields after
  // it would be out of step. The caller goes on with its next source.
  for (size_t i = 0; i < fields.size(); ++i) {
    SCOPED_TRACE("field " + std::to_string(i + 1));
    std::string field;
    // The read runs inside ErrorCodeOf so that a stream ending too early is reported as an error
    // code at this field, not as an escaped exception.
    ASSERT_EQ(ErrorCodeOf([&] { field = read(); }), -1);
    ASSERT_EQ(field, fields[i]);
  }
  // A surplus field shows up here as -1, since the read would succeed.
  EXPECT_EQ(ErrorCodeOf([&] { read(); }), error::kInputPastEnd);
  // An ended stream stays ended.
  EXPECT_EQ(ErrorCodeOf([&] { read(); }), error::kInputPastEnd);
}

// The three sources must agree: memory gives the plain result, single bytes put a refill between
// the two halves of pairs such as CR LF, and the file adds the route through a file number.
TEST(FieldReaderTest, ReadsFieldsFromMemoryAByteAtATimeAndFromAFile) {
  TempDir dir;
  for (const FieldCase& c : FieldCases()) {
    SCOPED_TRACE(c.name);
    {
      // The braces end the trace together with the source, so a failure carries one source label.
      SCOPED_TRACE("in memory");
      FieldStream stream(std::make_unique<console::MemorySource>(c.bytes));
      ExpectFields([&] { return stream.ReadField(); }, c.fields);
    }
    {
      SCOPED_TRACE("a byte at a time");
      FieldStream stream(std::make_unique<TrickleSource>(c.bytes));
      ExpectFields([&] { return stream.ReadField(); }, c.fields);
    }
    {
      SCOPED_TRACE("from a file");
      // The directory is shared by the cases, and each one replaces WORD.LST.
      dir.Write("WORD.LST", c.bytes);
      // A new FileInput per case finds number 1 free again.
      FileInput files(dir.path());
      files.OpenInputFile(1, "WORD.LST");
      ExpectFields([&] { return files.ReadFileField(1); }, c.fields);
    }
  }
}

// The 350 words need 350 times 6, or 2100 bytes. The limit of 64 KiB leaves room for buffering,
// while a reader that first took in the whole source would never return.
TEST(FieldReaderTest, ReadsOnlyTheBytesTheFieldsNeed) {
  size_t handed_out = 0;
  FieldStream stream(std::make_unique<EndlessSource>("WORD\r\n", handed_out));
  for (int i = 0; i < 350; ++i) ASSERT_EQ(stream.ReadField(), "WORD");
  EXPECT_LT(handed_out, 64u * 1024u);
}

// The error also carries a location, and it must be that of the field read even though the stream
// is used here without a FileInput.
TEST(FieldReaderTest, InputPastEndNamesTheReadCall) {
  FieldStream stream(std::make_unique<console::MemorySource>(""));
  try {
    stream.ReadField();
    // Reached only if the empty stream gives a field; without it the test would pass with nothing
    // checked.
    FAIL() << "no run-time error";
  } catch (const RunTimeError& failure) {
    EXPECT_EQ(failure.code, error::kInputPastEnd);
    EXPECT_EQ(failure.where.segment, console::LocationOf(CallSite::kReadFileField).segment);
    EXPECT_EQ(failure.where.offset, console::LocationOf(CallSite::kReadFileField).offset);
  }
}

// Leading blanks and TABs go first. If a quote follows, the value runs to the next quote or,
// lacking one, to the end with its blanks kept. Otherwise trailing spaces go but a TAB stops the
// trimming, so "\t CAT \t  " gives "CAT \t".
TEST(FieldValueTest, ResolvesBlanksAndQuotes) {
  struct Case {
    const char* name;
    std::string raw;
    std::string value;
  } const kCases[] = {
      {"empty", "", ""},
      {"blanks and TABs only", " \t \t", ""},
      {"trailing spaces removed, TAB kept", "\t CAT \t  ", "CAT \t"},
      {"quoted text up to the next quote", "\"A, B\"REST", "A, B"},
      {"quote without its closing one", "\"A B  ", "A B  "},
      {"quote after leading blanks", "  \t\"X\"", "X"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(console::FieldValue(c.raw), c.value);
  }
}

// Listing the directory opens a descriptor of its own, which is counted too. The number is
// therefore useful only for comparison with another call. It needs the /proc file system.
int OpenDescriptorCount() {
  return static_cast<int>(
      std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// The table also fixes the order of the checks: a bad or occupied number is reported before a
// missing file. The FIFO and the device link must be refused without reading, since a FIFO without
// a writer can block an open and /dev/zero has no end.
TEST(FileInputTest, OpenFailuresReportTheirCodesAndLeaveNothingOpen) {
  struct Case {
    const char* name;
    // May be empty, for cases that need nothing in the directory.
    std::function<void(const TempDir&, FileInput&)> prepare;
    int number;
    const char* file;
    int code;
  } const kCases[] = {
      // clang-format off
      {"number 0", nullptr, 0, "WORD.LST", error::kBadFileNumber},
      {"number 128", nullptr, 128, "WORD.LST", error::kBadFileNumber},
      {"bad number before a missing file", nullptr, -1, "NONE", error::kBadFileNumber},
      {"number already open",
       [](const TempDir& d, FileInput& f) {
         d.Write("WORD.LST", "CAT\r\n");
         // Occupies the number that the checked call then asks for again.
         f.OpenInputFile(7, "WORD.LST");
       },
       7, "WORD.LST", error::kFileAlreadyOpen},
      {"already open before a missing file",
       [](const TempDir& d, FileInput& f) {
         d.Write("WORD.LST", "CAT\r\n");
         f.OpenInputFile(1, "WORD.LST");
       },
       1, "NONE", error::kFileAlreadyOpen},
      {"missing file", nullptr, 1, "WORD.LST", error::kFileNotFound},
      {"empty name", nullptr, 1, "", error::kFileNotFound},
      {"dangling link", [](const TempDir& d, FileInput&) { fs::create_symlink(d.path() / "gone", d.path() / "WORD.LST"); },
       1, "WORD.LST", error::kFileNotFound},
      {"two names that differ only in case",
       [](const TempDir& d, FileInput&) {
         // Neither name is an exact match, and with two candidates that differ only in case none
         // is chosen.
         d.Write("word.lst", "A\r\n");
         d.Write("Word.Lst", "B\r\n");
       },
       1, "WORD.LST", error::kFileNotFound},
      {"a directory", [](const TempDir& d, FileInput&) { fs::create_directory(d.path() / "WORD.LST"); }, 1,
       "WORD.LST", error::kDiskMediaError},
      {"a FIFO", [](const TempDir& d, FileInput&) { ASSERT_EQ(mkfifo((d.path() / "WORD.LST").c_str(), 0600), 0); },
       1, "WORD.LST", error::kDiskMediaError},
      {"a link to a device",
       [](const TempDir& d, FileInput&) { fs::create_symlink("/dev/zero", d.path() / "WORD.LST"); }, 1, "WORD.LST",
       error::kDiskMediaError},
      {"a path through a file", [](const TempDir& d, FileInput&) { d.Write("FILE", "X"); }, 1, "FILE/WORD.LST",
       error::kFileNotFound},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    FileInput files(dir.path());
    if (c.prepare) c.prepare(dir, files);
    // Both values are taken after the preparation, which may itself have opened the number. A
    // failed second open must leave that first file open.
    const bool was_open = files.IsOpen(c.number);
    const int descriptors = OpenDescriptorCount();
    EXPECT_EQ(ErrorCodeOf([&] { files.OpenInputFile(c.number, c.file); }), c.code);
    EXPECT_EQ(files.IsOpen(c.number), was_open);
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
  }
}

// Each operating-system failure of opening or reading gives the code of its
// kind; a file the player may not read, which no test can make while it runs
// as the superuser, is data that cannot be read.
TEST(FileInputTest, OperatingSystemFailuresGiveTheCodeOfTheirKind) {
  // Calls the mapping directly with error numbers. Running out of descriptors, EMFILE and ENFILE,
  // counts as running out of memory.
  struct Case {
    int os_error;
    int code;
  } const kCases[] = {
      {ENOENT, error::kFileNotFound},       {ENOTDIR, error::kFileNotFound},
      {ENAMETOOLONG, error::kFileNotFound}, {EMFILE, error::kOutOfMemory},
      {ENFILE, error::kOutOfMemory},        {ENOMEM, error::kOutOfMemory},
      {ENXIO, error::kDiskNotReady},        {EAGAIN, error::kDiskNotReady},
      {EBUSY, error::kDiskNotReady},        {EROFS, error::kDiskWriteProtect},
      {EACCES, error::kDiskMediaError},     {EPERM, error::kDiskMediaError},
      {EIO, error::kDiskMediaError},        {EISDIR, error::kDiskMediaError},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::strerror(c.os_error));
    EXPECT_EQ(console::CodeOfOsError(c.os_error), c.code);
  }
}

// The contents differ within a case, so the first field tells which file was opened. The
// leading-slash case matters because joining a path with an absolute one in std::filesystem drops
// the left side, which would lead out of the directory.
TEST(FileInputTest, FindsTheFileByItsNameOrAUniqueMatchIgnoringCase) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // name, contents
    const char* open;
    std::string first_field;
  } const kCases[] = {
      // clang-format off
      {"exact name", {{"WORD.LST", "EXACT\r\n"}}, "WORD.LST", "EXACT"},
      {"lower-case file", {{"word.lst", "LOWER\r\n"}}, "WORD.LST", "LOWER"},
      {"the exact name wins over case matches",
       {{"word.lst", "LOWER\r\n"}, {"Word.lst", "MIXED\r\n"}, {"WORD.LST", "EXACT\r\n"}}, "WORD.LST", "EXACT"},
      {"a name with a slash, below the directory", {{"sub/WORD.LST", "SUB\r\n"}}, "sub/WORD.LST", "SUB"},
      {"a leading slash stays below the directory", {{"WORD.LST", "INSIDE\r\n"}}, "/WORD.LST", "INSIDE"},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    for (const auto& [name, contents] : c.files) {
      // Makes "sub" for the name with a slash; for a plain name the parent is the directory
      // itself, which already exists.
      fs::create_directories((dir.path() / name).parent_path());
      dir.Write(name, contents);
    }
    FileInput files(dir.path());
    files.OpenInputFile(1, c.open);
    EXPECT_EQ(files.ReadFileField(1), c.first_field);
  }
}

TEST(FileInputTest, ACaseMatchIsNotSoughtBehindASlash) {
  TempDir dir;
  fs::create_directory(dir.path() / "sub");
  dir.Write("sub/word.lst", "X\r\n");
  FileInput files(dir.path());
  // The file would be a unique match ignoring case, but such a match is sought only for names
  // without a slash.
  EXPECT_EQ(ErrorCodeOf([&] { files.OpenInputFile(1, "sub/WORD.LST"); }), error::kFileNotFound);
}

// A host without directories hands the files over itself; the file numbers,
// the field reader and the reports work as they do over a directory.
TEST(FileInputTest, ReadsFilesHandedOverByItsOpener) {
  // Records the names that reach the opener, to show later which calls never got that far.
  std::vector<std::string> asked;
  FileInput files([&](std::string_view name) -> std::unique_ptr<ByteSource> {
    asked.emplace_back(name);
    // The error is thrown, so the return below is reached for WORD.LST alone.
    if (name != "WORD.LST") console::FatalError(error::kFileNotFound, CallSite::kOpenInputFile);
    return std::make_unique<console::MemorySource>("CAT,\"A, B\"\r\nDOG\r\n");
  });
  EXPECT_EQ(ErrorCodeOf([&] { files.OpenInputFile(2, "OTHER"); }), error::kFileNotFound);
  EXPECT_FALSE(files.IsOpen(2));
  files.OpenInputFile(1, "WORD.LST");
  // The last, empty field comes from the NULs after the 17 bytes: a handed-over source is padded
  // to a whole record like a file.
  ExpectFields([&] { return files.ReadFileField(1); }, {"CAT", "A, B", "DOG", ""});
  EXPECT_EQ(ErrorCodeOf([&] { files.OpenInputFile(1, "WORD.LST"); }), error::kFileAlreadyOpen);
  // The refused second open of number 1 is missing here, because the number is checked before the
  // opener is asked.
  EXPECT_EQ(asked, (std::vector<std::string>{"OTHER", "WORD.LST"}));
}

TEST(FileInputTest, ReadingNeedsAnOpenNumber) {
  TempDir dir;
  dir.Write("WORD.LST", "CAT\r\n");
  FileInput files(dir.path());
  // 0, 128 and 1000 lie outside the range, while 1 and 127 are its valid ends and merely not open;
  // the code is the same.
  for (int number : {0, 1, 127, 128, 1000}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(ErrorCodeOf([&] { files.ReadFileField(number); }), error::kBadFileNumber);
  }
  files.OpenInputFile(127, "WORD.LST");
  EXPECT_EQ(files.ReadFileField(127), "CAT");
  files.CloseFile(127);
  EXPECT_EQ(ErrorCodeOf([&] { files.ReadFileField(127); }), error::kBadFileNumber);
}

TEST(FileInputTest, ReopeningReadsTheFileAfreshWithItsChanges) {
  TempDir dir;
  dir.Write("WORD.LST", "OLD\r\nSECOND\r\n");
  FileInput files(dir.path());
  files.OpenInputFile(1, "WORD.LST");
  // SECOND stays unread on purpose: if buffered bytes survived the close, they would show up after
  // the reopening.
  EXPECT_EQ(files.ReadFileField(1), "OLD");
  files.CloseFile(1);
  dir.Write("WORD.LST", "NEW\r\n");
  files.OpenInputFile(1, "WORD.LST");
  EXPECT_EQ(files.ReadFileField(1), "NEW");
}

TEST(FileInputTest, ClosingReleasesNumbersAndDescriptors) {
  TempDir dir;
  dir.Write("WORD.LST", "CAT\r\n");
  const int descriptors = OpenDescriptorCount();
  FileInput files(dir.path());
  files.CloseFile(3);  // not open: nothing happens
  // Closing ignores a number out of range, whereas reading from one is an error.
  files.CloseFile(500);
  files.OpenInputFile(1, "WORD.LST");
  files.OpenInputFile(2, "WORD.LST");
  // Two numbers on the same file hold a descriptor each.
  EXPECT_EQ(OpenDescriptorCount(), descriptors + 2);
  files.CloseFile(1);
  EXPECT_FALSE(files.IsOpen(1));
  EXPECT_TRUE(files.IsOpen(2));
  // Runs with number 1 already closed and number 2 still open.
  files.CloseAll();
  EXPECT_FALSE(files.IsOpen(2));
  EXPECT_EQ(OpenDescriptorCount(), descriptors);
}

// A long read gives the program its say between chunks: it runs the hook
// before each one, and a hook that ends the program ends the read there.
TEST(FileInputTest, RunsItsHookBetweenTheChunksOfALongRead) {
  TempDir dir;
  // One field far longer than a chunk: its NULs are dropped, then WORD.
  dir.Write("LONG.LST", std::string(1 << 20, '\0') + "WORD\r\n");
  int calls = 0;
  FileInput counted(
      console::AttendedOpener(console::DirectoryOpener(dir.path()), [&calls] { ++calls; }));
  counted.OpenInputFile(1, "LONG.LST");
  EXPECT_EQ(counted.ReadFileField(1), "WORD");
  // The field covers 1 MiB, so 16 calls are the least there can be if a chunk is at most 64 KiB.
  EXPECT_GE(calls, 16);

  // A type unrelated to RunTimeError, so the test sees whether a foreign exception passes through
  // the reader unchanged.
  struct Ended {};
  int left = 3;
  FileInput ending(console::AttendedOpener(console::DirectoryOpener(dir.path()), [&left] {
    if (--left == 0) throw Ended{};
  }));
  ending.OpenInputFile(1, "LONG.LST");
  EXPECT_THROW(ending.ReadFileField(1), Ended);
  // The third call throws at zero; a further call after that would have left -1.
  EXPECT_EQ(left, 0);
}

}  // namespace
