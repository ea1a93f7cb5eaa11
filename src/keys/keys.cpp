/*
 * Parses and prints chords and mouse binds, and finds bindings that would fire together. Text is
 * split on "+", and each trimmed part is matched case-insensitively against name tables whose
 * indexes are the codes. Clash combines context, allowed-sharing and chord-overlap checks, and
 * both FiredWith and Conflicts run it over the map's bindings.
 */
#include "keys/keys.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "base/sprintf.h"
#include "i18n/i18n.h"

namespace keys {
namespace {

// Canonical key names by code; index 0 is no key.
constexpr std::string_view kKeyNames[KeyCount + 1] = {
    "",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Left", "Right", "Up", "Down",
    "Enter", "KpEnter", "Escape", "Space", "Tab", "Backspace", "Delete", "Insert",
    "Home", "End", "PageUp", "PageDown",
    "[", "]", "-", "=", ",", ".", "/", "\\", ";", "'", "`",
};

// Indexed in step with kModOrder, so entry i names bit 1 << i.
constexpr std::string_view kModNames[4] = {"Ctrl", "Shift", "Alt", "Super"};

struct ModWord {
  std::string_view word;
  uint8_t bit;
};
// Several words map to one bit, so "Ctrl+Control" is caught as a duplicate by bit, not by word.
constexpr ModWord kModWords[] = {
    {"ctrl", 1}, {"control", 1}, {"shift", 2}, {"alt", 4},     {"option", 4}, {"opt", 4},
    {"super", 8}, {"cmd", 8},    {"command", 8}, {"meta", 8}, {"win", 8},
};

constexpr std::string_view kButtonNames[4] = {"", "LMB", "RMB", "MMB"};

constexpr std::string_view kContextNames[10] = {
    "global", "canvas2d", "outliner", "view3d", "deck", "bones", "imageEditor", "floating", "modal", "commandPalette",
};

// Headings of the contexts in key lists; empty where the name is shown.
constexpr std::string_view kContextHeadings[10] = {
    i18n::Mark("EVERYWHERE"),
    i18n::Mark("ON THE 2D CANVAS"),
    i18n::Mark("IN THE LAYER LIST"),
    "",
    "",
    i18n::Mark("IN THE BONES PANE"),
    i18n::Mark("IMAGE EDITOR"),
    i18n::Mark("WHILE A PASTE IS IN FLIGHT"),
    i18n::Mark("IN A PANEL"),
    i18n::Mark("IN THE COMMAND PALETTE"),
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// ASCII-only case folding; bytes outside A to Z compare as they are.
bool EqualFold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The parts of text between "+" signs, each trimmed.
std::vector<std::string_view> SplitPlus(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t p = text.find('+', start);
    // Empty parts are kept, so "Ctrl+" yields "Ctrl" and an empty last part that no key name
    // matches, while "Ctrl+," yields "Ctrl" and ",".
    parts.push_back(Trim(text.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start)));
    if (p == std::string_view::npos) break;
    start = p + 1;
  }
  return parts;
}

uint8_t ModBit(std::string_view word) {
  for (const auto& m : kModWords) {
    if (EqualFold(m.word, word)) return m.bit;
  }
  return 0;
}

Key KeyByName(std::string_view name) {
  for (int32_t k = 1; k <= KeyCount; k++) {
    if (EqualFold(kKeyNames[k], name)) return k;
  }
  return KeyNone;
}

Button ButtonByName(std::string_view name) {
  for (int32_t b = 1; b <= 3; b++) {
    if (EqualFold(kButtonNames[b], name)) return b;
  }
  return ButtonNone;
}

// Contexts that bindings of the global context live with.
bool LivesWithGlobal(Context c) {
  return c.v == CtxCanvas2D || c.v == CtxOutliner || c.v == CtxBones || c.v == CtxFloating;
}

// Whether two bindings may share a chord: "select.clear" in the global
// context with anything of the floating context.
bool MayShare(std::string_view a, const Binding& ba, std::string_view b, const Binding& bb) {
  // The check is one-sided, so it is run with the pair in both orders.
  auto shares = [](std::string_view action, const Binding& x, const Binding& y) {
    return x.Ctx.v == CtxGlobal && action == "select.clear" && y.Ctx.v == CtxFloating;
  };
  return shares(a, ba, bb) || shares(b, bb, ba);
}

// Whether one key press can match both bindings.
bool Overlap(const Binding& a, const Binding& b) {
  if (a.Chord.Key.v == 0 || a.Chord.Key.v != b.Chord.Key.v) return false;
  // Each binding's required modifiers must fit within the other's required plus optional ones. For
  // float.left (Left, optional Shift) against a Shift+Left binding, 0 fits within 2 and 2 fits
  // within 2, so both match a Shift+Left press.
  return (b.Chord.Mods | b.Optional).Has(a.Chord.Mods) && (a.Chord.Mods | a.Optional).Has(b.Chord.Mods);
}

bool Clash(std::string_view a, const Binding& ba, std::string_view b, const Binding& bb) {
  // All three must hold: contexts that can be live at once, no allowed sharing, and overlapping
  // chords.
  return LiveTogether(ba.Ctx, bb.Ctx) && !MayShare(a, ba, b, bb) && Overlap(ba, bb);
}

}  // namespace

