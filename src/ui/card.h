#pragma once
// Sections: the titled cards panes lay their settings out in. A head row
// (the title, an optional aside at its right, a rule under it) and a column
// of rows (sliders, switches, checkboxes, notes, the caller's own), solved
// at a width and drawn into a Stack that moves past the card.
//
// A section is described anew every frame, by value, and costs no heap work
// once warm: texts given to it are copied into frame scratch, rows keep
// their callables in frame scratch (FrameFn, ui/scratch.h), and a section
// and its plan are valid until the next Context::Begin. A row's callable
// captures by reference, or numbers, pointers and views by value; a
// std::string capture does not compile. Translate with i18n::TV, make
// formatted texts with KeptText, compose ids in an IdBuf:
//
//   ui::Section s = ui::NewSection(i18n::TV("GRID"));
//   s.Readout(ui::KeptText([&] { return i18n::Tf("%d cells", n); }, n));
//   s.SliderRow(i18n::TV("Opacity"), [&](rl::Rectangle r) {
//     ctx.Slider("grid.opacity", r, i18n::TV("Opacity"), &grid.Opacity, 0, 1);
//   });
//   s.SwitchRow(label, note, [&](rl::Rectangle r) { ctx.SwitchRow("grid.on", r, label, note, &grid.On); });
//   s.Note(i18n::TV("lines between the cells"));
//   s.DrawIn(stack);  // the card, then the stack moves past it
#include <string_view>
#include <utility>

#include "rl/core/types.h"
#include "ui/buttons.h"
#include "ui/column.h"
#include "ui/scratch.h"
#include "ui/section.h"

namespace ui {

class Context;

// What a head shows at its right.
struct AsideSlot {
  float W = 0;
  float H = 0;  // 0: one line of text
  DrawFn Draw;
};

struct SectionPlan;

class Section {
 public:
  std::string_view title;  // in frame scratch
  Column col;              // the rows after the head; pad SectionPad
  bool literal = false;    // the title keeps its case
  AsideSlot aside;

  Section& Row(float h, DrawFn draw);
  Section& RowFor(HeightFn hFor, DrawFn draw);
  Section& SliderRow(std::string_view label, DrawFn draw);
  Section& SwitchRow(std::string_view label, std::string_view note, DrawFn draw);
  Section& CheckboxRow(DrawFn draw);
  // A wrapped note: RowH high on one line, 16 a line when it wraps.
  Section& Note(std::string_view text);
  // One line of 13-pixel text in c, RowH high, at the row's left edge.
  Section& TextLine(std::string_view text, rl::Color c);
  // Makes the space between the neighbours h: a row of max(0, h - GapRow).
  Section& Gap(float h);

  // Each aside setter replaces the one before.
  void Aside(float w, float h, DrawFn draw);
  void Status(std::string_view text, rl::Color c);
  void StatusTip(Context& ctx, std::string_view id, std::string_view text, rl::Color c, std::string_view tip);
  void Readout(std::string_view text);
  void ReadoutTip(Context& ctx, std::string_view id, std::string_view text, std::string_view tip);
  // The label and opts' texts are copied; action runs when it is clicked.
  void AsideButton(Context& ctx, std::string_view id, std::string_view label, const ButtonOpts& opts,
                   FrameFn<void()> action);

  // The head's height: RowH, or H + 2 Pad when the aside is taller.
  float headH() const;
  void drawHead(rl::Rectangle r) const;
  SectionPlan Solve(float w) const;
  void DrawIn(Stack& st) const;
};

// The title is copied into frame scratch.
Section NewSection(std::string_view title);
// A title that is a name (a layer's): its case is kept.
Section NewSectionFor(std::string_view title);

struct SectionPlan {
  ColumnPlan plan;  // the head is its first row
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
