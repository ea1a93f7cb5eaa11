#include "views/vector/vectorpane.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "doc/rlcolor.h"
#include "i18n/i18n.h"
#include "rl/finish.h"
#include "theme/theme.h"
#include "ui/buttongroup.h"
#include "ui/card.h"
#include "ui/context.h"
#include "ui/deco.h"
#include "ui/draw.h"
#include "rl/core/color.h"
#include "rl/rl.h"
#include "ui/ids.h"
#include "ui/select.h"
#include "ui/slider.h"
#include "ui/text.h"
#include "ui/toggles.h"
#include "vector/styles.h"
#include "views/common/paramrows.h"
#include "views/vector/vectorpage.h"

namespace views {

namespace {

struct idOf : ui::IdBuf {
  idOf(std::string_view id, std::string_view part) { Add(id).Add(part); }
  idOf(std::string_view id, int i) { Add(id).Add(".p").Add(i); }
};

// The row with that key, without copying it (null when none).
const vector::Param* rowOf(const std::vector<vector::Param>& rows, std::string_view key) {
  for (const vector::Param& p : rows)
    if (p.Key == key) return &p;
  return nullptr;
}

const vector::Values& orEmpty(const vector::Values* v) {
  static const vector::Values none;
  return v ? *v : none;
}

// The common rows of the current language, kept: the readers below run in
// every frame and must not rebuild the list.
const std::vector<vector::Param>& commonRows() {
  static std::vector<vector::Param> rows;
  static std::string lang;
  const std::string now = i18n::Current();
  if (rows.empty() || lang != now) {
    rows = vector::Common();
    lang = now;
  }
  return rows;
}

bool boolOf(const vector::Values& v, std::string_view key) {
  const vector::Param* p = rowOf(commonRows(), key);
  return p && v.Bool(*p);
}

int choiceOf(const vector::Values& v, std::string_view key) {
  const vector::Param* p = rowOf(commonRows(), key);
  return p ? v.Choice(*p) : 0;
}


}  // namespace

vectorParts vectorSplit(rl::Rectangle r) {
  if (r.width >= 580) return {{r.x, r.y, r.width - 320, r.height}, {r.x + r.width - 320, r.y, 320, r.height}};
  const float ph = r.height * 0.55f;
  return {{r.x, r.y, r.width, ph}, {r.x, r.y + ph, r.width, r.height - ph}};
}

std::string_view vectorWhyInert(std::string_view key, const vector::Values& common) {
  if (key == "margin" && boolOf(common, "matchCanvas"))
    return i18n::TV("the canvas is deciding the margin — turn that off to set your own");
  if (key == "risoGrid" && choiceOf(common, "fills") != 1)
    return i18n::TV("the fills are exact — switch them to Riso to snap them to a grid");
  return {};
}

std::unique_ptr<Vector> NewVectorWith(std::string_view id) {
  auto v = std::make_unique<Vector>();
  v->Select(id);
  return v;
}

void Vector::Select(std::string_view id) { selected = vector::RendererByID(id).ID(); }

void Vector::keepRows() {
  const std::string lang = i18n::Current();
  if (rowsFor == selected && rowsLang == lang) return;
  const vector::Renderer& r = vector::RendererByID(selected);
  rowsFor = selected;
  rowsLang = lang;
  name = r.Name();
  note = r.Note();
  params = r.Params();
  common = vector::Common();
}

VectorAction Vector::Draw(ui::Context& ctx, std::string_view id, rl::Rectangle r, const VectorModel& m) {
  VectorAction act;
  // An unknown id shows the style the registry falls back to.
  if (selected.empty() || vector::RendererByID(selected).ID() != selected) Select(selected);
  keepRows();
  const vectorParts parts = vectorSplit(r);
  const float pad = theme::Pad;
  drawPreview({parts.preview.x + pad, parts.preview.y + pad, parts.preview.width - 2 * pad,
               parts.preview.height - 2 * pad},
              m);
  ui::Stack st = scroll.Begin(parts.controls);
  drawChooser(ctx, id, st, m, act);
  drawParams(ctx, id, st, m, act);
  drawExport(ctx, id, st, m, act);
  scroll.End(ctx, id, st);
  return act;
}

namespace {
std::chrono::steady_clock::time_point (*costNow)() = std::chrono::steady_clock::now;
}  // namespace

void Vector::SetCostClockForTesting(std::chrono::steady_clock::time_point (*now)()) {
  costNow = now ? now : std::chrono::steady_clock::now;
}

bool Vector::RenderDue(const VectorModel& m) const {
  const bool sameView = drawn && key.cam == m.Camera && key.renderer == selected;
  if (sameView && key.modelGen == m.ModelGen && key.setRev == m.SetRev) return false;
  // While the document is being edited or a control is held, a change of
  // the model or of the values waits for 8 x the last render's cost; the
  // camera and the style are paced by the shell and render at once.
  return !(sameView && m.Paced && m.Now - renderedAt < 8 * cost);
}

void Vector::startRender(const VectorModel& m) {
  const vector::Values& commonV = orEmpty(m.Common);
  vector::JobInput in;
  in.renderer = &vector::RendererByID(selected);
  in.now = costNow;
  vector::Request& q = in.request;
  q.Surface = m.Surface;
  if (!m.Background) {
    if (!q.Surface && m.SurfaceOf) q.Surface = m.SurfaceOf();
    // The draw waits for the render: the live model stays as it is, and is
    // lent without a copy.
    if (m.Model) in.model = std::shared_ptr<const mesh::Model>(std::shared_ptr<const mesh::Model>(), m.Model);
  } else if (m.ModelOf && (!q.Surface || in.renderer->ReadsModel())) {
    in.model = m.ModelOf();
    in.buildSurface = !q.Surface;
  }
  q.Camera = m.Camera;
  q.Frame = vector::FrameFrom(commonV, m.Model, m.CanvasW, m.CanvasH);
  q.Look = vector::LookFrom(commonV);
  q.Hidden = vector::HiddenFrom(commonV);
  q.Values = orEmpty(m.Values);
  jobKey = {m.ModelGen, m.SetRev, m.Camera, selected};
  // Paced from the start: a render that takes long holds the next back for
  // 8 x its cost after it began.
  renderedAt = m.Now;
  job.Start(std::move(in));
}

void Vector::takeRender(const VectorModel& m) {
  std::optional<vector::JobResult> r = job.Take();
  if (!r) return;  // cancelled: the next Pump starts what is due now
  cost = r->seconds;
  // A render that failed keeps the last picture and is not tried again
  // for the same key; the next change tries again.
  key = jobKey;
  failed = r->failure;
  drawn = true;
  if (failed != vector::JobFailure::None) return;
  // The picture it replaces is freed off the frame.
  vector::Discard(std::make_shared<vector::Scene>(std::exchange(scene, std::move(r->scene))));
  ++renders;
  // In the background its page is drawn over the next frames.
  pageBehind = m.Background && !scene.Shapes.empty();
  lastSurface = std::move(r->surface);
  surfaceGen = jobKey.modelGen;
}

void Vector::Pump(const VectorModel& m) {
  if (selected.empty() || vector::RendererByID(selected).ID() != selected) Select(selected);
  if (job.Done()) takeRender(m);
  if (lastSurface && m.KeepSurface) m.KeepSurface(std::move(lastSurface), surfaceGen);
  vector::Discard(std::move(lastSurface));
  lastSurface.reset();
  if (job.Busy()) {
    // A newer model, newer values or another style supersede the render in
    // flight; a moved camera does not (the render ends, and the next one
    // follows the camera where it is then).
    if (!job.Cancelled() && (jobKey.modelGen != m.ModelGen || jobKey.setRev != m.SetRev || jobKey.renderer != selected))
      job.Cancel();
    return;
  }
  if (!RenderDue(m)) return;
  startRender(m);
  if (m.Background) return;
  // A render that outlives the wait is given up (it holds the live model).
  if (!job.Wait(kRenderWait)) job.Cancel();
  job.Wait(kRenderWait);
  if (job.Done()) takeRender(m);
}

uint64_t Vector::PictureStamp(const VectorModel& m) const {
  return uint64_t(renders) << 4 | (pageBehind ? 8u : 0u) | (job.Busy() ? 4u : 0u) |
         (failed != vector::JobFailure::None ? 2u : 0u) | (RenderDue(m) ? 1u : 0u);
}

void Vector::Unload() {
  if (page.id != 0) rl::UnloadRenderTexture(page);
  if (next.id != 0) rl::UnloadRenderTexture(next);
  page = next = {};
  pageKey = nextKey = {};
  nextStarted = pageBehind = false;
}

void Vector::PreparePage(const VectorModel& m) {
  if (!(lastScale > 0)) return;  // not drawn yet: nothing is known of its place
  Pump(m);
  pageBehind = false;
  if (scene.Shapes.empty() || !(lastIn.width > 1) || !(lastIn.height > 1)) return;
  const rl::Rectangle p = vectorPageRect(scene, lastIn.x, lastIn.y, lastIn.width, lastIn.height);
  const vectorPageKey k{renders, p, lastScale};
  if (page.id != 0 && k == pageKey) return;
  using std::chrono::milliseconds;
  drawPageSlice(k, p, !m.Background ? milliseconds(0) : m.Quiet ? kQuietPageSlice : kPageSlice);
}

namespace {
// Shapes drawn between two looks at the clock.
constexpr size_t kPageStep = 256;
}  // namespace

size_t pageSliceShapes(double shapesPerMs, std::chrono::milliseconds budget, size_t last) {
  if (!(shapesPerMs > 0) || last == 0) return kPageStep;
  const double fit = shapesPerMs * double(budget.count());
  const double most = 2.0 * double(last);
  return std::max(kPageStep, size_t(std::min(fit, most)));
}

void Vector::drawPageSlice(const vectorPageKey& k, rl::Rectangle p, std::chrono::milliseconds budget) {
  const bool whole = budget.count() <= 0;
  pageFailed = false;
  if (!nextStarted || !(nextKey == k)) {
    // Whole window pixels around the page, so that the page lands on the
    // texture's pixels exactly as it lands on the window's.
    const float x0 = std::floor(p.x), y0 = std::floor(p.y);
    const float x1 = std::ceil(p.x + p.width), y1 = std::ceil(p.y + p.height);
    const double tw = double(x1 - x0) * k.scale, th = double(y1 - y0) * k.scale;
    nextStarted = false;
    if (!(tw >= 1 && th >= 1 && tw <= 8192 && th <= 8192)) {
      pageFailed = true;
      return;
    }
    if (next.id == 0 || next.texture.width != int(tw) || next.texture.height != int(th)) {
      if (next.id != 0) rl::UnloadRenderTexture(next);
      next = rl::LoadRenderTexture(int(tw), int(th));
      if (next.texture.id == 0) {
        next = {};
        pageFailed = true;
        return;
      }
    }
    nextKey = k;
    nextArea = {x0, y0, x1 - x0, y1 - y0};
    nextAt = 0;
    nextStarted = true;
  }
  const auto t0 = costNow();
  const size_t n = scene.Shapes.size(), from = nextAt;
  // The slice's share of the page, from what the last ones drew: the card
  // is waited for once, at its end (a software renderer draws a big batch
  // on all its threads, and many small ones each at a fixed cost).
  const size_t goal = whole ? n : std::min(n, nextAt + pageSliceShapes(sliceRate, budget, sliceShapes));
  rl::BeginTextureMode(next);
  if (nextAt == 0) rl::ClearBackground({0, 0, 0, 0});
  // Colours blend over the page as they do over the window; the alpha adds
  // up, so that the texture is copied premultiplied.
  rl::rlSetBlendFactorsSeparate(rl::RL_SRC_ALPHA, rl::RL_ONE_MINUS_SRC_ALPHA, rl::RL_ONE, rl::RL_ONE_MINUS_SRC_ALPHA,
                                rl::RL_FUNC_ADD, rl::RL_FUNC_ADD);
  rl::BeginBlendMode(rl::BLEND_CUSTOM_SEPARATE);
  rl::rlPushMatrix();
  rl::rlScalef(k.scale, k.scale, 1);
  rl::rlTranslatef(-nextArea.x, -nextArea.y, 0);
  do {
    const size_t to = whole ? n : std::min(goal, nextAt + kPageStep);
    drawVectorShapes(scene, p.x, p.y, p.width, p.height, nextAt, to);
    nextAt = to;
  } while (nextAt < goal && costNow() - t0 < budget - sliceWait);
  rl::rlPopMatrix();
  rl::EndBlendMode();
  rl::EndTextureMode();
  if (!whole) {
    // The card draws the slice's shapes now, so that its share of the work
    // is counted in the slice (and not paid at the swap).
    const auto drawn = costNow();
    rl::rlFinish();
    const auto end = costNow();
    // The wait leaves the next slice's drawing that much less time; the
    // rate is smoothed, as the card may still be finishing the frame
    // before when a slice begins.
    sliceWait = std::min(std::chrono::duration_cast<std::chrono::milliseconds>(end - drawn), budget / 2);
    const double ms = std::chrono::duration<double, std::milli>(end - t0).count();
    sliceShapes = nextAt - from;
    const double rate = double(sliceShapes) / std::max(ms, 0.01);
    sliceRate = sliceRate > 0 ? (sliceRate + rate) / 2 : rate;
  }
  if (nextAt < n) {
    pageBehind = true;
    return;
  }
  // Whole: it is the page now, and the one it replaces takes the next.
  std::swap(page, next);
  pageKey = k;
  pageArea = nextArea;
  nextStarted = false;
  pageBehind = false;
}

void Vector::drawPreview(rl::Rectangle r, const VectorModel& m) {
  pageCopied = false;
  if (r.width < 2 || r.height < 2) return;
  Pump(m);
  ui::Field(r, ui::SurfaceTray, false, false);
  const rl::Rectangle in{r.x + theme::Pad, r.y + theme::Pad, r.width - 2 * theme::Pad, r.height - 2 * theme::Pad};
  lastIn = in;
  lastScale = ui::targetScale();
  if (scene.Shapes.empty()) {
    // The first picture of a drawing is still being made: not "nothing".
    if (!job.Busy() || drawn)
      ui::TextSized(13, in, i18n::TV("nothing to draw yet — paint something on the canvas"), theme::Dim);
    drawBusy(in);
    return;
  }
  if (!(scene.W > 0) || !(scene.H > 0) || !(in.width > 1) || !(in.height > 1)) return;
  const rl::Rectangle p = vectorPageRect(scene, in.x, in.y, in.width, in.height);
  if (scene.Paper.a < 255) ui::Checker(p, 8);
  const auto copyPage = [this](rl::Rectangle to) {
    rl::BeginBlendMode(rl::BLEND_ALPHA_PREMULTIPLY);
    rl::DrawTexturePro(page.texture, {0, 0, float(page.texture.width), -float(page.texture.height)}, to, {0, 0}, 0,
                       rl::WHITE);
    rl::EndBlendMode();
  };
  if (page.id != 0 && pageKey == vectorPageKey{renders, p, lastScale}) {
    copyPage(pageArea);
    pageCopied = true;
  } else if (m.Background && !pageFailed) {
    // The page is drawn into its texture over the next frames; the last
    // one finished stands in for it meanwhile, moved onto this page's
    // place when the pane moved.
    pageBehind = true;
    if (page.id != 0 && pageKey.page.width > 0 && pageKey.page.height > 0) {
      const rl::Rectangle was = pageKey.page;
      const float sx = p.width / was.width, sy = p.height / was.height;
      copyPage({p.x + (pageArea.x - was.x) * sx, p.y + (pageArea.y - was.y) * sy, pageArea.width * sx,
                pageArea.height * sy});
    }
  } else {
    drawVectorPage(scene, p.x, p.y, p.width, p.height);
  }
  drawBusy(in);
}

void Vector::drawBusy(rl::Rectangle in) {
  std::string_view says;
  if (job.Busy() || pageBehind)
    says = i18n::TV("bringing the picture up to date…");
  else if (failed == vector::JobFailure::Memory)
    says = i18n::TV("not enough memory to make this picture; it shows the last one made");
  else if (failed == vector::JobFailure::Other)
    says = i18n::TV("this picture could not be made; it shows the last one made");
  if (says.empty()) return;
  // A strip along the preview's foot, over the picture.
  const float h = 22;
  if (in.height < h || in.width < 4) return;
  const rl::Rectangle band{in.x, in.y + in.height - h, in.width, h};
  ui::Fill(band, rl::Fade(theme::Bg, 0.85f));
  ui::TextSized(12, {band.x + theme::Pad, band.y, band.width - 2 * theme::Pad, band.height},
                ui::EllipsizeTailAt(12, says, band.width - 2 * theme::Pad), theme::Dim);
}

void Vector::drawChooser(ui::Context& ctx, std::string_view id, ui::Stack& st, const VectorModel& m,
                         VectorAction& act) {
  ui::Section s = ui::NewSection(i18n::TV("VECTOR"));
  s.Row(theme::WidgetH, [this, &ctx, id, &act](rl::Rectangle r) {
    ui::SelectOpts o;
    o.Tip = i18n::TV("which way the model is turned into shapes");
    if (ctx.SelectButtonOpts(idOf(id, ".pick"), r, name, o)) {
      act = {};
      act.PickRenderer = true;
      act.PickAt = r;
    }
  });
  if (!note.empty()) s.Note(note);
  s.Note(m.Following ? i18n::TV("following the 3D view in this workspace")
                     : i18n::TV("no 3D view here — holding the last angle"));
  s.Row(theme::WidgetH, [&ctx, id, &act](rl::Rectangle r) {
    ui::ButtonOpts o;
    o.Tip = i18n::TV("put every value back to what the app ships with");
    if (ctx.ButtonOpts(idOf(id, ".reset"), r, i18n::TV("Reset to defaults"), o)) {
      act = {};
      act.Reset = true;
    }
  });
  s.DrawIn(st);
  st.Skip(theme::GapSection);
}

void Vector::drawParams(ui::Context& ctx, std::string_view id, ui::Stack& st, const VectorModel& m,
                        VectorAction& act) {
  const vector::Values& c = orEmpty(m.Common);
  drawTable(ctx, idOf(id, ".c"), "common", common, c, c, st, act);
  drawTable(ctx, idOf(id, ".r"), selected, params, orEmpty(m.Values), c, st, act);
}

namespace {

void colourRow(ui::Context& ctx, std::string_view cid, rl::Rectangle r, std::string_view owner,
               const vector::Param& row, const vector::Values& v, VectorAction& act) {
  const vector::RGBA c = v.Color(row);
  const std::string_view tip =
      ui::KeptText([&] { return i18n::Tf("%s — #%02X%02X%02X %d%%", row.Key, int(c.r), int(c.g), int(c.b),
                                         int(c.a) * 100 / 255); },
                   row.Key, c.r, c.g, c.b, c.a);
  if (auto [clicked, sw] = swatchRow(ctx, cid, r, row.Label, toRl(c), tip, true); clicked) {
    act = {};
    act.OpenWheel = true;
    act.Owner = owner;
    act.Key = row.Key;
    act.WheelAt = sw;
  }
}

void choiceRow(ui::Context& ctx, std::string_view cid, rl::Rectangle r, std::string_view owner,
               const vector::Param& row, const vector::Values& v, VectorAction& act) {
  const float lw = r.width * 0.38f;
  ui::TextAtSize(r.x, r.y + ui::TextSlack(r.height), ui::EllipsizeTail(row.Label, std::max(0.0f, lw - 2 * theme::Pad)),
                 13, theme::Dim);
  // An index outside the list (a table without choices) shows nothing.
  const float stored = v.Get(row.Key).value_or(row.Def);
  const int i = v.Choice(row);
  const bool inside = stored + 0.5f > 0 && stored + 0.5f < float(row.Choices.size());
  const std::string_view label = inside && i < int(row.Choices.size()) ? std::string_view(row.Choices[size_t(i)])
                                                                         : std::string_view();
  const rl::Rectangle b{r.x + lw, r.y, r.width - lw, r.height};
  if (ctx.SelectButtonOpts(cid, b, label, {})) {
    act = {};
    act.PickChoice = true;
    act.Owner = owner;
    act.Key = row.Key;
    act.PickAt = b;
  }
}

void sliderRow(ui::Context& ctx, std::string_view cid, rl::Rectangle r, std::string_view owner,
               const vector::Param& row, const vector::Values& v, std::string_view why, VectorAction& act) {
  float x = v.Float(row);
  const float shown = x;
  ui::SliderOpts o;
  o.Disabled = !why.empty();
  o.Why = why;
  if (why.empty()) o.Tip = ui::KeptText([&] { return i18n::Tf("%s — %.3g", row.Key, double(shown)); }, row.Key, shown);
  if (ctx.SliderOpts(cid, r, row.Label, &x, row.Min, row.Max, o) && x != shown) {
    act = {};
    act.SetFloat = true;
    act.Owner = owner;
    act.Key = row.Key;
    act.Value = x;
  }
}

}  // namespace

void Vector::drawTable(ui::Context& ctx, std::string_view tableID, std::string_view owner,
                       const std::vector<vector::Param>& rows, const vector::Values& values,
                       const vector::Values& commonV, ui::Stack& st, VectorAction& act) {
  const bool isCommon = owner == "common";
  eachGroup(rows, [](const vector::Param& p) { return std::string_view(p.Group); }, [&](size_t g) {
    const std::string_view group = rows[g].Group;
    ui::Section s = ui::NewSection(group);
    for (size_t i = g; i < rows.size(); ++i) {
      const vector::Param& row = rows[i];
      if (row.Group != group) continue;
      const int index = int(i);
      const std::string_view why = isCommon ? vectorWhyInert(row.Key, commonV) : std::string_view();
      switch (row.Kind) {
        case vector::kToggle:
          s.SwitchRow(row.Label, why, [&ctx, tableID, index, owner, &row, &values, why, &act](rl::Rectangle r) {
            bool on = values.Bool(row);
            ui::SwitchOpts o;
            o.Disabled = !why.empty();
            o.Why = why;
            if (ctx.SwitchRowOpts(idOf(tableID, index), r, row.Label, why, &on, o)) {
              act = {};
              act.SetToggle = true;
              act.Owner = owner;
              act.Key = row.Key;
              act.On = on;
            }
          });
          break;
        case vector::kColour:
          s.Row(theme::WidgetH, [&ctx, tableID, index, owner, &row, &values, &act](rl::Rectangle r) {
            colourRow(ctx, idOf(tableID, index), r, owner, row, values, act);
          });
          break;
        case vector::kChoice:
          s.Row(theme::WidgetH, [&ctx, tableID, index, owner, &row, &values, &act](rl::Rectangle r) {
            choiceRow(ctx, idOf(tableID, index), r, owner, row, values, act);
          });
          break;
        default:
          s.SliderRow(row.Label, [&ctx, tableID, index, owner, &row, &values, why, &act](rl::Rectangle r) {
            sliderRow(ctx, idOf(tableID, index), r, owner, row, values, why, act);
          });
          break;
      }
    }
    s.DrawIn(st);
    st.Skip(theme::GapSection);
  });
}

void Vector::drawExport(ui::Context& ctx, std::string_view id, ui::Stack& st, const VectorModel& m,
                        VectorAction& act) {
  ui::Section s = ui::NewSection(i18n::TV("WRITE IT OUT"));
  const vector::Values& c = orEmpty(m.Common);
  const vector::Param* paper = rowOf(common, "paper");
  vector::Look look;
  look.Treatment = vector::Treatment(choiceOf(c, "treatment"));
  if (paper) look.Paper = c.Color(*paper);
  if (vector::PaperShowsThrough(look))
    s.Note(i18n::TV("line art on a clear paper: shapes behind will show through"));
  ui::ButtonGroup g = ui::NewButtonGroup(idOf(id, ".write"));
  ui::ButtonOpts svg;
  svg.Primary = true;
  svg.Tip = i18n::TV("write this drawing as a vector file");
  svg.Disabled = !m.NoExport.empty();
  svg.Why = m.NoExport;
  ui::ButtonOpts png;
  png.Tip = i18n::TV("write this same drawing as a picture, at the size set on the Export pane");
  png.Disabled = svg.Disabled;
  png.Why = m.NoExport;
  g.Button("svg", i18n::TV("Export SVG"), svg, [&act] {
    act = {};
    act.ExportSVG = true;
  });
  g.Button("png", i18n::TV("Export PNG"), png, [&act] {
    act = {};
    act.ExportPNG = true;
  });
  s.RowFor([&g](float w) { return g.HFor(w); }, [&ctx, &g](rl::Rectangle r) { g.DrawIn(ctx, r); });
  if (!m.LastExport.empty()) s.Note(m.LastExport);
  s.DrawIn(st);
}

std::vector<ui::MenuGroup> VectorMenuGroups(std::string_view selected) {
  ui::MenuGroup g{i18n::T("RENDERER"), {}};
  const auto& all = vector::Renderers();
  for (size_t i = 0; i < all.size(); ++i)
    g.Items.push_back(ui::MenuItem{all[i]->Name(), int(i), 0, all[i]->ID() == selected});
  return {std::move(g)};
}

std::vector<ui::MenuGroup> VectorChoiceMenu(const vector::Param& p, const vector::Values& v) {
  ui::MenuGroup g{p.Label, {}};
  const int cur = v.Choice(p);
  for (size_t i = 0; i < p.Choices.size(); ++i) g.Items.push_back(ui::MenuItem{p.Choices[i], int(i), 0, int(i) == cur});
  return {std::move(g)};
}

}  // namespace views
