#include "ui/section.h"

#include <cmath>
#include <cstring>

#include "base/textcase.h"
#include "base/utf8.h"
#include "theme/theme.h"
#include "ui/draw.h"
#include "ui/scratch.h"

namespace ui {

float CheckboxSlack() { return TextSlack(theme::WidgetH); }

std::string HeadingCase(std::string_view s) {
  return theme::type.SectionCaps ? base::ToUpper(s) : std::string(s);
}

std::string_view HeadingCaseView(std::string_view s) {
  if (!theme::type.SectionCaps) return s;
  // A code point's simple upper-case form takes at most one byte more than
  // it, and an invalid byte becomes the three of U+FFFD: three times the
  // length always fits.
  char* out = static_cast<char*>(FrameAlloc(3 * s.size(), 1));
  size_t n = 0;
  for (size_t i = 0; i < s.size();) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out[n++] = b >= 'a' && b <= 'z' ? char(b - 'a' + 'A') : char(b);
      ++i;
      continue;
    }
    const size_t len = base::DecodeRune(s, i).second;
    // One code point upper-cased: at most four bytes, held without the heap.
    const std::string up = base::ToUpper(s.substr(i, len));
    std::memcpy(out + n, up.data(), up.size());
    n += up.size();
    i += len;
  }
  return {out, n};
}

void Rule(rl::Rectangle r) {
  if (!(r.width > 0)) return;
  Fill({r.x, std::trunc(r.y + r.height / 2), r.width, 1}, theme::Divider);
}

// ---- the stack ------------------------------------------------------------------------

rl::Rectangle Stack::Row(float h) {
  const rl::Rectangle r{rect.x, rect.y, rect.width, h};
  bottom = rect.y + h;
  rect.y += h + gap;
  rect.height -= h + gap;
  return r;
}

void Stack::Skip(float h) {
  rect.y += h;
  rect.height -= h;
}

Stack NewStack(rl::Rectangle r) { return NewStackIn(Inset(r, theme::Pad)); }

Stack NewStackIn(rl::Rectangle r) { return {r, theme::Gap, r.y}; }

}  // namespace ui
