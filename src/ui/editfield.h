#pragma once
// The one-line text field: an idle input box that starts editing when
// clicked, and the live editor that runs while a field owns the context's
// single edit (editState, named by the field's id). Caret, anchor and every
// index are code-point indices; widths are summed one code point at a time,
// so a long pasted text keeps every frame linear. The Context members are
// declared in context.h.
//
// Outcomes of an editing frame: 0 still editing, 1 committed with Enter, 2
// committed by a press outside the field, -1 cancelled with Escape (which
// reaches callers as an empty text and 0, with Editing(id) now false).
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

struct FieldOpts {
  int Align = 0;     // 1: right-aligned while the whole text fits
  int Size = 0;      // text size; 0 or less: 13
  int Caret = 0;     // 1: a block caret over the character under it; else a bar
  bool KeepOpen = false;  // Enter, Escape and presses outside are left to the caller
  bool Bold = false;
  std::string_view Placeholder;  // shown dimmed while the edited text is empty

  int size() const { return Size > 0 ? Size : 13; }
  // The regular face's width of a text at size().
  std::function<float(std::string_view)> measure() const;
};

// The left text edge of a field whose left side is x: x + 2 + Pad.
float textOrigin(float x);
// The code points of a text without those below 32 and 127 (invalid bytes
// become U+FFFD).
std::vector<char32_t> printableRunes(std::string_view s);

// The width of one code point through a width function.
float runeWidth(const std::function<float(std::string_view)>& measure, char32_t c);
// The index whose prefix width (summed one code point at a time) is nearest
// x, the later one on a tie; linear in the text.
int indexAtSum(std::span<const char32_t> text, float x, const std::function<float(std::string_view)>& measure);

}  // namespace ui
