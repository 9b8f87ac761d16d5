#include "console/fatal_error.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "console/text_screen.h"

namespace console {
namespace {

struct Message {
  uint8_t code;
  std::string_view text;
};

constexpr std::array<Message, 10> kMessages = {{
    {error::kIllegalFunctionCall, "Illegal function call"},
    {error::kOutOfMemory, "Out of memory"},
    {error::kOutOfStringSpace, "Out of string space"},
    {error::kBadFileNumber, "Bad file number"},
    {error::kFileNotFound, "File not found"},
    {error::kFileAlreadyOpen, "File already open"},
    {error::kInputPastEnd, "Input past end"},
    {error::kDiskWriteProtect, "Disk Write Protect"},
    {error::kDiskNotReady, "Disk not Ready"},
    {error::kDiskMediaError, "Disk Media Error"},
}};

constexpr std::string_view kUnprintable = "Unprintable error";
constexpr std::string_view kAtAddress = " at address ";

// Each failing service has its own fixed place in the report, so a user's
// report tells which call failed.
struct SiteLocation {
  CallSite site;
  Location where;
};

constexpr std::array<SiteLocation, 6> kLocations = {{
    {CallSite::kLocate, {0x1000, 0x0010}},
    {CallSite::kSetColor, {0x1000, 0x0020}},
    {CallSite::kCharText, {0x1000, 0x0030}},
    {CallSite::kRepeatChar, {0x1000, 0x0040}},
    {CallSite::kOpenInputFile, {0x2000, 0x0010}},
    {CallSite::kReadFileField, {0x2000, 0x0020}},
}};

}  // namespace

Location LocationOf(CallSite site) {
  for (const SiteLocation& entry : kLocations) {
    if (entry.site == site) return entry.where;
  }
  return Location{};
}

std::string_view ErrorMessage(uint8_t code) {
  for (const Message& message : kMessages) {
    if (message.code == code) return message.text;
  }
  return kUnprintable;
}

void FatalError(uint8_t code, CallSite site) { throw RunTimeError{code, LocationOf(site)}; }

namespace {

// `value` as four upper-case hexadecimal digits. Written out here rather than
// with printf, whose formatting machinery would be most of a small program.
void AppendHex4(std::string& text, uint16_t value) {
  static constexpr std::string_view kDigits = "0123456789ABCDEF";
  constexpr int kBitsPerDigit = 4;
  for (int shift = 3 * kBitsPerDigit; shift >= 0; shift -= kBitsPerDigit) {
    text += kDigits[(value >> shift) & 0xF];
  }
}

}  // namespace

std::string ReportText(const RunTimeError& error) {
  std::string text(ErrorMessage(error.code));
  text += kAtAddress;
  AppendHex4(text, error.where.segment);
  text += ':';
  AppendHex4(text, error.where.offset);
  return text;
}

void WriteErrorReport(TextScreen& screen, const RunTimeError& error) {
  // The report always starts on a fresh row below the cursor, even when the
  // cursor already stands in column 1.
  screen.LineEnd();
  screen.WriteText(ReportText(error));
  screen.LineEnd();
}

}  // namespace console
