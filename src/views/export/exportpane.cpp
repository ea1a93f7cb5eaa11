/*
 * Draws the Export pane as eight sections stacked in one scrolling column. Each card builds a
 * ui::Section, fills it with notes, labelled rows, switches and button groups, and then draws it
 * into the shared ui::Stack. Draw seeds a single ExportAction with the model's switch values, and
 * every card's callbacks write into that same action, so a card drawn later sees a toggle made in
 * an earlier card during the same frame. Export buttons are disabled with a reason when the model
 * has no project folder, and the folder controls when CanReveal is false. Apart from the slug set
 * through the Prefix field, every request is returned for the caller to carry out.
 */
#include "views/export/exportpane.h"

#include <algorithm>

#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/buttongroup.h"
#include "ui/card.h"
#include "ui/context.h"
#include "ui/ids.h"
#include "ui/scratch.h"
#include "ui/section.h"
#include "ui/select.h"
#include "ui/text.h"
#include "ui/toggles.h"
#include "views/common/forms.h"

namespace views {

namespace {

// Marked for translation here and translated where it is used with i18n::TV, so every export
// button and the Show folder button give the same reason when there is no project folder.
constexpr std::string_view kNoProject = i18n::Mark("save the project first — its exports live in its folder");
constexpr std::string_view kNoFileManager = i18n::Mark("this machine has no file manager the app can ask");

// An export button of a group: disabled without a project; a click runs
// pick.
template <class Pick>
void exportButton(ui::ButtonGroup& g, std::string_view key, std::string_view label, std::string_view tip,
                  bool primary, const ExportModel& m, Pick pick) {
  ui::ButtonOpts o;
  o.Primary = primary;
  o.Tip = tip;
  // Without a project folder the button is disabled and carries the reason. The tests show the
  // tooltip then reads as the tip, " — ", and the reason, and a click asks for nothing.
  if (m.Dir.empty()) {
    o.Disabled = true;
    o.Why = i18n::TV(kNoProject);
  }
  g.Button(key, label, o, pick);
}

// A flag overload: the click only sets *flag. The lambda keeps the pointer, so flag must still be
// valid when the group handles the click.
void exportButton(ui::ButtonGroup& g, std::string_view key, std::string_view label, std::string_view tip,
                  bool primary, const ExportModel& m, bool* flag) {
  exportButton(g, key, label, tip, primary, m, [flag] { *flag = true; });
}

// A labelled button showing value whose click asks (pick) for its menu at
// the button. The texts last the frame.
void menuRow(ui::Context& ctx, std::string_view id, ui::Section& s, std::string_view label, std::string_view tip,
             std::string_view value, bool ExportAction::*pick, ExportAction& act) {
  // The shared kept label width, so that labels on these rows line up with the pane's other
  // labelled fields.
  const float lw = keptFieldLabelW();
  // The lambda copies the string_views, and the section runs it only when it is drawn. That is why
  // the texts must last the frame rather than just this call.
  s.Row(theme::WidgetH, [&ctx, &act, id, lw, label, tip, value, pick](rl::Rectangle r) {
    const rl::Rectangle b = labelledRow(r, label, lw);
    ui::SelectOpts o;
    o.Tip = tip;
    // On a click, the member pointer sets PickSize or PickShape, and PickAt takes the button's
    // rectangle so the caller can open the menu on the button itself.
    if (ctx.SelectButtonOpts(id, b, value, o)) {
      act.*pick = true;
      act.PickAt = b;
    }
  });
}

// The group as one row of the section.
void groupRow(ui::Context& ctx, ui::Section& s, ui::ButtonGroup& g) {
  // The first callback gives the group's height at a width, so the section can size the row when
  // the buttons wrap. The second draws the group later, and g is held by reference, so the section
  // has to be drawn before the group goes out of scope.
  s.RowFor([&g](float w) { return g.HFor(w); }, [&ctx, &g](rl::Rectangle r) { g.DrawIn(ctx, r); });
}

}  // namespace

// The checks run in order. No document, no rig, or a rig with parts but no bones all give the same
// first reason. Bones that are all at rest give the second. An empty view means a posed export is
// possible.
std::string_view whyNoPosedView(const doc::Document* d) {
  if (d == nullptr || d->Rig == nullptr || d->Rig->Bones.empty()) return i18n::TV("this drawing has no bones yet");
  if (!d->Rig->Posed()) return i18n::TV("nothing is off its rest");
  return {};
}

// Copies the translated view for callers that keep the text.
std::string WhyNoPosedExport(const doc::Document* d) { return std::string(whyNoPosedView(d)); }

// Fills the translated pattern, so 1024 becomes "1024 px" in English. Any value works, even one
// missing from ImageSizes, such as 777.
std::string ImageSizeLabel(int px) { return i18n::Tf("%d px", px); }

// One label per entry of ImageSizes, in the same order, so a menu index is also an index into
// ImageSizes.
std::vector<std::string> ImageSizeNames() {
  std::vector<std::string> out;
  for (int px : ImageSizes) out.push_back(ImageSizeLabel(px));
  return out;
}

// The missing project takes precedence: with no folder and no file manager, the project reason is
// the one shown.
std::string_view whyNoFolder(const ExportModel& m) {
  if (m.Dir.empty()) return i18n::TV(kNoProject);
  if (!m.CanReveal) return i18n::TV(kNoFileManager);
  return {};
}

std::unique_ptr<Export> NewExport() { return std::make_unique<Export>(); }

void Export::drawExportCard(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d,
                            std::string_view lastExport, const ExportModel& m, ExportAction& act) {
  ui::Section s = ui::NewSection(i18n::TV("EXPORT"));
  {
    ui::ButtonOpts o;
    o.Small = true;
    o.Tip = i18n::TV("open the exports folder in your file manager");
    o.Why = whyNoFolder(m);
    // Disabled exactly when whyNoFolder has a reason, so the enabled state and the tooltip always
    // agree.
    o.Disabled = !o.Why.empty();
    bool* f = &act.ShowFolder;
    s.AsideButton(ctx, ui::IdBuf(id).Add(".show"), i18n::TV("Show folder"), o, [f] { *f = true; });
  }
  const float lw = keptFieldLabelW();
  s.Row(theme::WidgetH, [&, id, lw](rl::Rectangle r) {
    const rl::Rectangle field = labelledRow(r, i18n::TV("Prefix"), lw);
    // TextInput gives the current text and whether it was committed this frame. The tests show
    // that Enter commits, while Escape leaves the slug untouched.
    auto [text, committed] = ctx.TextInput(ui::IdBuf(id).Add(".slug"), field, d.Slug, i18n::TV("untitled"));
    if (!committed) return;
    // A text that makes no slug, or the slug it already is, changes
    // nothing. The slug is saved with the project: a change counts as
    // unsaved work, without an undo step.
    const std::string slug = doc::Slugify(text);
    // The test traces the cases: "!!!" slugifies to empty and is dropped, while "My Knight"
    // becomes "my_knight". A matching slug is skipped only when it was already set by hand. While
    // SlugAuto is on, retyping the same slug still goes through SetSlug, which detaches the slug
    // from the name.
    if (slug.empty() || (slug == d.Slug && !d.SlugAuto)) return;
    d.SetSlug(slug);
    d.TouchDisplay();
  });
  // SlugAuto is read here, before the section runs the Prefix row. A commit made in this frame
  // therefore shows in this note from the next frame on.
  s.Note(d.SlugAuto ? i18n::TV("(follows the name; edit it to detach)") : i18n::TV("(set by hand)"));
  {
    const std::string_view label = i18n::TV("Write the pose");
    const std::string_view note = i18n::TV(
        "the model as the bones are holding it, rather than as it was drawn — and instead of a skeleton, since a "
        "file cannot carry both");
    s.SwitchRow(label, note, [&, id, label, note](rl::Rectangle r) {
      ui::SwitchOpts o;
      // The model's reason disables the switch and becomes its tooltip. act.Posed keeps the
      // model's value, so a pose stored as on stays on but cannot be toggled while there are no
      // bones.
      o.Disabled = !m.WhyNoPosed.empty();
      o.Why = m.WhyNoPosed;
      // On a toggle, SwitchRowOpts flips act.Posed in place and returns true. Only then is
      // PosedChanged raised.
      if (ctx.SwitchRowOpts(ui::IdBuf(id).Add(".posed"), r, label, note, &act.Posed, o)) act.PosedChanged = true;
    });
  }
  {
    const std::string_view label = i18n::TV("Show the folder afterwards");
    const std::string_view note = i18n::TV("opens your file manager on each export");
    s.SwitchRow(label, note, [&, id, label, note](rl::Rectangle r) {
      ui::SwitchOpts o;
      o.Tip = i18n::TV("the folder is shown with the file it just wrote picked out, where your desktop can do that");
      // Without a file manager the switch is disabled, and its tooltip reads as the tip, " — ",
      // and the shared reason.
      if (!m.CanReveal) {
        o.Disabled = true;
        o.Why = i18n::TV(kNoFileManager);
      }
      if (ctx.SwitchRowOpts(ui::IdBuf(id).Add(".reveal"), r, label, note, &act.RevealAfter, o))
        act.RevealAfterChanged = true;
    });
  }
  // An empty lastExport adds no note, so the cards below do not move down.
  if (!lastExport.empty()) s.Note(lastExport);
  // Drawing the section runs the row callbacks now, while the locals they captured still exist.
  s.DrawIn(st);
}

void Export::drawModelCard(ui::Context& ctx, std::string_view id, ui::Stack& st, const ExportModel& m,
                           ExportAction& act) {
  ui::Section s = ui::NewSection(i18n::TV("3D MODEL"));
  s.Note(i18n::TV("the extruded model and its .meshes.json sidecar, ready for a game to load"));
  {
    const std::string_view label = i18n::TV("Unlit material");
    const std::string_view note = i18n::TV(
        "the colours as painted, with no lighting — Blender and engines that honour it draw the model as Vorlie "
        "does");
    s.SwitchRow(label, note, [&, id, label, note](rl::Rectangle r) {
      // Unlit has no disabled case. On a toggle, only the flip and the Changed flag are recorded.
      if (ctx.SwitchRow(ui::IdBuf(id).Add(".unlit"), r, label, note, &act.Unlit)) act.UnlitChanged = true;
    });
  }
  // formatButtons adds the card's last row and draws the section, so nothing can be added to s
  // after it.
  formatButtons(ctx, id, ".model", exporter::formatCard::Model, s, st, m, act);
}

void Export::drawEditorsCard(ui::Context& ctx, std::string_view id, ui::Stack& st, const ExportModel& m,
                             ExportAction& act) {
  ui::Section s = ui::NewSection(i18n::TV("FOR EDITORS"));
  s.Note(i18n::TV(
      "the model as an editor opens it: a Blockbench project, or an OBJ with its material and texture beside it"));
  formatButtons(ctx, id, ".editors", exporter::formatCard::Editors, s, st, m, act);
}

void Export::drawPrintCard(ui::Context& ctx, std::string_view id, ui::Stack& st, const ExportModel& m,
                           ExportAction& act) {
  ui::Section s = ui::NewSection(i18n::TV("3D PRINT"));
  s.Note(i18n::TV("one closed solid at a millimetre per pixel — layers that overlap are merged, and nothing is inside"));
  // The first card is drawn by now: a toggle of the pose shows here at once.
  if (act.Posed && m.WhyNoPosed.empty())
    s.Note(i18n::TV("the pose does not reach this one: a printed solid is always the model as designed"));
  // By the time this card is built, the export card's switch has already run, so a toggle of the
  // pose made in this same frame already decides the note above.
  formatButtons(ctx, id, ".print", exporter::formatCard::Print, s, st, m, act);
}

void Export::formatButtons(ui::Context& ctx, std::string_view id, std::string_view group, exporter::formatCard card,
                           ui::Section& s, ui::Stack& st, const ExportModel& m, ExportAction& act) {
  ui::ButtonGroup g = ui::NewButtonGroup(ui::IdBuf(id).Add(group));
  // The buttons come from exporter::kFormatRows, filtered to this card and kept in table order. f
  // refers to the table entry itself, so the click hands the caller a pointer to that row, and the
  // caller reads details such as its Slug, "glb" or "stl", from it.
  for (const exporter::formatRow& f : exporter::kFormatRows) {
    if (f.Card != card) continue;
    exportButton(g, f.Slug, i18n::TV(f.Label), i18n::TV(f.Tip), f.Primary, m, [&act, &f] { act.Format = &f; });
  }
  groupRow(ctx, s, g);
  s.DrawIn(st);  // while the group lives
}

void Export::drawArtworkCard(ui::Context& ctx, std::string_view id, ui::Stack& st, const ExportModel& m,
                             ExportAction& act) {
  ui::Section s = ui::NewSection(i18n::TV("ARTWORK"));
  s.Note(i18n::TV("the 2D canvas as painted, at its own pixel size"));
  ui::ButtonGroup g = ui::NewButtonGroup(ui::IdBuf(id).Add(".artwork"));
  // The flag overload: a click only raises act.PNG.
  exportButton(g, "png", i18n::TV("Export artwork (PNG)"), i18n::TV("write the artwork as a flat image"), true, m,
               &act.PNG);
  groupRow(ctx, s, g);
  s.DrawIn(st);
}

void Export::sizeRow(ui::Context& ctx, std::string_view id, ui::Section& s, const ExportModel& m,
                     ExportAction& act) {
  // The stored size is shown as it is, even one missing from the menu: 777 shows as "777 px" on
  // both size rows.
  const int px = m.ImageSize;
  menuRow(ctx, id, s, i18n::TV("Image size"),
          i18n::TV("the long edge of the PNG pictures of the line art and the 3D view — the SVG and the artwork keep "
                   "the drawing's own size"),
          ui::KeptText([px] { return ImageSizeLabel(px); }, px), &ExportAction::PickSize, act);
}

void Export::drawLineArtCard(ui::Context& ctx, std::string_view id, ui::Stack& st, const ExportModel& m,
                             ExportAction& act) {
  ui::Section s = ui::NewSection(i18n::TV("LINE ART"));
  s.Note(i18n::TV("the drawing the Vector pane is set up to draw — renderer and style live there"));
  // The line art card and the 3D view card each have a size row. Each row gets its own id suffix,
  // ".size" or ".vsize", and both raise the same PickSize request.
  sizeRow(ctx, ui::KeepFrameText(id, ".size"), s, m, act);
  ui::ButtonGroup g = ui::NewButtonGroup(ui::IdBuf(id).Add(".lineart"));
  exportButton(g, "svg", i18n::TV("Export line art (SVG)"),
               i18n::TV("write the model as line art at the drawing's own size, with the Vector pane's settings"), true,
               m, &act.SVG);
  // Not primary: the SVG button is this card's primary button.
  exportButton(g, "vectorpng", i18n::TV("Export line art (PNG)"),
               i18n::TV("write that same line art as a picture, at the size above"), false, m, &act.VectorPNG);
  groupRow(ctx, s, g);
  s.DrawIn(st);
}

void Export::drawViewCard(ui::Context& ctx, std::string_view id, ui::Stack& st, const ExportModel& m,
                          ExportAction& act) {
  ui::Section s = ui::NewSection(i18n::TV("3D VIEW"));
  const int w = m.ShotW, h = m.ShotH;
  // Reads the shot size from the model, so 1024 and 768 read "1024 x 768".
  s.Readout(ui::KeptText([w, h] { return i18n::Tf("%d x %d", w, h); }, w, h));
  s.Note(i18n::TV("a photo of the 3D view in this workspace, without the ground under it"));
  sizeRow(ctx, ui::KeepFrameText(id, ".vsize"), s, m, act);
  // A Shape outside 0 to kShotShapes - 1 falls back to entry 0, so the lookup into ShotShapeKeys
  // never goes past its end.
  const int shape = m.Shape >= 0 && m.Shape < kShotShapes ? int(m.Shape) : 0;
  menuRow(ctx, ui::KeepFrameText(id, ".shape"), s, i18n::TV("Shape"),
          i18n::TV("the camera looks up and down by a fixed amount, so the shape decides how much is visible to the "
                   "sides"),
          i18n::TV(ShotShapeKeys()[size_t(shape)]), &ExportAction::PickShape, act);
  {
    const std::string_view label = i18n::TV("Transparent background");
    const std::string_view note = i18n::TV("the model alone, with nothing behind it");
    s.SwitchRow(label, note, [&, id, label, note](rl::Rectangle r) {
      if (ctx.SwitchRow(ui::IdBuf(id).Add(".transparent"), r, label, note, &act.Transparent))
        act.TransparentChanged = true;
    });
  }
  s.Note(m.Following ? i18n::TV("following the 3D view in this workspace")
                     : i18n::TV("no 3D view here — holding the last angle"));
  ui::ButtonGroup g = ui::NewButtonGroup(ui::IdBuf(id).Add(".view"));
  exportButton(g, "viewpng", i18n::TV("Export 3D view (PNG)"),
               i18n::TV("write the model as it is on screen, with no ground under it"), true, m, &act.ViewPNG);
  groupRow(ctx, s, g);
  s.DrawIn(st);
}

void Export::drawShareCard(ui::Context& ctx, std::string_view id, ui::Stack& st, const ExportModel& m,
                           ExportAction& act) {
  ui::Section s = ui::NewSection(i18n::TV("SHARE"));
  s.Note(i18n::TV("the project and every library item it uses, copied into one folder — zip that and send it"));
  ui::ButtonGroup g = ui::NewButtonGroup(ui::IdBuf(id).Add(".share"));
  ui::ButtonOpts o;
  o.Primary = true;
  o.Tip = i18n::TV("copy this project and everything it uses into a folder you can send");
  // Pack does not use exportButton, because its reason when there is no project is its own text
  // and not kNoProject.
  if (m.Dir.empty()) {
    o.Disabled = true;
    o.Why = i18n::TV("save the project first — a pack is a copy of its folder");
  }
  bool* f = &act.Pack;
  g.Button("pack", i18n::TV("Pack for sharing..."), o, [f] { *f = true; });
  groupRow(ctx, s, g);
  s.DrawIn(st);
}

ExportAction Export::Draw(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d,
                          std::string_view lastExport, const ExportModel& m) {
  ExportAction act;
  // The switch values are copied before the size check, so an empty pane still returns the stored
  // values, with no Changed flag and no request.
  act.RevealAfter = m.RevealAfter;
  act.Transparent = m.Transparent;
  act.Unlit = m.Unlit;
  act.Posed = m.Posed;
  if (!(r.width > 0 && r.height > 0)) return act;
  // The cards are drawn in a fixed order, and that order matters: the print card reads act.Posed
  // after the export card's switch may have changed it.
  ctx.Surface(r, [&] {
    ui::Stack st = scroll.Begin(r);
    drawExportCard(ctx, id, st, d, lastExport, m, act);
    st.Skip(theme::GapSection);
    drawModelCard(ctx, id, st, m, act);
    st.Skip(theme::GapSection);
    drawEditorsCard(ctx, id, st, m, act);
    st.Skip(theme::GapSection);
    drawPrintCard(ctx, id, st, m, act);
    st.Skip(theme::GapSection);
    drawArtworkCard(ctx, id, st, m, act);
    st.Skip(theme::GapSection);
    drawLineArtCard(ctx, id, st, m, act);
    st.Skip(theme::GapSection);
    drawViewCard(ctx, id, st, m, act);
    st.Skip(theme::GapSection);
    drawShareCard(ctx, id, st, m, act);
    scroll.End(ctx, id, st);
  });
  return act;
}

}  // namespace views