std::string_view Key::Name() const { return v >= 1 && v <= KeyCount ? kKeyNames[v] : std::string_view(); }

// Each set bit adds its name and a "+", so 3 gives "Ctrl+Shift+" and 0 gives the empty string.
std::string Mods::String() const {
  std::string out;
  for (int i = 0; i < 4; i++) {
    if (Has(kModOrder[i])) {
      out += kModNames[i];
      out += '+';
    }
  }
  return out;
}

std::string Chord::String() const {
  // A none chord prints empty even if it carries modifiers.
  if (None()) return "";
  return Mods.String() + std::string(Key.Name());
}

base::Result<Chord> Parse(std::string_view text) {
  text = Trim(text);
  // Empty or all-space text is the none chord, not an error.
  if (text.empty()) return Chord{};
  const auto parts = SplitPlus(text);
  Chord c;
  // Every part but the last must be a modifier; i + 1 < size stays correct because SplitPlus never
  // returns an empty list.
  for (size_t i = 0; i + 1 < parts.size(); i++) {
    const uint8_t bit = ModBit(parts[i]);
    if (bit == 0) return base::Fail(base::Errorf("keys: %q is not a modifier in %q", parts[i], text));
    if (c.Mods.Has(bit)) return base::Fail(base::Errorf("keys: %q names %q twice", text, parts[i]));
    c.Mods |= bit;
  }
  // The last part must be a key, so a modifier alone such as "Ctrl" fails here.
  c.Key = KeyByName(parts.back());
  if (c.Key.v == 0) return base::Fail(base::Errorf("keys: %q is not a key in %q", parts.back(), text));
  return c;
}

Chord MustParse(std::string_view text) {
  auto c = Parse(text);
  if (!c) {
    std::fprintf(stderr, "%s\n", c.error().msg.c_str());
    std::abort();
  }
  return *c;
}

std::string_view Context::String() const { return v >= 0 && v <= 9 ? kContextNames[v] : "?"; }

std::string ContextName(Context c) {
  if (c.v < 0 || c.v > 9) return "?";
  // Contexts with an empty heading (view3d, deck) fall back to their untranslated name.
  if (kContextHeadings[c.v].empty()) return std::string(c.String());
  return i18n::T(kContextHeadings[c.v]);
}

std::string_view Button::Name() const { return v >= 1 && v <= 3 ? kButtonNames[v] : std::string_view(); }

std::string MouseBind::String() const {
  if (None()) return "";
  // Modifiers and the key each end in "+", and with no button the last "+" is dropped, so Ctrl
  // alone prints "Ctrl" and Space+LMB prints "Space+LMB".
  std::string out = Mods.String();
  if (Key.v != 0) {
    out += Key.Name();
    out += '+';
  }
  if (Button.v != 0) {
    out += Button.Name();
  } else if (!out.empty()) {
    out.pop_back();  // the "+" after the last part
  }
  return out;
}

