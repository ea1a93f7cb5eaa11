#pragma once
// The vocabulary of keyboard and mouse bindings: key codes and names,
// modifier sets, chords and their text form, binding contexts, bindings of
// actions to chords, mouse binds of roles, and keys::Map, the effective
// bindings of a run. Also the built-in defaults, key hints for display and
// conflict detection.
//
// Key, Mods, Context and Button are thin wrappers of an integer with the
// methods of their kind (k.Name(), m.Has(ModCtrl)); they convert to and from
// their integer implicitly, like a named integer type.
//
// A map that does not exist is a null `const Map*` for the free functions
// that accept one (Hint, Conflicts, ...). Main thread only.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/error.h"

namespace keys {

// ---------------------------------------------------------------------------
// Keys

// A key code: 0 is no key, 1 to 75 are the named keys below.
struct Key {
  int32_t v = 0;
  constexpr Key() = default;
  constexpr Key(int32_t code) : v(code) {}
  constexpr operator int32_t() const { return v; }
  // The canonical name ("A", "F1", "KpEnter", "\\"); empty outside 1 to 75.
  std::string_view Name() const;
};

enum : int32_t {
  KeyNone = 0,
  KeyA = 1,  // KeyA + i is the i-th letter, up to KeyZ
  KeyZ = 26,
  Key0 = 27,  // Key0 + i is the digit i, up to Key9
  Key9 = 36,
  KeyF1 = 37,  // KeyF1 + i is F(i+1), up to KeyF12
  KeyF12 = 48,
  KeyLeft = 49,
  KeyRight,
  KeyUp,
  KeyDown,
  KeyEnter = 53,
  KeyKpEnter,
  KeyEscape,
  KeySpace,
  KeyTab,
  KeyBackspace,
  KeyDelete,
  KeyInsert,
  KeyHome,
  KeyEnd,
  KeyPageUp,
  KeyPageDown,
  KeyLeftBracket = 65,  // [
  KeyRightBracket,      // ]
  KeyMinus,             // -
  KeyEqual,             // =
  KeyComma,             // ,
  KeyPeriod,            // .
  KeySlash,             // /
  KeyBackslash,         // backslash
  KeySemicolon,         // ;
  KeyApostrophe,        // '
  KeyGrave,             // `
  KeyCount = 75,        // the highest valid code
};

// ---------------------------------------------------------------------------
// Modifiers

// A set of modifier bits: Ctrl 1, Shift 2, Alt 4, Super 8.
struct Mods {
  uint8_t v = 0;
  constexpr Mods() = default;
  constexpr Mods(uint8_t bits) : v(bits) {}
  constexpr operator uint8_t() const { return v; }
  // Whether every bit of bits is set.
  constexpr bool Has(Mods bits) const { return (v & bits.v) == bits.v; }
  // The modifier part of a chord: each name followed by "+" ("Ctrl+Shift+").
  std::string String() const;
  constexpr Mods& operator|=(Mods o) {
    v = uint8_t(v | o.v);
    return *this;
  }
  constexpr Mods& operator&=(Mods o) {
    v = uint8_t(v & o.v);
    return *this;
  }
};
constexpr Mods operator|(Mods a, Mods b) { return Mods(uint8_t(a.v | b.v)); }
constexpr Mods operator&(Mods a, Mods b) { return Mods(uint8_t(a.v & b.v)); }
constexpr Mods operator~(Mods a) { return Mods(uint8_t(~a.v)); }

inline constexpr Mods ModCtrl{1};
inline constexpr Mods ModShift{2};
inline constexpr Mods ModAlt{4};
inline constexpr Mods ModSuper{8};
// The modifiers in their canonical order.
inline constexpr Mods kModOrder[4] = {ModCtrl, ModShift, ModAlt, ModSuper};

// ---------------------------------------------------------------------------
// Chords

// A key with modifiers. A chord whose key is 0 is none: the action is
// unbound, whatever the modifiers.
struct Chord {
  keys::Key Key;
  keys::Mods Mods;

