#pragma once
// Toolbars: a strip of controls described afresh every frame as groups of
// items, separators and flexible fills, solved by the flex layout into a plan
// of item rectangles that wraps onto further lines when the bar is narrow.
// The plan gives the bar's height before anything is drawn. Items are drawn
// by the caller's functions; the bar draws its background, the trays and
// captions of captioned groups, separators and text labels. The toggle key
// used in toolbars is Context::Toggle (context.h).
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "flex/flex.h"
#include "rl/core/types.h"
#include "ui/icons.h"

namespace ui {

// The pixel size of a captioned group's caption.
inline constexpr int kCaptionSize = 10;

enum BarKind : uint8_t { BarCustom = 0, BarText = 1, BarSep = 2, BarFill = 3 };
enum entryKind : uint8_t { entryGroup = 0, entrySep = 1, entryFill = 2 };

struct barItem {
  BarKind kind = BarCustom;
  flex::Size size;
  float tallH = 0;  // 0: WidgetH
  rl::Color col{};
  std::string text;
  std::function<void(rl::Rectangle)> draw;
  ui::Icon icon = 0;
  int hits = 0;
};

struct barEntry {
  entryKind kind = entryGroup;
  std::vector<int> items;
  std::string caption;
};

class Bar;
struct BarPlan;

// A handle to one group of a bar; its builders append items to both.
struct BarGroup {
  Bar* bar = nullptr;
  int entry = 0;

  BarGroup& Caption(std::string_view text);
  BarGroup& Item(float w, std::function<void(rl::Rectangle)> draw);
  BarGroup& ItemH(float w, float h, std::function<void(rl::Rectangle)> draw);
  BarGroup& ItemHits(float w, int hits, std::function<void(rl::Rectangle)> draw);
  // As wide as a plain button with that label.
  BarGroup& Fit(std::string_view label, std::function<void(rl::Rectangle)> draw);
  // Grows with weight 1 between lo and hi.
  BarGroup& Stretch(float lo, float hi, std::function<void(rl::Rectangle)> draw);
  BarGroup& Label(std::string_view text, rl::Color c);
  void push(barItem it);
  // A custom item of width rule w, height h (0: WidgetH) and hit count.
  BarGroup& custom(flex::Size w, float h, int hits, std::function<void(rl::Rectangle)> draw);
};

class Bar {
 public:
  std::vector<barEntry> entries;
  std::vector<barItem> items;
  float inset = 0;

  void Inset(float v) { inset = v; }
  BarGroup Group();
  void Sep();
  void Fill();
  int add(barItem it);

  BarPlan Solve(float w) const;
  // The natural one-line width (fills do not grow).
  float FitWidth() const;
  flex::Node node(flex::Size w) const;
};

inline Bar NewBar() { return {}; }

struct BarSlot {
  BarKind Kind = BarCustom;
  rl::Rectangle Rect{};  // relative to the bar's top-left
  int Hits = 1;
  bool Drawn = false;
};

struct BarGroupRect {
  std::string Caption;
  rl::Rectangle Tray{};
  rl::Rectangle Label{};
};

struct BarPlan {
  Bar bar;
  std::vector<BarSlot> slots;
  std::vector<BarGroupRect> groups;
  float height = 0;

  const std::vector<BarSlot>& Slots() const { return slots; }
  const std::vector<BarGroupRect>& Groups() const { return groups; }
  float Height() const { return height; }
  void Draw(rl::Rectangle r) const;
  // Calls f with the window rectangle of each filler drawn by Draw(r).
  template <class F>
  void EachFill(rl::Rectangle r, F&& f) const {
    const float ox = std::round(r.x), oy = std::round(r.y);
    for (const BarSlot& sl : slots)
      if (sl.Kind == BarFill && sl.Drawn) f(rl::Rectangle{sl.Rect.x + ox, sl.Rect.y + oy, sl.Rect.width, sl.Rect.height});
  }

  // Hides each separator whose nearest non-separator slot on either side is
  // missing or starts at another top edge (wrapped away, or a taller item).
  void hideDanglingSeps();
  bool hasNeighbour(int i, int dir) const;
};

}  // namespace ui