base::Result<MouseBind> ParseMouse(std::string_view text) {
  text = Trim(text);
  if (text.empty()) return MouseBind{};
  MouseBind b;
  // Each part is tried as a modifier, then a button, then a key; modifiers may come anywhere.
  for (std::string_view part : SplitPlus(text)) {
    if (const uint8_t bit = ModBit(part)) {
      if (b.Mods.Has(bit)) return base::Fail(base::Errorf("keys: %q names %q twice", text, part));
      b.Mods |= bit;
      continue;
    }
    if (const Button btn = ButtonByName(part); btn.v != 0) {
      if (b.Button.v != 0) return base::Fail(base::Errorf("keys: %q names two buttons", text));
      b.Button = btn;
      continue;
    }
    const Key k = KeyByName(part);
    // A known key that follows the button also lands here, so "LMB+Space" fails with this message.
    if (k.v == 0 || b.Button.v != 0) {
      return base::Fail(base::Errorf("keys: %q is not a button or modifier in %q", part, text));
    }
    if (b.Key.v != 0) return base::Fail(base::Errorf("keys: %q holds two keys", text));
    b.Key = k;
  }
  return b;
}

std::vector<MouseBind> MouseSpec::Binds() const {
  std::vector<MouseBind> out;
  if (!Primary.None()) out.push_back(Primary);
  if (!Alt.None()) out.push_back(Alt);
  return out;
}

std::string MouseSpec::String() const {
  std::string out = Primary.String();
  if (!Alt.None()) out += ", " + Alt.String();
  return out;
}

std::optional<Binding> Map::Binding(std::string_view action) const {
  auto it = bind_.find(action);
  if (it == bind_.end()) return std::nullopt;
  return it->second;
}

MouseSpec Map::Mouse(std::string_view role) const {
  auto it = mouse_.find(role);
  return it == mouse_.end() ? MouseSpec{} : it->second;
}

Map& Map::WithMouse(const MouseSpecs& specs) {
  for (const auto& [role, spec] : specs) mouse_[role] = spec;
  return *this;
}

std::vector<Action> Map::All() const {
  std::vector<Action> out;
  out.reserve(bind_.size());
  for (const auto& [action, b] : bind_) out.push_back(action);
  return out;
}

std::vector<Action> Map::FiredWith(std::string_view action, Chord chord) const {
  std::vector<Action> out;
  auto it = bind_.find(action);
  if (chord.None() || it == bind_.end()) return out;
  // The candidate keeps the action's context, trigger and optional modifiers and only swaps in the
  // new chord.
  keys::Binding candidate = it->second;
  candidate.Chord = chord;
  for (const auto& [other, b] : bind_) {
    // The action never clashes with itself, and unbound actions are skipped.
    if (other == action || b.Chord.None()) continue;
    if (Clash(action, candidate, other, b)) out.push_back(other);
  }
  return out;  // the map is ordered by id
}

Map NewMap(const Bindings& bindings) {
  Map m;
  m.bind_ = bindings;
  // Any platform text but "darwin" leaves the mouse roles as written in the table, keeping Ctrl.
  m.mouse_ = MouseDefaults("");
  return m;
}

bool LiveTogether(Context a, Context b) {
  // Equal contexts always live together, and global pairs only with the contexts LivesWithGlobal
  // lists, whichever side it is on.
  if (a.v == b.v) return true;
  if (a.v == CtxGlobal) return LivesWithGlobal(b);
  if (b.v == CtxGlobal) return LivesWithGlobal(a);
  return false;
}

std::vector<std::pair<Action, Action>> Conflicts(const Map* m) {
  std::vector<std::pair<Action, Action>> out;
  if (!m) return out;
  for (auto a = m->bind_.begin(); a != m->bind_.end(); ++a) {
    if (a->second.Chord.None()) continue;
    // Starting b after a visits each unordered pair once, with the earlier id first.
    for (auto b = std::next(a); b != m->bind_.end(); ++b) {
      if (b->second.Chord.None()) continue;
      if (Clash(a->first, a->second, b->first, b->second)) out.emplace_back(a->first, b->first);
    }
  }
  return out;
}

}  // namespace keys
