#pragma once
// Text lines, measuring, shortening with an ellipsis, word wrapping and
// wrapped blocks, at the interface font (size 13 unless a size is given, 16
// pixels per block line).
//
// Text is UTF-8; an invalid byte counts as one U+FFFD and a sequence is never
// split. Shortening returns a view: the text itself when it fits (no copy),
// else the shortened text kept in frame scratch, valid until the next
// Context::Begin (ResetFrameScratch). Main thread only.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rl/core/types.h"

namespace ui {

inline constexpr int kTextSize = 13;
inline constexpr float kLineH = 16;

// ---- lines ------------------------------------------------------------------

// The one text primitive: the baked font of (size, bold), the position
// truncated toward zero, spacing 0.
void drawTextAt(int size, bool bold, float x, float y, std::string_view text, rl::Color c);
void TextAt(float x, float y, std::string_view text, rl::Color c);
void TextAtSize(float x, float y, std::string_view text, int size, rl::Color c);
// Left at r.x + pad, centred vertically.
void TextSized(int size, rl::Rectangle r, std::string_view text, rl::Color c);
void Text(rl::Rectangle r, std::string_view text, rl::Color c);
void TextCenteredSized(int size, rl::Rectangle r, std::string_view text, rl::Color c);
void TextCentered(rl::Rectangle r, std::string_view text, rl::Color c);
// Size 13, reading bottom to top, centred in r.
void TextVertical(rl::Rectangle r, std::string_view text, rl::Color c);

// ---- measuring and shortening -------------------------------------------------

// The regular face's width of the text at a size. With the embedded font:
// the code points of the widest line (lines split at line feeds) times
// CharWFor(size); with the stand-in font, the window layer's measurement.
float TextWidthAt(int size, std::string_view text);
float TextWidth(std::string_view text);

// "..." and the end of the text, dropping code points from the front.
std::string_view Ellipsize(std::string_view text, float maxW);
// The longest prefix that fits with "..." after it.
std::string_view EllipsizeTail(std::string_view text, float maxW);
std::string_view EllipsizeTailAt(int size, std::string_view text, float maxW);

// Keeps a copy of a + b + c in frame scratch and returns it.
std::string_view KeepFrameText(std::string_view a, std::string_view b = {}, std::string_view c = {});
// Forgets every frame text (called by Context::Begin).
void ResetFrameScratch();

// ---- wrapping and blocks --------------------------------------------------------

// Word wrap at size 13: words split at white space runs, over-long words
// broken, lines filled greedily. An empty or all-space text has no lines.
std::vector<std::string> WrapText(std::string_view text, float maxW);
// Splits every word wider than maxW into pieces of as many code points as
// fit (at least one each).
std::vector<std::string> breakLongWords(std::span<const std::string> words, float maxW);
// WrapText into storage reused from call to call: the views are valid until
// the next wrapLines call.
std::span<const std::string_view> wrapLines(std::string_view text, float maxW);

int BlockLines(std::string_view text, float w);  // at least 1
float BlockH(std::string_view text, float w);     // BlockLines * 16
float BlockInkH(std::string_view text, float w);  // BlockH - 3
// Wrapped text from the top-left of r; lines that would overflow the bottom
// by more than one pixel are left out.
void Block(rl::Rectangle r, std::string_view text, rl::Color c);
void BlockIn(rl::Rectangle r, std::string_view text, rl::Color c, bool centre, bool middle);
void drawBlock(rl::Rectangle r, std::string_view text, rl::Color c, float startY, bool centre);
// The text width left beside a mark: max(7, w - 7 - 14).
inline float markTextW(float w) { return w - 21 > 7 ? w - 21 : 7; }
// The text wrapped to markTextW(r.width), every line centred, the icon
// (icons.h) as a 14-pixel mark 7 pixels after the last line; the last line
// and its mark are centred as one.
void BlockWithMark(rl::Rectangle r, std::string_view text, rl::Color c, int icon);
inline float BlockWithMarkH(std::string_view text, float w) { return BlockH(text, markTextW(w)); }

}  // namespace ui
