#pragma once
// The interface-language button (a flag and, unless compact, the language's
// own name) and the flags of the language menu, drawn from rectangles,
// lines and a circle.
#include <string>
#include <string_view>
#include <vector>

#include "rl/core/types.h"

namespace ui {
class Context;
}

namespace views {

inline constexpr float kLangLeadW = 24;
inline constexpr float kFlagW = 18, kFlagH = 12;

// The button's width: the select chip's for the label (empty when compact)
// with a 24-pixel lead.
float LangButtonWOpts(std::string_view lang, bool compact);
// Draws the button; true in the frame it is clicked. tip replaces the
// tooltip ("Interface language") when not empty.
bool LangButtonOpts(ui::Context& ctx, std::string_view id, rl::Rectangle r, std::string_view lang, bool compact,
                    std::string_view tip = {});
// The flag of the index-th available language in a menu row (nothing for
// an index outside the list).
void LangMenuFlag(int index, rl::Rectangle row);
float LangMenuPrefixW();
// The available languages by their own names.
std::vector<std::string> LangMenuItems();
// A language's flag in r; the union flag for "en" and any unknown code.
void DrawFlag(std::string_view lang, rl::Rectangle r);
void drawUnionFlag(rl::Rectangle r);

}  // namespace views
