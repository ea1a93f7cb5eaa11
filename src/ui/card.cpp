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

constexpr float kDot = 5;

// The aside text row pushed to the right edge: (mark, text) boxes.
std::pair<rl::Rectangle, rl::Rectangle> statusRow(std::string_view text, rl::Rectangle r, bool dot) {
  const float pad = theme::Pad;
  const float lead = dot ? kDot + pad : 0;
  const float tw = std::max(0.0f, std::min(TextWidthAt(13, text), r.width - lead));
  const float cy = r.y + r.height / 2;
  const rl::Rectangle t{r.x + r.width - tw, cy - 6.5f, tw, 13};
  const rl::Rectangle m{t.x - pad - kDot, cy - kDot / 2, kDot, kDot};
  return {m, t};
}

void drawAside(std::string_view text, bool dot, rl::Color c, rl::Rectangle r) {
  const auto [m, t] = statusRow(text, r, dot);
  TextAtSize(t.x, t.y, EllipsizeTailAt(13, text, t.width), 13, c);
  if (dot) rl::DrawCircleV({m.x + kDot / 2, m.y + kDot / 2}, 2, c);
}

}  // namespace

// ---- rows -----------------------------------------------------------------------------

Section NewSection(std::string_view title) {
  Section s;
  s.title.assign(title);
  s.col = NewColumnPad(theme::SectionPad);
  return s;
}

Section NewSectionFor(std::string_view title) {
  Section s = NewSection(title);
  s.literal = true;
  return s;
}

Section& Section::Row(float h, std::function<void(rl::Rectangle)> draw) {
  col.Row(h, std::move(draw));
  return *this;
}

Section& Section::RowFor(std::function<float(float)> hFor, std::function<void(rl::Rectangle)> draw) {
  col.RowFor(std::move(draw), std::move(hFor));
  return *this;
}

Section& Section::SliderRow(std::string_view label, std::function<void(rl::Rectangle)> draw) {
  col.RowForSlack(std::move(draw), [l = std::string(label)](float w) { return SliderH(l, w); },
                  [](float w) { return SliderSlack(w); });
  return *this;
}

Section& Section::SwitchRow(std::string_view label, std::string_view note, std::function<void(rl::Rectangle)> draw) {
  col.RowFor(std::move(draw),
             [l = std::string(label), n = std::string(note)](float w) { return SwitchRowHFor(l, n, w); });
  return *this;
}

Section& Section::CheckboxRow(std::function<void(rl::Rectangle)> draw) {
  col.CheckboxRow(std::move(draw));
  return *this;
}

Section& Section::Note(std::string_view text) {
  std::string t(text);
  col.RowForSlack([t](rl::Rectangle r) { Block(r, t, theme::TextNote()); },
                  [t](float w) {
                    const int n = BlockLines(t, w);
                    return n > 1 ? kLineH * float(n) : theme::RowH;
                  },
                  [t](float w) { return BlockLines(t, w) > 1 ? 0.0f : TextSlack(theme::RowH); });
  return *this;
}

Section& Section::Gap(float h) {
  col.Gap(h - theme::GapRow);
  return *this;
}

// ---- asides ---------------------------------------------------------------------------

void Section::Aside(float w, float h, std::function<void(rl::Rectangle)> draw) { aside = {w, h, std::move(draw)}; }

void Section::Status(std::string_view text, rl::Color c) {
  Aside(StatusW(text), 0, [t = std::string(text), c](rl::Rectangle r) { DrawStatus(r, t, c); });
}

void Section::StatusTip(Context& ctx, std::string_view id, std::string_view text, rl::Color c, std::string_view tip) {
  Aside(StatusW(text), 0,
        [&ctx, i = std::string(id), t = std::string(text), c, tp = std::string(tip)](rl::Rectangle r) {
          DrawStatus(r, t, c);
          ctx.HoverArea(i, r);
          ctx.Tooltip(i, tp);
        });
}

void Section::Readout(std::string_view text) {
  Aside(ReadoutW(text), 0, [t = std::string(text)](rl::Rectangle r) { DrawReadout(r, t); });
}

