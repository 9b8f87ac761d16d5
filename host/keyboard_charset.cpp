#include "host/keyboard_charset.h"

#include <errno.h>
#include <iconv.h>

#include <array>

#include "host/locale_charset.h"

namespace host {
namespace {

// iconv writes each character as four bytes, the lowest first.
constexpr const char* kCharacterForm = "UTF-32LE";
constexpr size_t kCharacterBytes = 4;
// No character set a locale can name takes more bytes for one character.
constexpr size_t kLongestCharacter = 8;

char32_t CharacterOf(const std::array<unsigned char, kCharacterBytes>& bytes) {
  char32_t character = 0;
  for (size_t i = kCharacterBytes; i-- > 0;) character = (character << 8) | bytes[i];
  return character;
}

}  // namespace

// The bytes of the character so far, converted afresh at every byte: iconv
// tells whether they are a character, the start of one, or none.
class KeyboardCharset::Converter {
 public:
  explicit Converter(iconv_t descriptor) : descriptor_(descriptor) {}
  ~Converter() { iconv_close(descriptor_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  Step Add(uint8_t byte, char32_t& character, int& length) {
    bytes_[size_++] = static_cast<char>(byte);
    std::array<unsigned char, kCharacterBytes> out{};
    char* in_at = bytes_.data();
    size_t in_left = size_;
    char* out_at = reinterpret_cast<char*>(out.data());
    size_t out_left = out.size();
    iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
    const size_t converted = iconv(descriptor_, &in_at, &in_left, &out_at, &out_left);
    const int error = converted == static_cast<size_t>(-1) ? errno : 0;
    if (out_left == 0 && in_left == 0) {
      character = CharacterOf(out);
      length = static_cast<int>(size_);
      size_ = 0;
      return Step::kCharacter;
    }
    if (error == EINVAL && out_left == out.size() && size_ < kLongestCharacter) {
      return Step::kIncomplete;
    }
    // No character, or more than one from these bytes: none is typed.
    const bool alone = size_ == 1;
    size_ = 0;
    return alone ? Step::kRefused : Step::kCut;
  }

  bool inside() const { return size_ > 0; }
  void Reset() { size_ = 0; }

 private:
  iconv_t descriptor_;
  std::array<char, kLongestCharacter> bytes_{};
  size_t size_ = 0;
};

KeyboardCharset::KeyboardCharset() = default;

KeyboardCharset::KeyboardCharset(std::string_view codeset) {
  if (codeset.empty() || IsUtf8Codeset(codeset)) return;
  const iconv_t descriptor = iconv_open(kCharacterForm, std::string(codeset).c_str());
  if (descriptor != reinterpret_cast<iconv_t>(-1)) {
    converter_ = std::make_unique<Converter>(descriptor);
  }
}

KeyboardCharset::~KeyboardCharset() = default;
KeyboardCharset::KeyboardCharset(KeyboardCharset&&) noexcept = default;
KeyboardCharset& KeyboardCharset::operator=(KeyboardCharset&&) noexcept = default;

KeyboardCharset KeyboardCharset::OfEnvironment() { return KeyboardCharset(EnvironmentCodeset()); }

KeyboardCharset::Step KeyboardCharset::Add(uint8_t byte) {
  if (converter_ != nullptr) return converter_->Add(byte, character_, length_);
  const Step step = utf8_.Add(byte);
  ++utf8_bytes_;
  if (step == Step::kCharacter) {
    character_ = utf8_.character();
    length_ = utf8_bytes_;
  }
  if (step != Step::kIncomplete) utf8_bytes_ = 0;
  return step;
}

bool KeyboardCharset::inside() const {
  return converter_ != nullptr ? converter_->inside() : utf8_.inside();
}

void KeyboardCharset::Reset() {
  utf8_.Reset();
  utf8_bytes_ = 0;
  if (converter_ != nullptr) converter_->Reset();
}

}  // namespace host