  bool None() const { return Key.v == 0; }
  // "Ctrl+Shift+Z", "Delete", "Ctrl+,"; the none chord is "".
  std::string String() const;
  bool operator==(const Chord& o) const { return Key.v == o.Key.v && Mods.v == o.Mods.v; }
};

// Reads a chord: modifier words (ctrl/control, shift, alt/option/opt,
// super/cmd/command/meta/win) joined by "+" to a key name, all
// case-insensitive. The empty text is the none chord. Errors:
//   keys: "Hyper" is not a modifier in "Hyper+S"
//   keys: "Foo" is not a key in "Ctrl+Foo"
//   keys: "Ctrl+Control+S" names "Control" twice
base::Result<Chord> Parse(std::string_view text);

// Parse for the built-in tables: a failure is a fault of the program and
// aborts.
Chord MustParse(std::string_view text);

// ---------------------------------------------------------------------------
// Contexts and bindings

// Where a binding applies.
struct Context {
  int32_t v = 0;
  constexpr Context() = default;
  constexpr Context(int32_t c) : v(c) {}
  constexpr operator int32_t() const { return v; }
  // "global", "canvas2d", ...; "?" for an unknown value.
  std::string_view String() const;
};

enum : int32_t {
  CtxGlobal = 0,
  CtxCanvas2D = 1,
  CtxOutliner = 2,
  CtxView3D = 3,
  CtxDeck = 4,
  CtxBones = 5,
  CtxImageEditor = 6,
  CtxFloating = 7,
  CtxModal = 8,
  CtxCommandPalette = 9,
};

// The heading of a context in key lists, translated ("EVERYWHERE"); the
// name for contexts without a heading.
std::string ContextName(Context c);

// Which key events fire a binding: 0 the press only, 1 also every repeat.
using Trigger = int32_t;
inline constexpr Trigger TriggerPress = 0;
inline constexpr Trigger TriggerRepeat = 1;

// The id of a bindable action ("app.save", "tool.brushBigger").
using Action = std::string;

struct Binding {
  keys::Chord Chord;
  keys::Context Ctx;
  keys::Trigger Trigger = TriggerPress;
  keys::Mods Optional;  // modifiers that may also be held

  // Whether the held modifiers, without the optional ones, are exactly the
  // chord's.
  bool Matches(keys::Mods held) const { return (held & ~Optional).v == Chord.Mods.v; }
  bool operator==(const Binding& o) const {
    return Chord == o.Chord && Ctx.v == o.Ctx.v && Trigger == o.Trigger && Optional.v == o.Optional.v;
  }
};

// ---------------------------------------------------------------------------
// Mouse

// A mouse button: 0 none, 1 left, 2 right, 3 middle.
struct Button {
  int32_t v = 0;
  constexpr Button() = default;
  constexpr Button(int32_t b) : v(b) {}
  constexpr operator int32_t() const { return v; }
  // "LMB", "RMB", "MMB"; empty for any other value.
  std::string_view Name() const;
};

enum : int32_t { ButtonNone = 0, ButtonLeft = 1, ButtonRight = 2, ButtonMiddle = 3 };

// A mouse bind: a button, modifiers and a key held (any may be absent; a
// modifier alone means the role applies while it is held).
struct MouseBind {
  keys::Button Button;
  keys::Mods Mods;
  keys::Key Key;

  bool None() const { return Button.v == 0 && Mods.v == 0 && Key.v == 0; }
  // "Alt+LMB", "Space+LMB", "Ctrl"; none is "".
  std::string String() const;
  bool operator==(const MouseBind& o) const {
    return Button.v == o.Button.v && Mods.v == o.Mods.v && Key.v == o.Key.v;
  }
};

// Reads a mouse bind: modifier words anywhere, a held key before the button,
// at most one button (lmb, rmb, mmb), case-insensitive. The empty text is the
// none bind. Errors:
//   keys: "Ctrl+Ctrl" names "Ctrl" twice
//   keys: "LMB+RMB" names two buttons
//   keys: "Space+Tab+LMB" holds two keys
//   keys: "Space" is not a button or modifier in "LMB+Space"
base::Result<MouseBind> ParseMouse(std::string_view text);

// The id of a mouse role ("mouse.orbit3d").
using MouseRole = std::string;

struct MouseSpec {
  MouseBind Primary;
  MouseBind Alt;  // another way to trigger the role; often none

