#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace host {

// The terminal capabilities the renderer draws with, copied out of the
// terminfo entry so the renderer does not depend on it staying loaded.
// An empty text means the terminal lacks the capability.
struct TerminalCapabilities {
  std::string clear_all;
  std::string move_cursor;     // cup
  std::string step_left;       // cub1: one column to the left
  std::string plain;           // sgr0, or what stands in for it
  std::string foreground;      // setaf
  std::string background;      // setab
  std::string foreground_rgb;  // setrgbf: red, green, blue
  std::string background_rgb;  // setrgbb
  std::string bold;
  std::string blink;
  std::string hide_cursor;          // civis
  std::string show_cursor;          // cnorm
  std::string cursor_style;         // Ss, the cursor shape by number
  std::string line_drawing_on;      // smacs
  std::string line_drawing_off;     // rmacs
  std::string line_drawing_map;     // acsc: pairs of a line-drawing letter and its byte
  std::string line_drawing_enable;  // enacs: makes the set reachable at all
  std::string margins_off;          // rmam
  std::string margins_on;           // smam
  std::string ring;                 // bel
  std::string erase_line_end;       // el
  std::string erase_screen_end;     // ed
  std::string paste_brackets_on;    // BE: a paste comes between brackets
  std::string paste_brackets_off;   // BD
  int colours = 0;
  bool direct_flag = false;       // RGB or Tc: the terminal shows direct colour
  bool auto_margins = false;      // am
  bool delays_wrap = false;       // xenl: the last column does not wrap at once
  bool erases_in_colour = false;  // bce: erasing fills with the background colour

  // Loads the terminfo entry of terminal type `term` (TERM when null);
  // nothing when the type is unknown or there is no terminfo database.
  static std::optional<TerminalCapabilities> Load(const char* term = nullptr);

  // Tells whether the terminal can show the screen at all: it must be able
  // to place the cursor.
  bool CanDraw() const { return !move_cursor.empty(); }
};

// Tells whether the parameterised capability `text` can be filled in with
// `parameters` numbers: it uses no parameter beyond those and takes each as
// a number. A crafted description may ask for a string instead, which the
// terminfo layer would read from a number and fault on.
bool TakesNumberParameters(std::string_view text, int parameters);

// Appends `capability` to `out`, its padding handled by the terminfo layer.
void PutCapability(std::string& out, const std::string& capability);

// The parameterised `capability` filled in with `a` (and `b`, `c`); empty
// when the terminal lacks it.
std::string FillCapability(const std::string& capability, int a, int b = 0, int c = 0);

}  // namespace host
