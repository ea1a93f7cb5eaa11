#pragma once
// Help cards: a title, a few wrapped paragraphs and, when the card has any,
// a SHORTCUTS section whose lines start with the keys or gesture drawn as
// key caps. Measured, laid out and drawn from the content alone, with no
// state between calls; the popup that carries the card draws its panel.
//
// The content of every card (helptext.cpp) is built afresh each time it is
// asked for, from the key map the toolkit holds for the frame, so a change
// of language or binding shows on the next frame.
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "keys/keys.h"
#include "rl/core/types.h"

namespace views {

// One shortcut line: the key strip and what it does (translated).
struct HelpKey {
  keys::Segs Keys;
  std::string What;
};

// A card's three values together.
struct HelpContent {
  std::string Title;
  std::vector<std::string> Paras;
  std::vector<HelpKey> Keys;
};

inline constexpr float kHelpCardW = 340;      // without shortcuts
inline constexpr float kHelpCardWKeys = 560;  // with shortcuts, and the most any card is
inline constexpr float helpLineH = 16;        // paragraph and follow-on lines
inline constexpr float helpKeyRowH = 20;      // the first line of a shortcut

// 0 title, 1 paragraph line, 2 section heading, 3 shortcut line.
using helpStyle = int;

struct helpRow {
  float y = 0;  // from the top of the inner rectangle
  float h = 0;
  helpStyle style = 0;
  keys::Segs keys;  // the first line of a shortcut only
  std::string text;
  float keyW = 0;  // the key column, on shortcut lines
};

float helpCardW(std::string_view title, std::span<const HelpKey> keys);
// The widest key strip plus pad, at most half of innerW.
float helpKeyColW(std::span<const HelpKey> keys, float innerW);
// The rows and the content height for an inner width.
std::pair<std::vector<helpRow>, float> helpLayout(std::string_view title, std::span<const std::string> paras,
                                                  std::span<const HelpKey> keys, float innerW);
// The outer size, pad included on every side.
rl::Vector2 HelpCardSize(std::string_view title, std::span<const std::string> paras, std::span<const HelpKey> keys);
inline rl::Vector2 HelpCardSize(const HelpContent& c) { return HelpCardSize(c.Title, c.Paras, c.Keys); }
// Draws every line into the popup's inner rectangle (no background).
void DrawHelpCard(std::string_view title, std::span<const std::string> paras, std::span<const HelpKey> keys,
                  rl::Rectangle inner);
inline void DrawHelpCard(const HelpContent& c, rl::Rectangle inner) { DrawHelpCard(c.Title, c.Paras, c.Keys, inner); }

// ---- content (helptext.cpp) ----

// Row builders over the frame's key map (ui::Keymap()).
keys::Segs hintKey(std::string_view action);
keys::Segs hintGesture(std::string_view role);
keys::Segs hintGestureAlt(std::string_view role);
keys::Segs hintGestureMods(std::string_view role);
keys::Segs hintButton(int button);
keys::Segs hintMod(keys::Mods bit);
keys::Segs hintWords(std::string_view text);
keys::Segs both(const keys::Segs& a, std::string_view sep, const keys::Segs& b);
keys::Segs after(const keys::Segs& a, std::string_view word);
keys::Segs before(std::string_view word, const keys::Segs& a);

// The application's own card.
HelpContent helpForApp();
// One card per pane, each named by what it helps with; the shell picks a
// pane's card by its kind.
HelpContent helpCanvas2D();
HelpContent helpView3D();
HelpContent helpOutliner();
HelpContent helpPalette();
HelpContent helpProject();
HelpContent helpLayerDeck();
HelpContent helpSettings();
HelpContent helpTools();
HelpContent helpLayouts();
HelpContent helpMedia();
HelpContent helpKeys();
HelpContent helpGlyphs();
HelpContent helpAppearance();
HelpContent helpShaders();
HelpContent helpExport();
HelpContent helpCredits();
HelpContent helpChoose();
HelpContent helpVector();
HelpContent helpRecorder();
HelpContent helpBones();
HelpContent helpRig3D();
HelpContent helpAnimation();

}  // namespace views
