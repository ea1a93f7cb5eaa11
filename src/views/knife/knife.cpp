// The knife's input rules, its layout and how the blades' requests merge:
// pure functions of their arguments and the live theme sizes.
#include "views/knife/knife.h"

#include <algorithm>
#include <cmath>

#include "theme/theme.h"
#include "ui/context.h"
#include "ui/keyroles.h"
#include "views/dialogs/modalkeys.h"

namespace views {

namespace {

// The smallest panel: sizeOf never returns less on either axis, and returns exactly this when no
// column has a blade.
constexpr float kMinW = 620, kMinH = 360;
// Left to right: "palette" alone, then three keys, then two; n counts the keys in use, so the
// empty strings are never read.
constexpr std::array<knifeColumn, 3> kColumns{{
    {{"palette", "", ""}, 1},
    {{"palettes", "tools", "mixing"}, 3},
    {{"layers", "symmetry", ""}, 2},
}};

}  // namespace

// The order of the checks sets precedence. Not allowed or cancel closes even with a toggle in the
// same frame, and a press outside closes an open panel before toggle is looked at. Closing returns
// a default state, so the pivot goes back to zero.
KnifeState knifeInput(KnifeState cur, const KnifeInput& in) {
  const KnifeState closed{};
  if (!in.allowed || in.cancel) return closed;
  if (cur.Open && in.outside) return closed;
  if (in.toggle) return cur.Open ? closed : KnifeState{true, in.pointer};
  return cur;
}

std::span<const knifeColumn> knifeLayout() { return kColumns; }

// Two SectionPad plus RowH plus GapRow; this is 48 at the default theme.
float knifeCardChrome() { return 2 * theme::SectionPad + theme::RowH + theme::GapRow; }

// Every spec is scanned and the last match kept, so a later spec of a key replaces an earlier one;
// the result is nullptr when no key matches.
const BladeSpec* specFor(std::span<const BladeSpec> specs, std::string_view key) {
  const BladeSpec* found = nullptr;
  for (const BladeSpec& s : specs)
    if (s.Key == key) found = &s;
  return found;
}

flex::Node knifeNode(std::span<const BladeSpec> specs) {
  flex::Node root;
  root.Dir = flex::DirRow;
  root.Items = flex::AlignStretch;
  root.Gap = theme::Gap;
  for (const knifeColumn& c : kColumns) {
    flex::Node col;
    col.Dir = flex::DirColumn;
    col.Items = flex::AlignStretch;
    col.Gap = theme::Gap;
    float minW = 0;
    for (int i = 0; i < c.n; ++i) {
      const BladeSpec* s = specFor(specs, c.keys[size_t(i)]);
      if (!s) continue;
      flex::Node b;
      b.Key = std::string(s->Key);
      // A negative MinH is treated as zero.
      const float h = std::max(0.0f, s->MinH);
      // The first blade of the column takes its spare height.
      b.H = col.Kids.empty() ? flex::Size{flex::SizeGrow, 1, h, 0} : flex::Fixed(h);
      minW = std::max(minW, s->MinW);
      col.Kids.push_back(std::move(b));
    }
    if (col.Kids.empty()) continue;
    // A column grows with weight 1 but never narrows below its widest blade's MinW.
    col.W = {flex::SizeGrow, 1, std::max(0.0f, minW), 0};
    col.H = flex::Grow(1);
    root.Kids.push_back(std::move(col));
  }
  return root;
}

namespace {

// The tree solved at the width w with free height: its height.
float solvedHeight(flex::Solver& solver, flex::Layout& lay, const flex::Node& root, float w) {
  solver.Solve(root, 0, 0, w, -1, lay);
  return lay.root.H;
}

std::pair<float, float> sizeOf(flex::Solver& solver, flex::Layout& lay, const flex::Node& root) {
  if (root.Kids.empty()) return {kMinW, kMinH};
  const float pad = theme::Pad;
  // The width is the fitted content plus Pad on both sides, at least kMinW; with the six default
  // specs and Gap 4 and Pad 6 this is 256 + 204 + 180 + 8 + 12 = 660. The height is then solved at
  // that inner width.
  const float w = std::max(kMinW, solver.FitWidth(root) + 2 * pad);
  const float h = 2 * pad + theme::TitleBarH + solvedHeight(solver, lay, root, w - 2 * pad);
  return {w, std::max(kMinH, h)};
}

void boxesOf(flex::Solver& solver, flex::Layout& lay, flex::Node& root, rl::Rectangle box,
             std::vector<knifeBox>& out) {
  out.clear();
  if (root.Kids.empty()) return;
  // The root is pinned to the body's size only for this solve and set back to Fit afterwards, so
  // the node is left as knifeNode built it.
  const rl::Rectangle body = knifeBody(box);
  root.W = flex::Fixed(std::max(0.0f, body.width));
  root.H = flex::Fixed(std::max(0.0f, body.height));
  solver.Solve(root, body.x, body.y, std::max(0.0f, body.width), std::max(0.0f, body.height), lay);
  root.W = flex::Fit();
  root.H = flex::Fit();
  // Boxes come out in column order, top to bottom; a key with no solved rectangle or with zero
  // area is skipped.
  for (const knifeColumn& c : kColumns) {
    for (int i = 0; i < c.n; ++i) {
      const std::string_view key = c.keys[size_t(i)];
      const std::optional<flex::Rect> r = lay.Rect(key);
      if (!r || !(r->W > 0 && r->H > 0)) continue;
      out.push_back({key, {r->X, r->Y, r->W, r->H}});
    }
  }
}

}  // namespace

std::pair<float, float> knifeSize(std::span<const BladeSpec> specs) {
  flex::Solver solver;
  flex::Layout lay;
  return sizeOf(solver, lay, knifeNode(specs));
}

float clampSpan(float pivot, float size, float start, float extent, float margin) {
  // When the span and both margins do not fit, it is centred, even if it overruns: a size of 1200
  // in an extent of 1000 starts at -100.
  if (size + 2 * margin > extent) return start + (extent - size) / 2;
  // For example, pivot 20, size 200, extent 1000 and margin 10 give lo 10 and hi 790, and the
  // centred start of -80 is clamped to 10.
  const float lo = start + margin, hi = start + extent - margin - size;
  return std::clamp(pivot - size / 2, lo, hi);
}

rl::Rectangle knifeAnchor(rl::Vector2 pivot, std::pair<float, float> size, rl::Rectangle bounds) {
  const float m = theme::GapSection;
  return {clampSpan(pivot.x, size.first, bounds.x, bounds.width, m),
          clampSpan(pivot.y, size.second, bounds.y, bounds.height, m), size.first, size.second};
}

rl::Rectangle knifeBody(rl::Rectangle box) {
  const float pad = theme::Pad, top = theme::TitleBarH;
  return {box.x + pad, box.y + top + pad, box.width - 2 * pad, box.height - top - 2 * pad};
}

std::vector<knifeBox> knifeBoxes(std::span<const BladeSpec> specs, rl::Rectangle box) {
  flex::Solver solver;
  flex::Layout lay;
  flex::Node root = knifeNode(specs);
  std::vector<knifeBox> out;
  boxesOf(solver, lay, root, box, out);
  return out;
}

// ---- merging ----

bool toolsEmpty(const ToolsAction& a) {
  // Empty means every field is at its default; a single set field makes the request count.
  return !a.AddTexture && a.RemoveTexture.empty() && a.Glyph == GlyphAction{} && a.PickTexture.empty() &&
         !a.ManageMedia && a.Generate == GenerateAction{} && !a.Flextrude && !a.ClearFlexCells && !a.OpenWheel;
}

void mergePalette(PaletteAction& cur, PaletteAction&& next) {
  // Once cur asks for something, later requests are dropped, so the first asker in blade order
  // wins.
  if (!cur.asked()) cur = std::move(next);
}

void mergeTools(ToolsAction& cur, ToolsAction&& next) {
  if (toolsEmpty(cur)) cur = std::move(next);
}

// ---- the panel ----

void Knife::Show(rl::Vector2 p) { st = {true, p}; }

KnifeInput Knife::gather(ui::Context& ctx, bool allowed, bool asked) const {
  KnifeInput in;
  in.pointer = ctx.Mouse;
  in.allowed = allowed;
  in.toggle = asked || ctx.ActionPressed(keys::CtxGlobal, "knife.open");
  // Buttons 1 and 2 both count, and only while already open, tested against the box from the last
  // open frame, so the press that opens the panel is not a press outside.
  const bool pressed = ctx.MousePressed(1) || ctx.MousePressed(2);
  in.outside = st.Open && pressed && !ui::Inside(ctx.Mouse, box);
  in.cancel = modalCancel(ctx);
  return in;
}

// probe_ is refilled on every call with every input the layout reads: each spec's key and minimum
// size, the seven theme sizes, the bounds and the pivot.
void Knife::relayout(std::span<const BladeSpec> specs, rl::Rectangle bounds) {
  probe_.specs.clear();
  for (const BladeSpec& s : specs) probe_.specs.push_back({s.Key, {s.MinW, s.MinH}});
  probe_.sizes = {theme::Pad, theme::Gap, theme::GapSection, theme::TitleBarH, theme::SectionPad, theme::RowH,
                  theme::GapRow};
  probe_.bounds = bounds;
  probe_.pivot = st.Pivot;
  // laid_ forces the first solve even when the default key_ happens to equal probe_; after that,
  // unchanged inputs reuse node_, box and boxes_ untouched.
  if (laid_ && probe_ == key_) return;
  laid_ = true;
  key_ = probe_;
  node_ = knifeNode(specs);
  // sizeOf and boxesOf share solver_ and lay_; the anchored box from the first is the rectangle
  // whose body the second fills.
  box = knifeAnchor(st.Pivot, sizeOf(solver_, lay_, node_), bounds);
  boxesOf(solver_, lay_, node_, box, boxes_);
}

}  // namespace views
