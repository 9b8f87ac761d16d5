#pragma once

#include <array>
#include <optional>
#include <string>

#include "console/text_screen.h"
#include "host/terminal_colours.h"
#include "host/terminfo.h"

namespace host {

// Draws the console's 80 x 25 screen model on a terminal. It keeps what it
// last sent and emits only the cells that changed; the output is appended
// to a buffer, which the host writes out as fast as the terminal takes it,
// so the renderer is testable without a terminal. Every cell goes out as
// its glyph, never as its raw byte.
class TerminalRenderer {
 public:
  // `colours` is how colours are named to the terminal; `utf8` tells
  // whether it shows UTF-8, otherwise the line drawing set and ASCII
  // stand-ins are used.
  TerminalRenderer(TerminalCapabilities capabilities, ColourMode colours, bool utf8, int height,
                   int width);

  // The terminal's new size; the next frame redraws everything.
  void Resize(int height, int width);
  // Tells whether the terminal is too small to show the screen, so that a
  // notice stands in its place.
  bool too_small() const;
  // Makes the next frame redraw everything (after the terminal was used by
  // someone else, for example while the program was stopped).
  void Invalidate();

  // Appends to `out` what brings the terminal up to date with `screen`.
  void Render(const console::TextScreen& screen, std::string& out);
  // Appends the bell.
  void Ring(std::string& out) const;
  // Appends what hands the terminal back: the cursor at the model's cursor
  // (where the shell's prompt follows), plain colours, the cursor visible in
  // the terminal's own shape, pastes no longer between brackets.
  void Finish(std::string& out);
  // Appends the first clearing of the terminal at program start.
  void Start(std::string& out);
  // Appends what hands the terminal back when the program is ended from
  // outside: plain colours, the cursor visible on a fresh line below the
  // last row drawn, so that what the shell writes next does not land inside
  // the game's screen.
  void FinishBelow(std::string& out);
  // Appends plain colours, a visible cursor in the terminal's own shape and
  // a fresh line below the terminal's last row, without knowing its size;
  // for a restore that cannot afford anything else.
  void AppendEmergencyRelease(std::string& out) const;

 private:
  struct Pen {
    uint8_t foreground = 7;
    uint8_t background = 0;
    bool blink = false;
    bool operator==(const Pen&) const = default;
  };

  void AppendRelease(std::string& out) const;
  void ForgetTerminalState();
  void RenderNotice(std::string& out);
  void PaintBorder(int border, std::string& out);
  void EraseBorder(const console::Cell& blank, std::string& out);
  void BeginFullRedraw(std::string& out);
  void DrawCell(int row, int column, const console::Cell& cell, std::string& out);
  void PutGlyph(uint8_t code, std::string& out);
  void MoveTo(int row, int column, std::string& out);
  void SetPen(const Pen& pen, std::string& out);
  void SetLineDrawing(bool on, std::string& out);
  void ResetAttributes(std::string& out);
  void PlaceCursor(const console::TextScreen& screen, std::string& out);
  void ShowCursor(bool visible, std::string& out);
  void SetCursorStyle(int style, std::string& out);
  char LineDrawingByte(char letter) const;
  int visible_rows() const;

  TerminalCapabilities caps_;
  ColourWriter colours_;
  bool utf8_;
  int rows_;
  int columns_;

  std::array<console::CellRow, console::kRows> sent_{};
  // The screen's revision of each row in sent_; 0 for none.
  std::array<uint64_t, console::kRows> sent_revisions_{};
  bool sent_valid_ = false;
  bool showing_notice_ = false;
  std::optional<Pen> pen_;     // the terminal's colours, when known
  bool line_drawing_ = false;  // the line-drawing set is switched on
  int at_row_ = -1;            // the terminal cursor, 1-based; -1 unknown
  int at_column_ = -1;
  std::optional<bool> cursor_visible_;
  int cursor_style_ = -1;           // last shape sent; -1 none
  bool paste_brackets_on_ = false;  // asked for since the terminal was last handed back
  int model_row_ = 1;               // the model's cursor at the last frame
  int model_column_ = 1;
  int border_sent_ = -1;  // border colour around the screen; -1 none
};

}  // namespace host
