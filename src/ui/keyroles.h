#pragma once
// Key actions and mouse roles as the toolkit asks for them, the platform's
// clipboard, word and line modifiers, and key-cap legends.
//
// Widgets never test physical keys for commands: they ask for an action
// ("modal.cancel") in a binding context, or for a mouse role
// ("mouse.secondColour"), and the key map decides the chord or button.
#include <cstdint>
#include <string_view>

#include "keys/keys.h"
#include "rl/core/types.h"

namespace ui {

// The platform this build behaves as; only "darwin" changes the modifiers.
inline constexpr std::string_view kPlatform = keys::kPlatform;

// Makes map the key map of the router from the next Context::Begin, and of
// the mouse-role tests at once. Only the pointer is kept: the map must stay
// alive, unchanged in place, until the next SetKeymap (the shell passes the
// application's map every frame, before Begin). Null: no map.
void SetKeymap(const keys::Map* map);
const keys::Map* Keymap();
// A number that changes when the action's chord in the current key map
// changes (0 with no map or no binding): a key for texts that show it.
uint64_t BindingStamp(std::string_view action);

// Whether the action's binding fired this frame in the binding context,
// without consuming it.
bool actionPressed(keys::Context ctx, std::string_view action);

// Some bind of the role with modifiers or a held key has them all held now
// (a bind naming only a button never arms).
bool roleArmed(std::string_view role);
inline bool RoleArmedNow(std::string_view role) { return roleArmed(role); }

// Case-only twins: CtrlDown/AltDown answer for the roles "mouse.secondColour"
// and "mouse.eyedropper"; ctrlDown/altDown (device.h) are the physical keys.
bool CtrlDown();
bool AltDown();
bool ShiftDown();

// Clipboard (Ctrl without Alt), word-jump (Ctrl without Alt) and line-jump
// (never) modifiers on this platform.
bool clipModDown();
bool wordModDown();
bool lineModDown();
void SetClipboard(std::string_view text);

// ---- key caps -------------------------------------------------------------------

// One cap: the legend colour at three strengths (fill, rim, lower edge) and
// the text at (x + 4, y + 2).
void drawKeyCap(rl::Rectangle r, std::string_view text, rl::Color c);
// Text width at 13, plus 10 for a cap, summed over the segments.
float KeyHintSegsW(const keys::Segs& segs);
// Draws a legend whose text line starts at (x, y); returns its width.
float KeyHintSegs(float x, float y, const keys::Segs& segs, rl::Color c);
void KeyHintSegsIn(rl::Rectangle r, const keys::Segs& segs, rl::Color c);

}  // namespace ui
