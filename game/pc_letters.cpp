#include "game/pc_letters.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "console/ascii.h"
#include "console/pc_letter_case.h"
#include "glyphs/cp437.h"
#include "glyphs/utf8.h"

namespace game {
namespace {

// Letters outside ASCII whose other case the PC set holds, when the set
// lacks the letter itself: the small letters with their capital in the
// set, and the capitals the set has only as small letters. The case
// mappings of these Unicode letters; the letters the set holds in both
// cases are its own letter pairs.
struct CasePartner {
  char32_t letter;
  char32_t partner;
};
constexpr CasePartner kCapitals[] = {
    {U'γ', U'Γ'}, {U'θ', U'Θ'}, {U'ς', U'Σ'}, {U'ω', U'Ω'}, {U'ϑ', U'Θ'}, {U'ϕ', U'Φ'},
};
constexpr CasePartner kSmallLetters[] = {
    {U'À', U'à'}, {U'Á', U'á'}, {U'Â', U'â'}, {U'È', U'è'}, {U'Ê', U'ê'}, {U'Ë', U'ë'},
    {U'Ì', U'ì'}, {U'Í', U'í'}, {U'Î', U'î'}, {U'Ï', U'ï'}, {U'Ò', U'ò'}, {U'Ó', U'ó'},
    {U'Ô', U'ô'}, {U'Ù', U'ù'}, {U'Ú', U'ú'}, {U'Û', U'û'}, {U'Ÿ', U'ÿ'}, {U'Ƒ', U'ƒ'},
    {U'Α', U'α'}, {U'Δ', U'δ'}, {U'Ε', U'ε'}, {U'Π', U'π'}, {U'Τ', U'τ'}, {U'ẞ', U'ß'},
};

// The letters with accents of a block of Unicode, each as its letter
// without them (Unicode's canonical decomposition, its marks dropped); a
// blank where a character of the block is no such letter.
struct AccentBlock {
  char32_t first;
  std::u32string_view bases;
};
constexpr AccentBlock kAccentBlocks[] = {
    {0x00C0,
     U"AAAAAA CEEEEIIII NOOOOO  UUUUY  aaaaaa ceeeeiiii nooooo  uuuuy yAaAaAaCcCcCcCcDd  EeEeEeEe"
     U"EeGgGgGgGgHh  IiIiIiIiI   JjKk LlLlLl    NnNnNn   OoOoOo  RrRrRrSsSsSsSsTtTt  UuUuUuUuUuUu"
     U"WwYyYZzZzZz                                 Oo             Uu                            A"
     U"aIiOoUuUuUuUuUu AaAaÆæ  GgKkOoOoƷʒj   Gg  NnAaÆæØøAaAaEeEeIiIiOoOoRrRrUuUuSsTt  Hh      Aa"
     U"EeOoOoOoOoYy"},
    {0x0386, U"Α ΕΗΙ Ο ΥΩι                         ΙΥαεηιυ                         ιυουω"},
    {0x1E00,
     U"AaBbBbBbCcDdDdDdDdDdEeEeEeEeEeFfGgHhHhHhHhHhIiIiKkKkKkLlLlLlLlMmMmMmNnNnNnNnOoOoOoOoPpPpRr"
     U"RrRrRrSsSsSsSsSsTtTtTtTtUuUuUuUuUuVvVvWwWwWwWwWwXxXxYyZzZzZzhtwy      AaAaAaAaAaAaAaAaAaAa"
     U"AaAaEeEeEeEeEeEeEeEeIiIiOoOoOoOoOoOoOoOoOoOoOoOoUuUuUuUuUuUuUuYyYyYyYy"},
};
constexpr char32_t kNoBase = U' ';

// The codes above ASCII whose glyphs are letters, in runs.
struct CodeRun {
  uint8_t first;
  uint8_t last;
};
constexpr CodeRun kPcLetters[] = {
    {0x80, 0x9A},  // Ç ü é ... Ö Ü
    {0x9F, 0xA7},  // ƒ á í ó ú ñ Ñ ª º
    {0xE0, 0xEB},  // α ß Γ π Σ σ µ τ Φ Θ Ω δ
    {0xED, 0xEE},  // φ ε
    {0xFC, 0xFC},  // ⁿ
};

char32_t PartnerIn(const auto& table, char32_t letter) {
  for (const CasePartner& row : table) {
    if (row.letter == letter) return row.partner;
  }
  return 0;
}

char32_t CapitalOf(char32_t unicode) {
  if (unicode >= U'a' && unicode <= U'z') return unicode - U'a' + U'A';
  const int code = glyphs::CodeOfUnicode(unicode);
  for (const console::PcLetterPair& pair : console::kPcLetterPairs) {
    if (code == pair.small) return glyphs::GlyphOf(pair.capital).unicode;
  }
  return PartnerIn(kCapitals, unicode);
}

char32_t SmallOf(char32_t unicode) { return PartnerIn(kSmallLetters, unicode); }

char32_t WithoutAccents(char32_t unicode) {
  for (const AccentBlock& block : kAccentBlocks) {
    if (unicode >= block.first && unicode - block.first < block.bases.size()) {
      const char32_t base = block.bases[unicode - block.first];
      return base == kNoBase ? 0 : base;
    }
  }
  return 0;
}

// The code of `unicode` in the PC set, or -1.
int CodeOf(char32_t unicode) { return unicode == 0 ? -1 : glyphs::CodeOfUnicode(unicode); }

// The letter without looking for its accents: capital, itself or small.
PcLetter CasedLetterOf(char32_t unicode) {
  if (const char32_t capital = CapitalOf(unicode); capital != 0 && CodeOf(capital) >= 0)
    return {CodeOf(capital), LetterForm::kCapital};
  if (const int code = CodeOf(unicode); code >= 0) return {code, LetterForm::kAsItIs};
  if (const char32_t small = SmallOf(unicode); small != 0 && CodeOf(small) >= 0)
    return {CodeOf(small), LetterForm::kSmall};
  return {};
}

}  // namespace

PcLetter PcLetterOf(char32_t unicode) {
  if (const PcLetter letter = CasedLetterOf(unicode); letter.form != LetterForm::kLacking)
    return letter;
  if (const char32_t base = WithoutAccents(unicode); base != 0) {
    if (const PcLetter letter = CasedLetterOf(base); letter.form != LetterForm::kLacking)
      return {letter.code, LetterForm::kWithoutAccents};
  }
  return {};
}

bool KeyTypes(uint8_t code) {
  if (console::ascii::IsPrintable(code)) return true;
  if (code < console::ascii::kDelete) return false;
  return glyphs::CodeOfUnicode(glyphs::GlyphOf(code).unicode) == code;
}

bool IsPcLetter(uint8_t code) {
  return std::any_of(std::begin(kPcLetters), std::end(kPcLetters),
                     [code](const CodeRun& run) { return code >= run.first && code <= run.last; });
}

bool IsSmallWithPcCapital(uint8_t code) { return CapitalOf(glyphs::GlyphOf(code).unicode) != 0; }

char32_t NextCharacter(std::string_view text, size_t& at) {
  // Read by the one UTF-8 reader the keyboards read typed text through.
  glyphs::Utf8Reader reader;
  for (size_t i = at; i < text.size(); ++i) {
    const glyphs::Utf8Reader::Step step = reader.Add(static_cast<uint8_t>(text[i]));
    if (step == glyphs::Utf8Reader::Step::kIncomplete) continue;
    if (step != glyphs::Utf8Reader::Step::kCharacter) break;
    at = i + 1;
    return reader.character();
  }
  ++at;
  return kReplacementCharacter;
}

}  // namespace game
