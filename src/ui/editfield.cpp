/*
 * Runs the one-line text editor for whichever field id owns the context's edit, and draws the idle
 * box that starts that edit. On each editing frame, EditFieldOpts refreshes a cache of the text's
 * cumulative widths and UTF-8 bytes. It then applies keys and mouse input to the edit's textBuf,
 * scrolls to keep the caret in view, draws, and only then checks for a commit or a cancel. Hit
 * tests, scrolling, selection and the drawn range all read that one cache, so it must be rebuilt
 * after any text change before they run. The cache is a single namespace-level object, shared by
 * every field and every Context.
 */
#include "ui/editfield.h"

#include <cmath>
#include <string>

#include "base/utf8.h"
#include "theme/theme.h"
#include "ui/buttons.h"
#include "ui/context.h"
#include "ui/framedump.h"
#include "ui/device.h"
#include "ui/draw.h"
#include "ui/keyroles.h"
#include "ui/text.h"

namespace ui {
namespace {

// The live text's prefix widths (n + 1 of them) and its UTF-8 bytes with the
// byte offset of every code point, rebuilt when the text changes; kept from
// frame to frame so that an edit frame allocates nothing once warm.
struct Layout {
  // prefix[i] is the width of the first i code points, so prefix[0] is 0 and back() is the full
  // width; three code points 7 wide each give 0, 7, 14, 21.
  std::vector<float> prefix{0};
  std::string utf8;
  // at[i] is the byte offset in utf8 where code point i starts, and at[n] equals utf8.size(), so
  // code points k0 up to k1 are the bytes from at[k0] to at[k1].
  std::vector<size_t> at{0};
  std::vector<char32_t> src;  // the text the rest was built from
  int size = 0;               // and its text size
};
// A field reads this only while it owns the edit, and Rebuild compares against src and size, so a
// change of text, field or size rebuilds it.
Layout lay;

// Rebuilds the kept widths when the text or its size changed (a frame that
// only moves the caret compares, it does not measure).
void Rebuild(const textBuf& t, const FieldOpts& o) {
  // Comparing against the stored copy is the whole change check.
  if (lay.size == o.size() && lay.src == t.buf) return;
  lay.src = t.buf;
  lay.size = o.size();
  const auto measure = o.measure();
  // Resizing to one entry keeps the leading 0 and the vectors' capacity, so a rebuild no longer
  // than before reuses the allocations.
  lay.prefix.resize(1);
  lay.at.resize(1);
  lay.utf8.clear();
  float w = 0;
  // A run's width is the sum of its single code points' widths, the same sum indexAtSum computes
  // for an idle field.
  for (char32_t c : t.buf) {
    base::AppendUTF8(lay.utf8, c);
    w += runeWidth(measure, c);
    lay.prefix.push_back(w);
    lay.at.push_back(lay.utf8.size());
  }
}

// Maps a lowercase letter by its offset from KeyA, relying on consecutive letter keys; Letter('c')
// is KeyA + 2.
constexpr keys::Key Letter(char c) { return keys::Key(keys::KeyA + (c - 'a')); }

// Clamped into 0..n, so an index outside the cache reads the nearest end's width instead of going
// out of range.
float PrefixW(int i) { return lay.prefix[size_t(std::clamp(i, 0, int(lay.prefix.size()) - 1))]; }
float FullW() { return lay.prefix.back(); }

// The index whose prefix is nearest x (later on a tie), by binary search
// over the kept prefix widths.
int NearestIndex(float x) {
  const auto& p = lay.prefix;
  // The first prefix not below x; a negative x gives 0 and stays there.
  const auto it = std::lower_bound(p.begin(), p.end(), x);
  int k = int(it - p.begin());
  // An x past the whole width lands after the last code point.
  if (k >= int(p.size())) return int(p.size()) - 1;
  // Steps back only when the earlier edge is strictly closer: with prefixes 0, 7, 14 and x 9.8,
  // lower_bound gives 2, and 2.8 < 4.2 picks 1.
  if (k > 0 && x - p[size_t(k - 1)] < p[size_t(k)] - x) --k;
  // Later index on a tie among equal widths (zero-width code points).
  while (k + 1 < int(p.size()) && p[size_t(k + 1)] == p[size_t(k)]) ++k;
  return k;
}

}  // namespace

std::function<float(std::string_view)> FieldOpts::measure() const {
  // The size is captured by value, so the returned function does not need the FieldOpts to stay
  // alive.
  return [size = size()](std::string_view s) { return TextWidthAt(size, s); };
}

float textOrigin(float x) { return x + 2 + theme::Pad; }

std::vector<char32_t> printableRunes(std::string_view s) {
  std::vector<char32_t> out;
  for (char32_t c : base::DecodeUTF8(s)) {
    // Tab, newline, carriage return and DEL are dropped, so pasted "a\tb\nc" becomes "abc".
    if (c >= 32 && c != 127) out.push_back(c);
  }
  return out;
}

float runeWidth(const std::function<float(std::string_view)>& measure, char32_t c) {
  std::string one;
  base::AppendUTF8(one, c);  // at most 4 bytes: kept in the small buffer
  return measure(one);
}

int indexAtSum(std::span<const char32_t> text, float x, const std::function<float(std::string_view)>& measure) {
  int best = 0;
  // Index 0 is the starting candidate, at distance |x|.
  float w = 0, bestD = std::fabs(x);
  for (size_t k = 0; k < text.size(); ++k) {
    w += runeWidth(measure, text[k]);
    const float d = std::fabs(w - x);
    // Only a strictly worse edge stops the scan, so an equal distance moves to the later index;
    // with widths 7 and x 21 the best goes 1, 2, 3, and the edge at 28 ends it at 3.
    if (d > bestD) break;
    best = int(k + 1);
    bestD = d;
  }
  return best;
}

char32_t editState::caretUnder(std::string_view placeholder) const {
  // Inside the text, the block covers the caret's own code point.
  if (text.caret < text.length()) return text.buf[size_t(text.caret)];
  // At the end of a non-empty text, or on an empty one without a placeholder, the block sits over
  // a space so it still has a width.
  if (text.length() > 0 || placeholder.empty()) return U' ';
  // On an empty text the block covers the placeholder's first code point, drawn at the same
  // origin.
  return base::DecodeRune(placeholder, 0).first;
}

std::string Context::EditValue(std::string_view id, std::string_view fallback) const {
  return Editing(id) ? edit_.text.String() : std::string(fallback);
}

float Context::editOrigin(rl::Rectangle r, const FieldOpts& o) {
  const float left = textOrigin(r.x);
  // Right alignment holds only while the start it computes, the text's end Pad/2 from the box's
  // right, lies right of the normal start; otherwise the scrolled left start is used.
  if (o.Align == 1) {
    const float right = r.x + r.width - FullW() - theme::Pad / 2;
    if (right > left) return right;
  }
  return left - edit_.scroll;
}

void Context::editKeys(const FieldOpts& o) {
  textBuf& t = edit_.text;
  // Modifiers are read once, so every key in the frame sees the same state.
  const bool shift = shiftDown(), clip = clipModDown(), word = wordModDown(), line = lineModDown();
  // changed asks for a Rebuild; either flag restarts the blink, and a copy sets neither, so it
  // leaves the blink alone.
  bool changed = false, acted = false;
  const std::vector<char32_t> typed = takeChars();
  for (char32_t c : typed) {
    // While the clipboard modifier is down every typed character is dropped, so a shortcut's
    // letter is not inserted too.
    if (c < 32 || c == 127 || clip) continue;
    t.insert(std::span<const char32_t>(&c, 1));
    changed = true;
  }
  if (clip) {
    if (KeyPressed(Letter('a'))) {
      t.selectAll();
      acted = true;
    } else if (KeyPressed(Letter('c'))) {
      if (t.hasSel()) SetClipboard(t.selText());
    } else if (KeyPressed(Letter('x'))) {
      if (t.hasSel()) {
        SetClipboard(t.selText());
        // A cut counts as a change only when deleteSel reports one.
        changed = t.deleteSel();
      }
    } else if (KeyPressed(Letter('v'))) {
      // A paste goes through printableRunes, so tabs and newlines never enter the line; an empty
      // or all-control clipboard does nothing.
      const std::vector<char32_t> runes = printableRunes(platform.GetClipboardText());
      if (!runes.empty()) {
        t.insert(runes);
        changed = true;
      }
    }
  }
  // Left and Right are exclusive within a frame, the line modifier wins over the word modifier,
  // and shift extends from the anchor in each case.
  if (KeyRepeated(keys::KeyLeft)) {
    if (line) {
      t.home(shift);
    } else if (word) {
      t.wordLeft(shift);
    } else {
      t.moveBy(-1, shift);
    }
    acted = true;
  } else if (KeyRepeated(keys::KeyRight)) {
    if (line) {
      t.end(shift);
    } else if (word) {
      t.wordRight(shift);
    } else {
      t.moveBy(1, shift);
    }
    acted = true;
  }
  if (KeyRepeated(keys::KeyHome)) {
    t.home(shift);
    acted = true;
  }
  if (KeyRepeated(keys::KeyEnd)) {
    t.end(shift);
    acted = true;
  }
  if (KeyRepeated(keys::KeyBackspace)) {
    word ? t.deleteWordLeft() : t.backspace();
    // These count as a change even when nothing was removed; Rebuild then finds the text equal and
    // returns early.
    acted = changed = true;
  }
  if (KeyRepeated(keys::KeyDelete)) {
    word ? t.deleteWordRight() : t.del();
    acted = changed = true;
  }
  // Rebuilding here, before editMouse and drawing, keeps the widths in step with this frame's
  // edits.
  if (changed) Rebuild(t, o);
  if (changed || acted) edit_.blink = now();
}

void Context::editMouse(std::string_view id, rl::Rectangle r, float origin) {
  textBuf& t = edit_.text;
  if (MousePressed(1) && hover(id, r)) {
    const int at = NearestIndex(Mouse.x - origin);
    // One click places the caret (shift extends) and starts a drag that grabs the mouse; a second
    // in the streak selects the word at the index and a third selects all, without a drag.
    switch (clickStreak(id)) {
      case 2: t.selectWordAt(at); break;
      case 3: t.selectAll(); break;
      default:
        t.setCaret(at, shiftDown());
        edit_.dragging = true;
        GrabMouse(id);
        break;
    }
    edit_.blink = now();
  }
  if (edit_.dragging) {
    if (MouseDown(1)) {
      // While the button is held the caret follows the pointer and the anchor stays put; a pointer
      // past either end clamps to 0 or the length.
      t.setCaret(NearestIndex(Mouse.x - origin), true);
    } else {
      edit_.dragging = false;
      if (Grabbed(id)) ReleaseMouse();
    }
  }
}

void Context::trackCaret(rl::Rectangle inner, const FieldOpts&) {
  // If the view (inner width less 1.5 Pad) is not positive, or the text fits, the scroll is 0.
  const float view = inner.width - 1.5f * theme::Pad;
  const float full = FullW();
  if (!(view > 0) || full <= view) {
    edit_.scroll = 0;
    return;
  }
  const float cx = PrefixW(edit_.text.caret);
  // Scrolls only as far as needed to put the caret's x in view, then clamps so the view never runs
  // past the text's end; 60 code points 7 wide with a 150 view and the caret at the end give
  // scroll 270.
  if (cx - edit_.scroll < 0) {
    edit_.scroll = cx;
  } else if (cx - edit_.scroll > view) {
    edit_.scroll = cx - view;
  }
  edit_.scroll = std::max(0.0f, std::min(edit_.scroll, full - view));
}

void Context::drawCaret(rl::Rectangle inner, float cx, float ty, const FieldOpts& o) {
  if (o.Caret != 1) {
    // The bar is one pixel wide at a whole-pixel x, inset 2 at top and bottom, and is skipped on
    // fields 4 or less tall.
    if (inner.height > 4) Fill({std::trunc(cx), inner.y + 2, 1, inner.height - 4}, theme::Accent);
    return;
  }
  if (!(inner.height > 2)) return;
  std::string ch;
  base::AppendUTF8(ch, edit_.caretUnder(o.Placeholder));
  // An accent box as wide as the code point under the caret, with that code point redrawn on top
  // in the pressed field's background, so it reads inverted.
  Fill({cx, inner.y + 1, TextWidthAt(o.size(), ch), inner.height - 2}, theme::Accent);
  drawTextAt(o.size(), o.Bold, cx, ty, ch, theme::FieldControl(theme::State::On).Bg);
}

void Context::drawEditField(rl::Rectangle r, rl::Rectangle inner, float origin, const FieldOpts& o) {
  if (!(r.width > 0 && r.height > 0)) return;
  Field(r, SurfaceInput, true, false);
  if (!(inner.width > 0 && inner.height > 0)) return;
  // Centres a line whose height is taken as the text size.
  const float ty = inner.y + (inner.height - float(o.size())) / 2;
  const textBuf& t = edit_.text;
  Clip(inner, [&] {
    if (t.hasSel()) {
      const auto [lo, hi] = t.selRange();
      // The selection spans the prefix widths of its ends from origin, so it scrolls with the
      // text.
      const float x0 = origin + PrefixW(lo);
      Fill({x0, inner.y + 1, PrefixW(hi) - PrefixW(lo), inner.height - 2}, theme::TextSelection());
    }
    if (t.length() == 0 && !o.Placeholder.empty()) drawTextAt(o.size(), o.Bold, origin, ty, o.Placeholder, theme::Dim);
    // Only the code points that can show are drawn: a long text costs a
    // search, not a glyph per character.
    const int k0 = std::max(0, NearestIndex(inner.x - origin) - 1);
    // Widened by one on each side; k1 is capped at the length because at has only n + 1 entries.
    int k1 = NearestIndex(inner.x + inner.width - origin) + 1;
    k1 = std::min(k1, t.length());
    if (k1 > k0) {
      // The visible code points are a slice of the cached UTF-8, cut at the offsets in at.
      const std::string_view s(lay.utf8.data() + lay.at[size_t(k0)], lay.at[size_t(k1)] - lay.at[size_t(k0)]);
      drawTextAt(o.size(), o.Bold, origin + PrefixW(k0), ty, s, theme::Fg);
    }
    // The caret is drawn only on even blink phases.
    if (CaretPhase() % 2 == 0) drawCaret(inner, origin + PrefixW(t.caret), ty, o);
  });
}

int Context::editEnd(std::string_view id, rl::Rectangle r, const FieldOpts& o) {
  // With KeepOpen no key or press ends the edit; the caller does.
  if (o.KeepOpen) return 0;
  // Enter is checked first, so it wins over an Escape in the same frame.
  if (KeyPressed(keys::KeyEnter) || KeyPressed(keys::KeyKpEnter)) return 1;
  if (KeyPressed(keys::KeyEscape)) return -1;
  // A press outside commits unless this field holds the mouse grab, so a drag that left the field
  // does not end the edit.
  if (MousePressed(1) && !Inside(Mouse, r) && !Grabbed(id)) return 2;
  return 0;
}

std::pair<std::string, int> Context::EditFieldOpts(std::string_view id, rl::Rectangle r, const FieldOpts& o) {
  if (!Editing(id)) return {{}, 0};
  const rl::Rectangle inner = FieldInner(r);
  // Text set by StartEdit or a new size since the last frame must be in the cache before anything
  // reads widths.
  Rebuild(edit_.text, o);
  float origin = editOrigin(r, o);
  editKeys(o);
  editMouse(id, r, origin);
  trackCaret(inner, o);
  // Keys can change the width of right-aligned text and trackCaret the scroll, so drawing uses a
  // fresh origin while the mouse used the one drawn last frame.
  origin = editOrigin(r, o);
  NoteControl(*this, Drawn::Field, id, r, false, false);
  if (FrameDump* d = Dumping()) {
    d->ValueText(edit_.text.String());
    d->Editing();
  }
  // The field is drawn before editEnd, so a committing or cancelling frame still shows it.
  drawEditField(r, inner, origin, o);
  const int out = editEnd(id, r, o);
  // While editing, the cached UTF-8 is the current text.
  if (out == 0) return {lay.utf8, 0};
  if (out < 0) {
    StopEdit();
    return {{}, 0};
  }
  // The text is taken before StopEdit ends the edit.
  std::string text = edit_.text.String();
  StopEdit();
  return {std::move(text), out};
}

std::pair<std::string, bool> Context::EditField(std::string_view id, rl::Rectangle r) {
  auto [s, out] = EditFieldOpts(id, r, {});
  // true only on a commit by Enter or an outside press; a cancel already came back as 0.
  return {std::move(s), out != 0};
}

std::pair<std::string, int> Context::TextInputOpts(std::string_view id, rl::Rectangle r, std::string_view text,
                                                   std::string_view placeholder, const FieldOpts& o) {
  // Once editing has begun, the same call runs the live editor.
  if (Editing(id)) return EditFieldOpts(id, r, o);
  const DumpAs dumpAs(Drawn::Field);
  const ctlResult in = ctlInput(id, r, {}, false);
  if (FrameDump* d = Dumping()) d->ValueText(text);
  const rl::Rectangle inner = FieldInner(r);
  const bool area = r.width > 0 && r.height > 0;
  // The idle box is highlighted while hovered or held.
  if (area) Field(r, SurfaceInput, in.state == theme::State::Hover || in.state == theme::State::Held, false);
  if (area && inner.width > 0 && inner.height > 0) {
    const bool empty = text.empty();
    Clip(inner, [&] {
      drawTextAt(o.size(), o.Bold, inner.x + theme::Pad, inner.y + (inner.height - float(o.size())) / 2,
                 empty ? placeholder : text, empty ? theme::Dim : theme::Fg);
    });
  }
  if (in.clicked) {
    StartEdit(id, text);
    // The cache does not hold this text yet, so the index comes from summing widths directly. The
    // caret is placed with no selection, and the live editor runs from the next frame.
    const int at = indexAtSum(edit_.text.buf, Mouse.x - textOrigin(r.x), o.measure());
    edit_.text.setCaret(at, false);
  }
  return {{}, 0};
}

std::pair<std::string, bool> Context::TextInput(std::string_view id, rl::Rectangle r, std::string_view text,
                                                std::string_view placeholder) {
  auto [s, out] = TextInputOpts(id, r, text, placeholder, {});
  return {std::move(s), out != 0};
}

}  // namespace ui
