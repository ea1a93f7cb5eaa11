/*
 * Builds and draws settings cards. A Section collects rows into a Column and can hold one aside.
 * Solve makes a new column whose first row redraws the head from a copy of the title, the literal
 * flag and the aside, then appends the section's rows and solves the whole column at one width.
 * SectionPlan::Draw paints the card body first and the rows over it, and DrawIn reserves the
 * plan's height in a Stack before drawing there. Every text a row or aside keeps is first passed
 * through KeepFrameText, so the captured views do not depend on the caller's strings.
 */
#include "ui/card.h"

#include <algorithm>
#include <cmath>

#include "flex/flex.h"
#include "rl/rl.h"
#include "theme/theme.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/slider.h"
#include "ui/text.h"
#include "ui/toggles.h"

namespace ui {

namespace {

// Side of the square that holds the status dot; the dot is drawn with radius 2 at its centre.
constexpr float kDot = 5;

// The aside text row pushed to the right edge: (mark, text) boxes.
std::pair<rl::Rectangle, rl::Rectangle> statusRow(std::string_view text, rl::Rectangle r, bool dot) {
  // The text width is clamped to [0, r.width - lead] and right-aligned, so a text that is too long
  // starts after the dot rather than before r. For example, with a dot, r 100 wide and a 300-wide
  // text, tw = 95 - Pad, and the mark lands exactly at r.x.
  const float pad = theme::Pad;
  const float lead = dot ? kDot + pad : 0;
  const float tw = std::max(0.0f, std::min(TextWidthAt(13, text), r.width - lead));
  // The 13-pixel line is centred on the row's middle, which is why the text box starts 6.5 above
  // cy.
  const float cy = r.y + r.height / 2;
  const rl::Rectangle t{r.x + r.width - tw, cy - 6.5f, tw, 13};
  const rl::Rectangle m{t.x - pad - kDot, cy - kDot / 2, kDot, kDot};
  return {m, t};
}

void drawAside(std::string_view text, bool dot, rl::Color c, rl::Rectangle r) {
  const auto [m, t] = statusRow(text, r, dot);
  // The text is cut with an ellipsis to the clamped width from statusRow, so a long status never
  // runs past r's left edge.
  TextAtSize(t.x, t.y, EllipsizeTailAt(13, text, t.width), 13, c);
  if (dot) rl::DrawCircleV({m.x + kDot / 2, m.y + kDot / 2}, 2, c);
}

}  // namespace

// ---- rows -----------------------------------------------------------------------------

Section NewSection(std::string_view title) {
  Section s;
  // The title is copied into frame scratch because drawing happens after the caller's string may
  // be gone.
  s.title = KeepFrameText(title);
  s.col = NewColumnPad(theme::SectionPad);
  return s;
}

Section NewSectionFor(std::string_view title) {
  Section s = NewSection(title);
  s.literal = true;
  return s;
}

Section& Section::Row(float h, DrawFn draw) {
  // Returns *this so that row calls can be chained.
  col.Row(h, draw);
  return *this;
}

Section& Section::RowFor(HeightFn hFor, DrawFn draw) {
  // Column::RowFor takes the draw callable first and the height function second, the reverse of
  // this method's order.
  col.RowFor(draw, hFor);
  return *this;
}

Section& Section::SliderRow(std::string_view label, DrawFn draw) {
  // The kept view, not the caller's label, is captured, so SliderH can be evaluated later at
  // whatever width the column is solved at.
  const std::string_view l = KeepFrameText(label);
  col.RowForSlack(draw, [l](float w) { return SliderH(l, w); }, [](float w) { return SliderSlack(w); });
  return *this;
}

Section& Section::SwitchRow(std::string_view label, std::string_view note, DrawFn draw) {
  const std::string_view l = KeepFrameText(label), n = KeepFrameText(note);
  col.RowFor(draw, [l, n](float w) { return SwitchRowHFor(l, n, w); });
  return *this;
}

Section& Section::CheckboxRow(DrawFn draw) {
  col.CheckboxRow(draw);
  return *this;
}

Section& Section::Note(std::string_view text) {
  const std::string_view t = KeepFrameText(text);
  col.RowForSlack([t](rl::Rectangle r) { Block(r, t, theme::TextNote()); },
                  [t](float w) {
                    // BlockLines decides the height at the solved width. For example, 3 wrapped
                    // lines give 3 * kLineH, while a single line keeps RowH and takes
                    // TextSlack(RowH) as slack, just as TextLine places its text.
                    const int n = BlockLines(t, w);
                    return n > 1 ? kLineH * float(n) : theme::RowH;
                  },
                  [t](float w) { return BlockLines(t, w) > 1 ? 0.0f : TextSlack(theme::RowH); });
  return *this;
}

Section& Section::TextLine(std::string_view text, rl::Color c) {
  const std::string_view t = KeepFrameText(text);
  // The text is moved down by TextSlack of the row height, matching the slack that a one-line Note
  // reports.
  col.Row(theme::RowH, [t, c](rl::Rectangle r) { TextAtSize(r.x, r.y + TextSlack(r.height), t, 13, c); });
  return *this;
}

Section& Section::Gap(float h) {
  // The column already puts GapRow between its neighbours, so a row of h - GapRow makes the total
  // space between them h.
  col.Gap(h - theme::GapRow);
  return *this;
}

// ---- asides ---------------------------------------------------------------------------

void Section::Aside(float w, float h, DrawFn draw) { aside = {w, h, draw}; }

void Section::Status(std::string_view text, rl::Color c) {
  // A height of 0 makes the head treat the aside as one 13-pixel text line (see SectionHead).
  const std::string_view t = KeepFrameText(text);
  Aside(StatusW(t), 0, [t, c](rl::Rectangle r) { DrawStatus(r, t, c); });
}

void Section::StatusTip(Context& ctx, std::string_view id, std::string_view text, rl::Color c, std::string_view tip) {
  const std::string_view i = KeepFrameText(id), t = KeepFrameText(text), tp = KeepFrameText(tip);
  // ctx is captured by reference, so it must still exist when the plan is drawn. The hover area
  // registers the drawn box under id before its tooltip is requested.
  Aside(StatusW(t), 0, [&ctx, i, t, c, tp](rl::Rectangle r) {
    DrawStatus(r, t, c);
    ctx.HoverArea(i, r);
    ctx.Tooltip(i, tp);
  });
}

void Section::Readout(std::string_view text) {
  const std::string_view t = KeepFrameText(text);
  Aside(ReadoutW(t), 0, [t](rl::Rectangle r) { DrawReadout(r, t); });
}

void Section::ReadoutTip(Context& ctx, std::string_view id, std::string_view text, std::string_view tip) {
  const std::string_view i = KeepFrameText(id), t = KeepFrameText(text), tp = KeepFrameText(tip);
  Aside(ReadoutW(t), 0, [&ctx, i, t, tp](rl::Rectangle r) {
    DrawReadout(r, t);
    ctx.HoverArea(i, r);
    ctx.Tooltip(i, tp);
  });
}

void Section::AsideButton(Context& ctx, std::string_view id, std::string_view label, const ButtonOpts& opts,
                          FrameFn<void()> action) {
  ButtonOpts o = opts;
  // opts may hold views into the caller's strings, so Tip and Why are replaced with frame-scratch
  // copies before the lambda captures o by value.
  o.Tip = KeepFrameText(opts.Tip);
  o.Why = KeepFrameText(opts.Why);
  const std::string_view i = KeepFrameText(id), l = KeepFrameText(label);
  Aside(ButtonWOpts(l, o), o.Small ? theme::WidgetHSmall : theme::WidgetH, [&ctx, i, l, o, action](rl::Rectangle r) {
    // action runs only on a frame where the button reports a click, and only if it is set.
    if (ctx.ButtonOpts(i, r, l, o) && action) action();
  });
}

// This is the same dot + Pad lead that statusRow reserves, so a text of this width is never
// clamped.
float StatusW(std::string_view text) { return kDot + theme::Pad + TextWidthAt(13, text); }
float ReadoutW(std::string_view text) { return TextWidthAt(13, text); }
void DrawStatus(rl::Rectangle r, std::string_view text, rl::Color c) { drawAside(text, true, c, r); }
void DrawReadout(rl::Rectangle r, std::string_view text) { drawAside(text, false, theme::TextNote(), r); }

// ---- the head -------------------------------------------------------------------------

float Section::headH() const {
  // A sized aside gets Pad above and below it. For example, a WidgetH-high button gives WidgetH +
  // 2 * Pad when that is more than RowH.
  if (aside.H > 0) return std::max(theme::RowH, aside.H + 2 * theme::Pad);
  return theme::RowH;
}

std::pair<rl::Rectangle, rl::Rectangle> SectionHead(std::string_view title, rl::Rectangle r, const AsideSlot& aside) {
  // One tree, solver and layout for every head: solving them again
  // allocates nothing.
  static flex::Node n = [] {
    // Only the child keys and the row alignment are set here, once. The sizes below are rewritten
    // on every call, so one node, solver and layout serve every head.
    flex::Node n;
    n.Dir = flex::DirRow;
    n.Justify = flex::JustifyBetween;
    n.Items = flex::AlignCenter;
    n.Kids.resize(2);
    n.Kids[0].Key = "title";
    n.Kids[1].Key = "aside";
    return n;
  }();
  static flex::Solver solver;
  static flex::Layout lay;
  n.Gap = theme::Pad;
  n.W = flex::Fixed(r.width);
  n.H = flex::Fixed(r.height);
  // The title is given its full 13-pixel text width; the shrink factors below decide which child
  // yields when the two do not fit.
  n.Kids[0].W = flex::Fixed(TextWidthAt(13, title));
  n.Kids[0].H = flex::Fixed(13);
  n.Kids[1].W = flex::Fixed(aside.W);
  n.Kids[1].H = flex::Fixed(aside.H > 0 ? aside.H : 13);
  // A sized aside (a button) keeps its width and the title shrinks; a text aside (H 0) shrinks
  // instead, so the title keeps its room.
  n.Kids[0].Shrink = aside.H > 0 ? 1 : 0;
  n.Kids[1].Shrink = aside.H > 0 ? 0 : 1;
  solver.Solve(n, r.x, r.y, r.width, r.height, lay);
  // Hashed once; Find looks up the solved boxes by these ids in the shared layout.
  static constexpr uint32_t kTitle = flex::KeyId("title"), kAside = flex::KeyId("aside");
  const flex::Solved* t = lay.Find(kTitle);
  const flex::Solved* a = lay.Find(kAside);
  // The boxes are copied out as values, so the next call's solve into the same layout does not
  // change what this call returned.
  const auto box = [](const flex::Solved* s) { return rl::Rectangle{s->Rect.X, s->Rect.Y, s->Rect.W, s->Rect.H}; };
  // If a key is missing from the layout, the title falls back to the whole head and the aside to
  // an empty rectangle.
  return {t ? box(t) : r, a ? box(a) : rl::Rectangle{}};
}

void Section::drawHead(rl::Rectangle r) const {
  // A literal title (a name) is shown as given; any other title goes through HeadingCaseView.
  const std::string_view text = literal ? title : HeadingCaseView(title);
  const auto [t, a] = SectionHead(text, r, aside);
  // The aside is skipped when there is nothing to call or it has no width.
  if (aside.Draw && aside.W > 0) aside.Draw(a);
  TextAtSize(t.x, t.y, EllipsizeTailAt(13, text, t.width), 13, theme::SectionTitle());
  // ceil(bottom - 0.5) rounds the rule's top to the nearest whole pixel: a head ending at 40.3
  // gives ceil(39.8) = 40.
  Fill({r.x, std::ceil(r.y + r.height - 0.5f), r.width, theme::shape.RuleW}, theme::SectionRule());
}

// ---- solving and drawing --------------------------------------------------------------

SectionPlan Section::Solve(float w) const {
  // The head goes first, drawn from a copy so that the plan stands alone.
  Column c = NewColumnPad(col.pad);
  // One extra slot for the head row, so the copying below does not reallocate.
  c.rows.reserve(col.rows.size() + 1);
  const struct head {
    std::string_view title;
    bool literal;
    AsideSlot aside;
  } h{title, literal, aside};
  // The head is captured as a small value struct and rebuilt into a temporary Section when drawn.
  // The plan therefore does not refer back to this Section, which may be gone by draw time.
  c.Row(headH(), [h](rl::Rectangle r) {
    Section s;
    s.title = h.title;
    s.literal = h.literal;
    s.aside = h.aside;
    s.drawHead(r);
  });
  // The rows are copied after the head so that the head is always the plan's first row.
  for (const columnRow& row : col.rows) c.rows.push_back(row);
  return {c.Solve(w)};
}

void SectionPlan::Draw(rl::Rectangle r) const {
  // The body is drawn first so the head and rows paint on top of the card surface.
  CardBody(r);
  plan.Draw(r);
}

void Section::DrawIn(Stack& st) const {
  // Solves at the stack's remaining width, then takes a row of the plan's height from the stack
  // and draws into it.
  const SectionPlan p = Solve(st.Remaining().width);
  p.Draw(p.Reserve(st));
}

void CardBody(rl::Rectangle r) {
  const float rad = theme::shape.RadiusCard;
  // Fill and stroke share the card radius, so the border follows the filled shape.
  FillR(r, rad, theme::SectionBg());
  StrokeR(r, rad, theme::shape.BorderW, theme::SectionBorder());
}

}  // namespace ui
