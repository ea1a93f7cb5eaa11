/*
 * Draws the project pane as one scrolling stack of sections: the project's name, folder and save
 * buttons, the recent projects list, the canvas section, the side-wall shade and the world
 * placement. Nothing is done here beyond editing the document in place; button clicks and list
 * actions set fields of the ProjectAction that Draw returns, and the caller carries them out. Each
 * write to the document is preceded by an edit.Changing or edit.ChangingPaint call, and
 * edit.Settle runs once after every section is drawn. The recent list's rows are kept in rows_
 * across frames and remade only when what they show changes.
 */
#include "views/project/project.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "base/file.h"
#include "base/textcase.h"
#include "i18n/i18n.h"
#include "project/folder.h"
#include "theme/theme.h"
#include "ui/buttongroup.h"
#include "ui/card.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/ids.h"
#include "ui/scratch.h"
#include "ui/section.h"
#include "ui/text.h"
#include "ui/toggles.h"
#include "views/common/forms.h"

namespace views {

namespace {

// Text size of the Location value; the hover area is measured at the same size, so the two must
// stay equal.
constexpr int kLabelSize = 13;
// At most six list rows are visible; longer lists scroll within that height.
constexpr int kListRows = 6;
constexpr float kShadeMax = 1.5f;
constexpr int kPPUMax = 64;


// A stored value shown within the slider's range: clamped in floating
// point (a value that is not a number shows the low end).
float shown(float v, float lo, float hi) {
  // Written as a negated comparison so that NaN, which fails every comparison, also lands on lo:
  // shown(NaN, 0, 1.5) is 0 and shown(2, 0, 1.5) is 1.5.
  if (!(v >= lo)) return lo;
  return v > hi ? hi : v;
}

}  // namespace

// The order sets priority: a project with no folder reports only "Not saved yet" even when it is
// also dirty; an empty view means no status is drawn.
std::string_view projectStatus(const ProjectModel& m) {
  if (m.Dir.empty()) return i18n::TV("Not saved yet");
  if (m.OpenElsewhere) return i18n::TV("Open in another window");
  if (m.ReadOnly) return i18n::TV("Read-only folder");
  if (m.Dirty) return i18n::TV("Unsaved changes");
  return {};
}

std::unique_ptr<Project> NewProject() { return std::make_unique<Project>(); }

void Project::drawIdentity(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d,
                           std::string_view lastWrite, const ProjectModel& m, ProjectAction& act) {
  ui::Section s = ui::NewSection(i18n::TV("PROJECT"));
  if (const std::string_view status = projectStatus(m); !status.empty()) s.Status(status, theme::Orange);
  const float lw = keptFieldLabelW();
  s.Row(theme::WidgetH, [&, id, lw](rl::Rectangle r) {
    const rl::Rectangle field = labelledRow(r, i18n::TV("Name"), lw);
    // Only a committed edit is acted on; the text typed so far is ignored until then.
    auto [text, committed] = ctx.TextInput(ui::IdBuf(id).Add(".title"), field, d.Title, i18n::TV("untitled"));
    if (!committed) return;
    // Trimmed; an empty name keeps the title, and one that is the title
    // already changes nothing. The title is saved with the project, so a
    // change counts as unsaved work (without an undo step).
    const std::string_view t = base::TrimSpace(text);
    if (t.empty() || t == d.Title) return;
    d.SetTitle(t);
    d.TouchDisplay();
  });
  s.Row(theme::RowH, [&, id, lw](rl::Rectangle r) {
    const rl::Rectangle v = labelledRow(r, i18n::TV("Location"), lw);
    const float ty = v.y + (v.height - kLabelSize) / 2;
    if (m.Dir.empty()) {
      ui::TextAtSize(v.x, ty, "—", kLabelSize, theme::TextNote());
      return;
    }
    // The folder is shortened to fit, and the hover area below covers only the drawn text, so the
    // full-path tooltip shows just over the text.
    const std::string_view shownDir = ui::Ellipsize(m.Dir, v.width - 2 * theme::Pad);
    ui::TextAtSize(v.x, ty, shownDir, kLabelSize, theme::Fg);
    ui::IdBuf hid(id);
    hid.Add(".dir");
    const rl::Rectangle area{v.x, v.y, std::min(v.width, ui::TextWidthAt(kLabelSize, shownDir)), v.height};
    ctx.HoverArea(hid, area);
    ctx.Tooltip(hid, ui::KeepFrameText(m.Dir, "/", project::kFileName));
  });
  if (m.OpenElsewhere)
    s.Note(i18n::TV("this project is open in another window — Save as... keeps your changes in another folder"));
  else if (m.ReadOnly)
    s.Note(i18n::TV("changes cannot be saved in this folder — Save as... keeps them in another one"));
  ui::ButtonGroup g = ui::NewButtonGroup(ui::IdBuf(id).Add(".save"));
  {
    ui::ButtonOpts o;
    o.Primary = true;
    o.Tip = m.Dir.empty() ? i18n::TV("this project has no folder yet — Save asks you to pick one")
                          : i18n::TV("write this project to its folder");
    // Each button's callback raises one flag in act through a pointer; the flags are read by the
    // caller once Draw returns.
    bool* f = &act.Save;
    g.Button("save", i18n::TV("Save"), o, [f] { *f = true; });
  }
  {
    ui::ButtonOpts o;
    o.Tip = i18n::TV("write this project into a different folder, leaving the original alone");
    bool* f = &act.SaveAs;
    g.Button("as", i18n::TV("Save as..."), o, [f] { *f = true; });
  }
  {
    ui::ButtonOpts o;
    o.Tip = i18n::TV(
        "start a new project: you are asked what happens to this one first, then where the new one lives");
    bool* f = &act.NewDoc;
    g.Button("new", i18n::TV("New project..."), o, [f] { *f = true; });
  }
  {
    ui::ButtonOpts o;
    o.Tip = i18n::TV("find a project that is not on this list");
    bool* f = &act.OpenBrowse;
    g.Button("open", i18n::TV("Open project..."), o, [f] { *f = true; });
  }
  // The height is asked for the row's width, so the group can wrap its buttons onto more lines in
  // a narrow pane.
  s.RowFor([&g](float w) { return g.HFor(w); }, [&ctx, &g](rl::Rectangle r) { g.DrawIn(ctx, r); });
  if (!lastWrite.empty()) s.Note(lastWrite);
  s.DrawIn(st);
}

void Project::syncRows(const ProjectModel& m) {
  const i18n::Lang lang = i18n::Current();
  // The selection and the language are part of the key because only the selected row carries an
  // action button and the texts are translated; picking another row remakes every row so the old
  // one loses its button.
  bool same = rows_.size() == m.Recents.size() && rowsSelected_ == selected && rowsLang_ == lang;
  for (size_t i = 0; same && i < m.Recents.size(); ++i)
    same = rows_[i].Key == m.Recents[i].Dir && rows_[i].Label == m.Recents[i].Title &&
           rows_[i].Dimmed == !m.Recents[i].Reachable;
  if (same) return;
  rowsSelected_ = selected;
  rowsLang_ = lang;
  rows_.assign(m.Recents.size(), ui::TreeRow{});
  for (size_t i = 0; i < m.Recents.size(); ++i) {
    const RecentEntry& e = m.Recents[i];
    ui::TreeRow& r = rows_[i];
    r.Key = e.Dir;
    r.Label = e.Title;
    const std::string name = base::BaseName(e.Dir);
    // A reachable folder shows its last path part and a slash, so "/p/alpha" gives "alpha/"; a
    // missing one shows "(missing)".
    r.Suffix = e.Reachable ? name + "/" : i18n::T("(missing)");
    r.Dimmed = !e.Reachable;
    if (e.Dir != selected) continue;
    // A missing selected row offers to forget it instead of opening it.
    r.Action = e.Reachable ? i18n::Tf("Open %s", name) : i18n::Tf("Forget %s", name);
    r.ActionOpts.Primary = true;
    r.ActionOpts.Small = true;
    r.ActionOpts.Tip = e.Reachable ? i18n::TV("put this project's work on screen")
                                   : i18n::TV("this folder is not there any more");
  }
}

void Project::drawRecents(ui::Context& ctx, std::string_view id, ui::Stack& st, const ProjectModel& m,
                          ProjectAction& act) {
  const int n = int(m.Recents.size());
  // The heading text is kept across frames and rebuilt only when the count n changes.
  ui::Section s = ui::NewSection(ui::KeptText([n] { return i18n::Tf("RECENT PROJECTS  (%d)", n); }, n));
  // With no entries only a note is drawn; syncRows is skipped, so rows_ keeps its last contents.
  if (n == 0) {
    s.Note(i18n::TV("no projects opened yet — Open project... above finds one"));
    s.DrawIn(st);
    return;
  }
  syncRows(m);
  // Ten entries give six row heights; the other four are reached by scrolling listScroll.
  const float h = float(std::min(n, kListRows)) * ui::TreeRowH();
  s.Row(h, [&, id](rl::Rectangle r) {
    const ui::TreeResult res = ctx.Tree(ui::IdBuf(id).Add(".recents"), r, rows_, selected, &listScroll);
    if (!res.Clicked.empty()) selected = res.Clicked;
    if (res.ActKey.empty()) return;
    const auto it = std::find_if(m.Recents.begin(), m.Recents.end(),
                                 [&](const RecentEntry& e) { return e.Dir == res.ActKey; });
    // A reachable entry is opened; a missing one, or a key no longer in the list, is forgotten and
    // the selection cleared so it does not stay selected.
    if (it != m.Recents.end() && it->Reachable) {
      act.Open = res.ActKey;
    } else {
      act.Forget = res.ActKey;
      selected.clear();
    }
  });
  s.DrawIn(st);
}

void Project::drawSideWalls(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d) {
  ui::Section s = ui::NewSection(i18n::TV("SIDE WALLS"));
  const std::string_view label = i18n::TV("Shade");
  s.SliderRow(label, [&, id, label](rl::Rectangle r) {
    float v = shown(d.Shade, 0, kShadeMax);
    // The write happens only when the slider reports a change, so a stored shade above 1.5 shows
    // as 1.5 but stays as stored until moved.
    if (!ctx.Slider(ui::IdBuf(id).Add(".shade"), r, label, &v, 0, kShadeMax)) return;
    edit.ChangingPaint(d);
    d.Shade = v;
  });
  s.Note(i18n::TV("side = front pixel x shade"));
  s.Note(i18n::TV("click a rim face in 3D to override"));
  s.DrawIn(st);
}

void Project::drawWorld(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d, ProjectAction& act) {
  ui::Section s = ui::NewSection(i18n::TV("WORLD PLACEMENT"));
  const std::string_view orientLabel = i18n::TV("Layers bottom to top");
  const std::string_view orientNote = i18n::TV("stacked upward, instead of extruded towards you");
  s.SwitchRow(orientLabel, orientNote, [&, id, orientLabel, orientNote](rl::Rectangle r) {
    // The switch does not write the orientation; it only asks the caller to cycle it.
    bool on = d.Orientation == doc::Orientation::Stacked;
    if (ctx.SwitchRow(ui::IdBuf(id).Add(".orient"), r, orientLabel, orientNote, &on)) act.CycleOrientation = true;
  });
  const float lw = keptFieldLabelW();
  s.Row(theme::WidgetH, [&, id, lw](rl::Rectangle r) {
    const rl::Rectangle b = labelledRow(r, i18n::TV("Pivot"), lw);
    const auto names = doc::PivotNames();
    // Clamped so an out-of-range pivot still indexes one of the three names.
    const int p = std::clamp(int(d.Pivot), 0, 2);
    if (ctx.Button(ui::IdBuf(id).Add(".pivot"), b, names[size_t(p)])) act.CyclePivot = true;
  });
  const std::string_view ppuLabel = i18n::TV("Px / unit");
  s.SliderRow(ppuLabel, [&, id, ppuLabel](rl::Rectangle r) {
    // A stored value outside the slider shows clamped and stays as it is
    // until the slider moves.
    int v = int(shown(d.PixelsPerUnit, 1, float(kPPUMax)));
    if (!ctx.SliderInt(ui::IdBuf(id).Add(".ppu"), r, ppuLabel, &v, 1, kPPUMax)) return;
    edit.Changing(d);
    d.PixelsPerUnit = float(v);
  });
  // Keeps the note from dividing by zero or NaN: a 64x32 canvas at 16 px per unit reads 4.00 x
  // 2.00 units, and at 0 px it reads as if 1.
  const float ppu = std::isfinite(d.PixelsPerUnit) && d.PixelsPerUnit > 0 ? d.PixelsPerUnit : 1;
  s.Note(ui::KeptText(
      [&] { return i18n::Tf("canvas %dx%d = %.2f x %.2f units", d.W, d.H, double(d.W) / ppu, double(d.H) / ppu); },
      d.W, d.H, ppu));
  s.DrawIn(st);
}

ProjectAction Project::Draw(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d,
                            std::string_view lastWrite, const ProjectModel& m) {
  ProjectAction act;
  // Also rejects NaN sizes, since the comparisons fail for them.
  if (!(r.width > 0 && r.height > 0)) return act;
  canvas.sync(d);
  ctx.Surface(r, [&] {
    ui::Stack st = scroll.Begin(r);
    drawIdentity(ctx, id, st, d, lastWrite, m, act);
    st.Skip(theme::GapSection);
    drawRecents(ctx, id, st, m, act);
    st.Skip(theme::GapSection);
    canvas.draw(ctx, id, st, d, act);
    st.Skip(theme::GapSection);
    drawSideWalls(ctx, id, st, d);
    st.Skip(theme::GapSection);
    drawWorld(ctx, id, st, d, act);
    // Runs after all sections so changes begun anywhere in this frame are settled once.
    edit.Settle(ctx, d);
    scroll.End(ctx, id, st);
  });
  return act;
}

}  // namespace views
