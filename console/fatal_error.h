#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace console {

class TextScreen;

// Run-time error codes of the console services.
namespace error {
constexpr uint8_t kIllegalFunctionCall = 5;
constexpr uint8_t kOutOfMemory = 7;
constexpr uint8_t kOutOfStringSpace = 14;
constexpr uint8_t kBadFileNumber = 52;
constexpr uint8_t kFileNotFound = 53;
constexpr uint8_t kFileAlreadyOpen = 55;
constexpr uint8_t kInputPastEnd = 62;
constexpr uint8_t kDiskWriteProtect = 70;
constexpr uint8_t kDiskNotReady = 71;
constexpr uint8_t kDiskMediaError = 72;
}  // namespace error

// The console services whose calls can fail; each has its own fixed
// location in the report.
enum class CallSite {
  kLocate,
  kSetColor,
  kCharText,
  kRepeatChar,
  kOpenInputFile,
  kReadFileField,
};

// Where a failing call stands, printed as "SSSS:OOOO".
struct Location {
  uint16_t segment = 0;
  uint16_t offset = 0;
};

Location LocationOf(CallSite site);

// The message of a code; "Unprintable error" for a code without one.
std::string_view ErrorMessage(uint8_t code);

// A run-time error on its way to the report.
struct RunTimeError {
  uint8_t code = 0;
  Location where;
};

// Ends the program with the report of `code`: raises RunTimeError, which
// the console turns into the report and the program's end.
[[noreturn]] void FatalError(uint8_t code, CallSite site);

// The report's text: the message, " at address " and the location.
std::string ReportText(const RunTimeError& error);

// Writes the report at the cursor: a line end, the report text, a line end.
void WriteErrorReport(TextScreen& screen, const RunTimeError& error);

}  // namespace console