void Section::ReadoutTip(Context& ctx, std::string_view id, std::string_view text, std::string_view tip) {
  Aside(ReadoutW(text), 0, [&ctx, i = std::string(id), t = std::string(text), tp = std::string(tip)](rl::Rectangle r) {
    DrawReadout(r, t);
    ctx.HoverArea(i, r);
    ctx.Tooltip(i, tp);
  });
}

void Section::AsideButton(Context& ctx, std::string_view id, std::string_view label, const ButtonOpts& opts,
                          std::function<void()> action) {
  Aside(ButtonWOpts(label, opts), opts.Small ? theme::WidgetHSmall : theme::WidgetH,
        [&ctx, i = std::string(id), l = std::string(label), opts, action = std::move(action)](rl::Rectangle r) {
          if (ctx.ButtonOpts(i, r, l, opts) && action) action();
        });
}

float StatusW(std::string_view text) { return kDot + theme::Pad + TextWidthAt(13, text); }
float ReadoutW(std::string_view text) { return TextWidthAt(13, text); }
void DrawStatus(rl::Rectangle r, std::string_view text, rl::Color c) { drawAside(text, true, c, r); }
void DrawReadout(rl::Rectangle r, std::string_view text) { drawAside(text, false, theme::TextNote(), r); }

// ---- the head -------------------------------------------------------------------------

float Section::headH() const {
  if (aside.H > 0) return std::max(theme::RowH, aside.H + 2 * theme::Pad);
  return theme::RowH;
}

std::pair<rl::Rectangle, rl::Rectangle> SectionHead(std::string_view title, rl::Rectangle r, const AsideSlot& aside) {
  flex::Node n;
  n.Dir = flex::DirRow;
  n.Justify = flex::JustifyBetween;
  n.Items = flex::AlignCenter;
  n.Gap = theme::Pad;
  n.W = flex::Fixed(r.width);
  n.H = flex::Fixed(r.height);
  n.Kids.resize(2);
  n.Kids[0].Key = "title";
  n.Kids[0].W = flex::Fixed(TextWidthAt(13, title));
  n.Kids[0].H = flex::Fixed(13);
  n.Kids[1].Key = "aside";
  n.Kids[1].W = flex::Fixed(aside.W);
  n.Kids[1].H = flex::Fixed(aside.H > 0 ? aside.H : 13);
  (aside.H > 0 ? n.Kids[0] : n.Kids[1]).Shrink = 1;
  flex::Solver solver;
  flex::Layout lay;
  solver.Solve(n, r.x, r.y, r.width, r.height, lay);
  const auto t = lay.Rect("title");
  const auto a = lay.Rect("aside");
  return {t ? rl::Rectangle{t->X, t->Y, t->W, t->H} : r, a ? rl::Rectangle{a->X, a->Y, a->W, a->H} : rl::Rectangle{}};
}

void Section::drawHead(rl::Rectangle r) const {
  const std::string text = literal ? title : HeadingCase(title);
  const auto [t, a] = SectionHead(text, r, aside);
  if (aside.Draw && aside.W > 0) aside.Draw(a);
  TextAtSize(t.x, t.y, EllipsizeTailAt(13, text, t.width), 13, theme::SectionTitle());
  Fill({r.x, std::ceil(r.y + r.height - 0.5f), r.width, theme::shape.RuleW}, theme::SectionRule());
}

// ---- solving and drawing --------------------------------------------------------------

SectionPlan Section::Solve(float w) const {
  // The head goes first, drawn from copies so that the plan stands alone.
  Column c = NewColumnPad(col.pad);
  Section head;
  head.title = title;
  head.literal = literal;
  head.aside = aside;
  const float hh = headH();
  c.Row(hh, [head = std::move(head)](rl::Rectangle r) { head.drawHead(r); });
  c.rows.insert(c.rows.end(), col.rows.begin(), col.rows.end());
  return {c.Solve(w)};
}

void SectionPlan::Draw(rl::Rectangle r) const {
  CardBody(r);
  plan.Draw(r);
}

void Section::DrawIn(Stack& st) const {
  const SectionPlan p = Solve(st.Remaining().width);
  p.Draw(p.Reserve(st));
}

void CardBody(rl::Rectangle r) {
  const float rad = theme::shape.RadiusCard;
  FillR(r, rad, theme::SectionBg());
  StrokeR(r, rad, theme::shape.BorderW, theme::SectionBorder());
}

}  // namespace ui
