#pragma once
// Controls that stand for a choice or open one: the split button (a main
// action beside a menu part), the large tile, the text link, and the mark of
// a current list row. Opening menus and acting on clicks is the caller's.
// The Context members are declared in context.h.
#include <span>
#include <string_view>
#include <utility>

#include "rl/core/types.h"
#include "theme/theme.h"

namespace ui {

struct SplitOpts {
  bool Disabled = false;  // both parts
  std::string_view MainTip;
  std::string_view MenuTip;
  std::string_view Why;
  bool MenuDisabled = false;  // the menu part alone, with its own reason
  std::string_view MenuWhy;
};

struct LinkOpts {
  bool Disabled = false;
  std::string_view Why;
  std::string_view Tip;
};

// The split button's menu part: 9 + ButtonPadX.
float SplitMenuW();
float SplitButtonW();
// (main, menu): the menu part at the right, never wider than r.
std::pair<rl::Rectangle, rl::Rectangle> splitLayout(rl::Rectangle r);
// Inert when either is, else main unless it rests, else menu.
theme::State louder(theme::State main, theme::State menu);

// The widest whitespace-separated word at size 13 (0 for none).
float longestWordW(std::string_view s);
// Wide enough for every label's longest word, from TileSize up to twice it.
float TileW(std::span<const std::string_view> labels);
int TileLines(std::string_view label, float w);
float TileH(int lines);

// The link's box: the text's width (at most r's), centred at r's top, 16 high.
rl::Rectangle linkBox(rl::Rectangle r, std::string_view text);
float LinkW(std::string_view text);

// The accent mark at a current row's left edge.
void ListRowMark(rl::Rectangle r);

}  // namespace ui
