// Bindings shown as key caps and text in the platform's words and the active
// language.
#include "i18n/i18n.h"
#include "keys/keys.h"

namespace keys {
namespace {

// A display legend for a key; translated says whether the text goes through i18n::T.
struct KeyLegend {
  int32_t key;
  std::string_view legend;
  bool translated;
};

// Keys whose caps differ from their canonical names; the arrows are symbols and stay untranslated.
constexpr KeyLegend kLegends[] = {
    {KeyLeft, "←", false},
    {KeyRight, "→", false},
    {KeyUp, "↑", false},
    {KeyDown, "↓", false},
    {KeyEnter, i18n::Mark("Enter"), true},
    {KeyKpEnter, i18n::Mark("Num Enter"), true},
    {KeyEscape, i18n::Mark("Esc"), true},
    {KeySpace, i18n::Mark("Space"), true},
    {KeyTab, i18n::Mark("Tab"), true},
    {KeyBackspace, i18n::Mark("Backspace"), true},
    {KeyDelete, i18n::Mark("Del"), true},
    {KeyInsert, i18n::Mark("Ins"), true},
    {KeyHome, i18n::Mark("Home"), true},
    {KeyEnd, i18n::Mark("End"), true},
    {KeyPageUp, i18n::Mark("PgUp"), true},
    {KeyPageDown, i18n::Mark("PgDn"), true},
};

constexpr std::string_view kUnbound = "—";  // an em dash

// The unbound mark as one plain-text segment, not a cap.
Segs Unbound() { return {Text(kUnbound)}; }

// Adds a cap, with a plain "+" before it unless it is the first segment.
void AddCap(Segs& out, std::string text) {
  if (!out.empty()) out.push_back(Text("+"));
  out.push_back(Seg{std::move(text), true});
}

// Caps follow kModOrder whatever the bit order, so mods 3 gives Ctrl, "+", Shift.
void AddMods(Segs& out, Mods m) {
  for (Mods bit : kModOrder) {
    if (m.Has(bit)) AddCap(out, ModLegend(bit));
  }
}

// Modifiers come first, then the held key, then the button, so Space+LMB becomes Space, "+", LMB
// with the legend texts translated.
Segs MouseSegs(const MouseBind& b) {
  if (b.None()) return Unbound();
  Segs out;
  AddMods(out, b.Mods);
  if (b.Key.v != 0) AddCap(out, Legend(b.Key));
  if (b.Button.v != 0) AddCap(out, ButtonLegend(b.Button));
  return out;
}

}  // namespace

Seg Cap(std::string_view text) { return Seg{std::string(text), true}; }
Seg Text(std::string_view text) { return Seg{std::string(text), false}; }

std::string SegsText(const Segs& segs) {
  std::string out;
  for (const auto& s : segs) out += s.Text;
  return out;
}

// Ctrl+S gives caps Ctrl and S with a text "+" between them; a chord without modifiers is a single
// cap.
Segs Hint(const Map* m, std::string_view action) {
  if (!m) return Unbound();
  const auto b = m->Binding(action);
  if (!b || b->Chord.None()) return Unbound();
  Segs out;
  AddMods(out, b->Chord.Mods);
  AddCap(out, Legend(b->Chord.Key));
  return out;
}

std::string HintText(const Map* m, std::string_view action) { return SegsText(Hint(m, action)); }

// A null map gives the none bind and so the unbound mark, and an unknown role does too, since
// Mouse returns an empty spec.
Segs MouseHint(const Map* m, std::string_view role) {
  return MouseSegs(m ? m->Mouse(role).Primary : MouseBind{});
}

Segs MouseAltHint(const Map* m, std::string_view role) { return MouseSegs(m ? m->Mouse(role).Alt : MouseBind{}); }

// Unlike MouseHint, this returns an empty list rather than the unbound mark, and "Alt+LMB" gives
// just the Alt cap.
Segs MouseModsHint(const Map* m, std::string_view role) {
  Segs out;
  if (!m) return out;
  const MouseBind b = m->Mouse(role).Primary;
  AddMods(out, b.Mods);
  if (b.Key.v != 0) AddCap(out, Legend(b.Key));
  return out;
}

// Keys outside the legend table fall back to Name, which is empty for codes outside 1 to 75.
std::string Legend(Key k) {
  for (const auto& l : kLegends) {
    if (l.key == k.v) return l.translated ? i18n::T(l.legend) : std::string(l.legend);
  }
  return std::string(k.Name());
}

std::string ModLegend(Mods bit) { return ModLegend(bit, kPlatform); }

// Only single bits are named; a combined value such as 3 hits the default and yields an empty
// string.
std::string ModLegend(Mods bit, std::string_view platform) {
  const bool darwin = platform == "darwin";
  switch (bit.v) {
    case 1: return i18n::T("Ctrl");
    case 2: return i18n::T("Shift");
    case 4: return darwin ? i18n::T("Option") : i18n::T("Alt");
    case 8: return darwin ? i18n::T("Cmd") : i18n::T("Super");
    default: return "";
  }
}

std::string ButtonLegend(Button b) {
  switch (b.v) {
    case ButtonLeft: return i18n::T("LMB");
    case ButtonRight: return i18n::T("RMB");
    case ButtonMiddle: return i18n::T("MMB");
    default: return "";
  }
}

}  // namespace keys