  // The binds that are not none, Primary first.
  std::vector<MouseBind> Binds() const;
  // The primary bind, then ", " and the alternative when it is not none.
  std::string String() const;
  bool operator==(const MouseSpec& o) const { return Primary == o.Primary && Alt == o.Alt; }
};

using Bindings = std::map<Action, Binding, std::less<>>;
using MouseSpecs = std::map<MouseRole, MouseSpec, std::less<>>;

// ---------------------------------------------------------------------------
// The key map

// The effective bindings of a run; replaced as a whole when bindings change
// and read-only in between.
class Map {
 public:
  Map() = default;

  // The action's binding, or nothing when the map does not hold it.
  std::optional<keys::Binding> Binding(std::string_view action) const;
  // The role's spec, or an empty spec.
  MouseSpec Mouse(std::string_view role) const;
  // Sets each given role's spec, leaving the other roles as they are.
  Map& WithMouse(const MouseSpecs& specs);
  // Every action id, sorted ascending by byte order.
  std::vector<Action> All() const;
  // The other actions that would fire together with action if it were bound
  // to chord (its context, trigger and optional modifiers kept), sorted by id.
  std::vector<Action> FiredWith(std::string_view action, Chord chord) const;

 private:
  friend Map NewMap(const Bindings& bindings);
  friend std::vector<std::pair<Action, Action>> Conflicts(const Map* m);
  Bindings bind_;
  MouseSpecs mouse_;
};

// A map holding a copy of bindings and the default mouse roles.
Map NewMap(const Bindings& bindings);

// Every pair of actions that would fire together on one key press, each pair
// ordered by id, pairs ordered by the first id, then the second.
std::vector<std::pair<Action, Action>> Conflicts(const Map* m);

// Whether bindings in contexts a and b can fire on the same key press.
bool LiveTogether(Context a, Context b);

// ---------------------------------------------------------------------------
// Defaults

// The platform every call below assumes unless given another.
inline constexpr std::string_view kPlatform = "linux";

// A fresh copy of the 63 default key bindings. For "darwin" every chord that
// holds Ctrl holds Super instead.
Bindings Defaults(std::string_view platform);

// A fresh copy of the 10 default mouse roles; for "darwin" Ctrl becomes
// Super in both binds.
MouseSpecs MouseDefaults(std::string_view platform);

// The translated description of an action ("Save the project"), or the id.
std::string Name(std::string_view action);

// The translated description of a mouse role, or the id.
std::string RoleName(std::string_view role);

// ---------------------------------------------------------------------------
// Hints: bindings as display segments

// One display segment: drawn as a key cap when Cap is set, else as text.
struct Seg {
  std::string Text;
  bool Cap = false;
  bool operator==(const Seg& o) const { return Cap == o.Cap && Text == o.Text; }
};
using Segs = std::vector<Seg>;

Seg Cap(std::string_view text);
Seg Text(std::string_view text);

// One list holding the given segments and segment lists in order.
template <class... L>
Segs Join(const L&... parts) {
  Segs out;
  (
      [&] {
        if constexpr (std::is_same_v<L, Seg>) {
          out.push_back(parts);
        } else {
          out.insert(out.end(), parts.begin(), parts.end());
        }
      }(),
      ...);
  return out;
}

// The texts of all segments, concatenated.
std::string SegsText(const Segs& segs);

// The action's chord as caps joined by "+" ("Ctrl" "+" "S"); the unbound mark
// "—" when the map is null, lacks the action or the chord is none.
Segs Hint(const Map* m, std::string_view action);
// SegsText(Hint(m, action)).
std::string HintText(const Map* m, std::string_view action);
// The role's primary or alternative bind as segments (the unbound mark for
// none).
Segs MouseHint(const Map* m, std::string_view role);
Segs MouseAltHint(const Map* m, std::string_view role);
// The modifiers and held key of the role's primary bind, without the button;
// empty when there are none.
Segs MouseModsHint(const Map* m, std::string_view role);

// Display names: of a key ("←", "Esc", "Num Enter", else the key's name), of
// a single modifier bit (empty for anything else), of a button (empty for
// other values). All but the arrows are translated.
std::string Legend(Key k);
std::string ModLegend(Mods bit);
std::string ModLegend(Mods bit, std::string_view platform);
std::string ButtonLegend(Button b);

}  // namespace keys
