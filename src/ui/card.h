#pragma once
// Sections: the titled cards panes lay their settings out in. A head row
// (the title, an optional aside at its right, a rule under it) and a column
// of rows (sliders, switches, checkboxes, notes, the caller's own), solved
// at a width and drawn into a Stack that moves past the card. Built, solved
// and drawn within one frame.
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "rl/core/types.h"
#include "ui/buttons.h"
#include "ui/column.h"
#include "ui/section.h"

namespace ui {

class Context;

// What a head shows at its right.
struct AsideSlot {
  float W = 0;
  float H = 0;  // 0: one line of text
  std::function<void(rl::Rectangle)> Draw;
};

struct SectionPlan;

class Section {
 public:
  std::string title;
  Column col;            // the rows after the head; pad SectionPad
  bool literal = false;  // the title keeps its case
  AsideSlot aside;

  Section& Row(float h, std::function<void(rl::Rectangle)> draw);
  Section& RowFor(std::function<float(float)> hFor, std::function<void(rl::Rectangle)> draw);
  Section& SliderRow(std::string_view label, std::function<void(rl::Rectangle)> draw);
  Section& SwitchRow(std::string_view label, std::string_view note, std::function<void(rl::Rectangle)> draw);
  Section& CheckboxRow(std::function<void(rl::Rectangle)> draw);
  // A wrapped note: RowH high on one line, 16 a line when it wraps.
  Section& Note(std::string_view text);
  // Makes the space between the neighbours h: a row of max(0, h - GapRow).
  Section& Gap(float h);

  // Each aside setter replaces the one before.
  void Aside(float w, float h, std::function<void(rl::Rectangle)> draw);
  void Status(std::string_view text, rl::Color c);
  void StatusTip(Context& ctx, std::string_view id, std::string_view text, rl::Color c, std::string_view tip);
  void Readout(std::string_view text);
  void ReadoutTip(Context& ctx, std::string_view id, std::string_view text, std::string_view tip);
  // opts' texts are views and must live until the section is drawn.
  void AsideButton(Context& ctx, std::string_view id, std::string_view label, const ButtonOpts& opts,
                   std::function<void()> action);

  // The head's height: RowH, or H + 2 Pad when the aside is taller.
  float headH() const;
  void drawHead(rl::Rectangle r) const;
  SectionPlan Solve(float w) const;
  void DrawIn(Stack& st) const;
};

Section NewSection(std::string_view title);
// A title that is a name (a layer's): its case is kept.
Section NewSectionFor(std::string_view title);

struct SectionPlan {
  ColumnPlan plan;
  float Height() const { return plan.Height(); }
  rl::Rectangle Reserve(Stack& st) const { return st.Row(Height()); }
  void Draw(rl::Rectangle r) const;
};

// The card surface: "sectionBg" filled and "sectionBorder" stroked.
void CardBody(rl::Rectangle r);
// The head's title and aside rectangles.
std::pair<rl::Rectangle, rl::Rectangle> SectionHead(std::string_view title, rl::Rectangle r, const AsideSlot& aside);
float StatusW(std::string_view text);
float ReadoutW(std::string_view text);
void DrawStatus(rl::Rectangle r, std::string_view text, rl::Color c);
void DrawReadout(rl::Rectangle r, std::string_view text);

}  // namespace ui
