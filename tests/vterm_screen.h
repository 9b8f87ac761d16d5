#pragma once

#include <vterm.h>

#include "glyphs/utf8.h"
#include "host/terminal_colours.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// A terminal emulator's screen fed with what a program writes: the cells,
// colours and cursor a user would see. Rows and columns count from 1.
class VtermScreen {
 public:
  // A cell's look: its colours by ANSI number (-1 for the terminal's
  // default) and the attributes that the game's colours use. A colour beyond
  // the palette's 16 that stands for a PC colour, exactly or as the
  // nearest entry of the fixed 256-colour part, counts as that PC colour's
  // ANSI number, so that a look reads the same whichever way the terminal
  // was asked for it; any other such colour is kOtherColour.
  static constexpr int kOtherColour = -2;
  struct Look {
    int foreground = -1;
    int background = -1;
    bool bold = false;
    bool blink = false;
    bool operator==(const Look&) const = default;
  };

  VtermScreen(int rows, int columns) : rows_(rows), columns_(columns) {
    vterm_ = vterm_new(rows, columns);
    vterm_set_utf8(vterm_, 1);
    screen_ = vterm_obtain_screen(vterm_);
    callbacks_.settermprop = &VtermScreen::OnProperty;
    callbacks_.bell = &VtermScreen::OnBell;
    callbacks_.sb_pushline = &VtermScreen::OnScrollOff;
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
  }
  ~VtermScreen() { vterm_free(vterm_); }
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void Feed(std::string_view bytes) {
    vterm_input_write(vterm_, bytes.data(), bytes.size());
    vterm_screen_flush_damage(screen_);
  }

  void Resize(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    vterm_set_size(vterm_, rows, columns);
  }

  // Row `row` in UTF-8, trailing blanks dropped.
  std::string RowText(int row) const {
    std::string text;
    size_t kept = 0;
    for (int column = 1; column <= columns_; ++column) {
      const VTermScreenCell cell = CellAt(row, column);
      const uint32_t c = cell.chars[0] == 0 ? U' ' : cell.chars[0];
      glyphs::AppendUtf8(text, c);
      if (c != U' ') kept = text.size();
    }
    text.resize(kept);
    return text;
  }

  // Rows `first` to `last`, each as RowText, joined by line feeds.
  std::string Rows(int first, int last) const {
    std::string text;
    for (int row = first; row <= last; ++row) {
      if (row > first) text += '\n';
      text += RowText(row);
    }
    return text;
  }

  std::string Text() const { return Rows(1, rows_); }

  // Columns `first` to `last` of row `row` in UTF-8, blanks kept.
  std::string Columns(int row, int first, int last) const {
    std::string text;
    for (int column = first; column <= last; ++column) {
      const VTermScreenCell cell = CellAt(row, column);
      glyphs::AppendUtf8(text, cell.chars[0] == 0 ? U' ' : cell.chars[0]);
    }
    return text;
  }

  // Tells whether `text` stands somewhere on the screen, within one row.
  bool Shows(std::string_view text) const {
    for (int row = 1; row <= rows_; ++row) {
      if (RowText(row).find(text) != std::string::npos) return true;
    }
    return false;
  }

  Look LookAt(int row, int column) const {
    const VTermScreenCell cell = CellAt(row, column);
    Look look;
    look.foreground = AnsiNumberOf(ColourOf(cell.fg));
    look.background = AnsiNumberOf(ColourOf(cell.bg));
    look.bold = cell.attrs.bold;
    look.blink = cell.attrs.blink;
    return look;
  }

  // A colour as the terminal holds it: its default, an entry of its palette,
  // or red, green and blue given directly.
  struct Colour {
    enum class Kind { kDefault, kIndexed, kDirect };
    Kind kind = Kind::kDefault;
    int index = -1;  // the palette entry, for kIndexed
    // Red, green and blue, for kDirect. An entry is told by its number
    // only: this emulator's 256-colour cube differs from the one that
    // terminals share.
    host::Rgb shown{};
    bool operator==(const Colour&) const = default;

