/*
 * Resolves keyboard actions and mouse roles against the current input, and draws key-hint segments
 * with key caps. SetKeymap stores one shared map pointer that every role lookup reads, so with no
 * map set roles find no bindings and stamps are 0. A mouse role has up to two bindings, Primary
 * then Alt, each a button with optional modifiers and a held key. Platform helpers pick the
 * clipboard, word and line modifiers per platform.
 */
#include "ui/keyroles.h"

#include <cmath>

#include "theme/theme.h"
#include "ui/context.h"
#include "ui/device.h"
#include "ui/draw.h"
#include "ui/text.h"

namespace ui {
namespace {

const keys::Map* keymap = nullptr;

constexpr float kCapExtra = 10;

bool Armed(const keys::MouseBind& b, const input::Frame& f) {
  // A binding with neither modifiers nor a held key is never armed, so RoleArmed and RolePressed
  // stay false for it; RoleButtonDown skips this test.
  if (b.Mods.v == 0 && b.Key.v == 0) return false;  // a bare button (or none)
  if (!f.Mods.Has(b.Mods)) return false;
  return b.Key.v == 0 || f.Down.Has(b.Key);
}

// The role's spec, or none without a map.
keys::MouseSpec Spec(std::string_view role) { return keymap ? keymap->Mouse(role) : keys::MouseSpec{}; }

template <class Fn>
bool AnyBind(const keys::MouseSpec& s, Fn&& fn) {
  return (!s.Primary.None() && fn(s.Primary)) || (!s.Alt.None() && fn(s.Alt));
}

}  // namespace

void SetKeymap(const keys::Map* map) { keymap = map; }
const keys::Map* Keymap() { return keymap; }

uint64_t BindingStamp(std::string_view action) {
  if (!keymap) return 0;
  const auto b = keymap->Binding(action);
  if (!b) return 0;
  // The +1 keeps any bound chord distinct from the 0 returned for no map or no binding: key 65
  // with mods 2 gives (65 << 8 | 2) + 1 = 16643.
  return (uint64_t(uint32_t(b->Chord.Key.v)) << 8 | b->Chord.Mods.v) + 1;
}

bool actionPressed(keys::Context ctx, std::string_view action) {
  bool fired = false;
  // The action is looked up inside a layer carrying ctx, by Peek rather than Take.
  router().In(input::Layer{{}, 0, ctx, 0, 0}, [&] { fired = router().Peek(action); });
  return fired;
}

bool Context::ActionPressed(keys::Context ctx, std::string_view action) const {
  return actionPressed(ctx, action);
}

bool Context::Take(std::string_view action) { return router().Take(action); }

bool roleArmed(std::string_view role) {
  const input::Frame& f = router().Frame();
  return AnyBind(Spec(role), [&](const keys::MouseBind& b) { return Armed(b, f); });
}

bool Context::RoleArmed(std::string_view role) const { return roleArmed(role); }

bool Context::RolePressed(std::string_view role) const {
  const input::Frame& f = Frame();
  return AnyBind(Spec(role), [&](const keys::MouseBind& b) { return Armed(b, f) && f.BtnPressed.Has(b.Button); });
}

bool Context::RoleButtonDown(std::string_view role) const {
  const input::Frame& f = Frame();
  return AnyBind(Spec(role), [&](const keys::MouseBind& b) { return f.BtnDown.Has(b.Button); });
}

keys::Button Context::RoleButton(std::string_view role) const {
  const keys::MouseSpec s = Spec(role);
  // Primary is tried before Alt; a binding whose button is not a valid button is skipped, and left
  // is the fallback.
  for (const keys::MouseBind& b : {s.Primary, s.Alt}) {
    if (!b.None() && input::ButtonSet::Valid(b.Button)) return b.Button;
  }
  return keys::ButtonLeft;
}

std::pair<keys::Chord, bool> Context::CapturedChord() const {
  if (EditingAny()) return {{}, false};
  const input::Frame& f = Frame();
  // The lowest-numbered key pressed this frame wins, with the modifiers held; while any text is
  // being edited nothing is captured.
  for (int k = 1; k <= keys::KeyCount; ++k) {
    if (f.Pressed.Has(k)) return {keys::Chord{k, f.Mods}, true};
  }
  return {{}, false};
}

// These follow whatever the keymap binds to these roles, not fixed keys.
bool CtrlDown() { return roleArmed("mouse.secondColour"); }
bool AltDown() { return roleArmed("mouse.eyedropper"); }
bool ShiftDown() { return shiftDown(); }

bool clipModDown() {
  if (kPlatform == "darwin") return superDown();
  return ctrlDown() && !altDown();
}

bool wordModDown() {
  if (kPlatform == "darwin") return altDown();
  return ctrlDown() && !altDown();
}

bool lineModDown() { return kPlatform == "darwin" && superDown(); }

void SetClipboard(std::string_view text) { platform.SetClipboardText(text); }

// ---- key caps -------------------------------------------------------------------

void drawKeyCap(rl::Rectangle r, std::string_view text, rl::Color c) {
  FillR(r, theme::shape.RadiusKey, theme::WithAlpha(c, 30));
  StrokeR(r, theme::shape.RadiusKey, theme::shape.BorderW, theme::WithAlpha(c, 95));
  Fill({r.x + 1, r.y + r.height - 2, r.width - 2, 1}, theme::WithAlpha(c, 150));
  TextAt(r.x + 4, r.y + 2, text, c);
}

float KeyHintSegsW(const keys::Segs& segs) {
  float w = 0;
  for (const keys::Seg& s : segs) w += TextWidth(s.Text) + (s.Cap ? kCapExtra : 0);
  return w;
}

float KeyHintSegs(float x, float y, const keys::Segs& segs, rl::Color c) {
  const float start = x;
  for (const keys::Seg& s : segs) {
    const float w = TextWidth(s.Text) + (s.Cap ? kCapExtra : 0);
    if (s.Cap) {
      // The cap sits one pixel in and two pixels above the text: a 20-pixel text gives w = 30, a
      // 28-wide cap at trunc(x + 1), and text at 4 pixels inside the cap.
      drawKeyCap({std::trunc(x + 1), std::trunc(y - 2), w - 2, 17}, s.Text, c);
    } else {
      TextAt(x, y, s.Text, c);
    }
    x += w;
  }
  return x - start;
}

void KeyHintSegsIn(rl::Rectangle r, const keys::Segs& segs, rl::Color c) {
  KeyHintSegs(r.x + theme::Pad, r.y + (r.height - kTextSize) / 2, segs, c);
}

}  // namespace ui