    // The colour in words, for test messages: "default", "entry 19" or "#0000AA".
    std::string Name() const {
      switch (kind) {
        case Kind::kDefault: return "default";
        case Kind::kIndexed: return "entry " + std::to_string(index);
        case Kind::kDirect: break;
      }
      char text[8];
      std::snprintf(text, sizeof text, "#%02X%02X%02X", shown.red, shown.green, shown.blue);
      return text;
    }
  };
  struct Colours {
    Colour foreground;
    Colour background;
  };

  Colours ColoursAt(int row, int column) const {
    const VTermScreenCell cell = CellAt(row, column);
    return {ColourOf(cell.fg), ColourOf(cell.bg)};
  }

  int cursor_row() const { return CursorPos().row + 1; }
  int cursor_column() const { return CursorPos().col + 1; }
  bool cursor_visible() const { return cursor_visible_; }
  // VTERM_PROP_CURSORSHAPE_BLOCK or _UNDERLINE.
  int cursor_shape() const { return cursor_shape_; }
  bool cursor_blinks() const { return cursor_blink_; }
  bool used_alternate_screen() const { return used_alternate_screen_; }
  // Window titles and icon names that the program set, in order.
  const std::vector<std::string>& titles_set() const { return titles_set_; }
  // Whether reverse video of the whole screen is on.
  bool reverse_video() const { return reverse_video_; }
  int bells() const { return bells_; }
  // Rows pushed off the top by scrolling the whole screen.
  int scrolled_off() const { return scrolled_off_; }

 private:
  VTermScreenCell CellAt(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return cell;
  }

  Colour ColourOf(VTermColor colour) const {
    Colour result;
    if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return result;
    if (VTERM_COLOR_IS_INDEXED(&colour)) {
      result.kind = Colour::Kind::kIndexed;
      result.index = colour.indexed.idx;
    } else {
      result.kind = Colour::Kind::kDirect;
      result.shown = {colour.rgb.red, colour.rgb.green, colour.rgb.blue};
    }
    return result;
  }

  // The ANSI number a look reports for `colour`.
  static int AnsiNumberOf(const Colour& colour) {
    switch (colour.kind) {
      case Colour::Kind::kDefault: return -1;
      case Colour::Kind::kIndexed:
        if (colour.index < host::kPcColours) return colour.index;
        break;
      case Colour::Kind::kDirect: break;
    }
    for (int pc = 0; pc < host::kPcColours; ++pc) {
      const host::Rgb exact = host::kPcPalette[pc];
      const bool nearest_entry =
          colour.kind == Colour::Kind::kIndexed && colour.index == host::CubeEntryOfPc(pc);
      if (nearest_entry || (colour.kind == Colour::Kind::kDirect && colour.shown == exact)) {
        return host::AnsiOfPc(pc);
      }
    }
    return kOtherColour;
  }

  VTermPos CursorPos() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
    return pos;
  }

  static int OnProperty(VTermProp property, VTermValue* value, void* user) {
    auto* self = static_cast<VtermScreen*>(user);
    switch (property) {
      case VTERM_PROP_CURSORVISIBLE: self->cursor_visible_ = value->boolean; break;
      case VTERM_PROP_CURSORSHAPE: self->cursor_shape_ = value->number; break;
      case VTERM_PROP_CURSORBLINK: self->cursor_blink_ = value->boolean; break;
      case VTERM_PROP_ALTSCREEN:
        if (value->boolean) self->used_alternate_screen_ = true;
        break;
      case VTERM_PROP_TITLE:
      case VTERM_PROP_ICONNAME:
        self->titles_set_.emplace_back(value->string != nullptr ? value->string : "");
        break;
      case VTERM_PROP_REVERSE: self->reverse_video_ = value->boolean; break;
      default: break;
    }
    return 1;
  }
  static int OnBell(void* user) {
    ++static_cast<VtermScreen*>(user)->bells_;
    return 1;
  }
  static int OnScrollOff(int, const VTermScreenCell*, void* user) {
    ++static_cast<VtermScreen*>(user)->scrolled_off_;
    return 1;
  }

  int rows_;
  int columns_;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  bool cursor_visible_ = true;
  int cursor_shape_ = VTERM_PROP_CURSORSHAPE_BLOCK;
  bool cursor_blink_ = false;
  bool used_alternate_screen_ = false;
  int bells_ = 0;
  int scrolled_off_ = 0;
  std::vector<std::string> titles_set_;
  bool reverse_video_ = false;
};

}  // namespace testing_support
