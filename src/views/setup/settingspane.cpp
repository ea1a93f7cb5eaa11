/*
 * Draws the Settings pane as a column of cards in a scrolled body, with the SETTINGS FILE card
 * pinned beneath it when the pane is tall enough, or appended after the other cards when it is
 * not. Draw seeds a SettingsAction with a copy of the model's preferences, and every control edits
 * that copy through the callable its card runs while being drawn, so the answer carries the whole
 * set with this frame's edits. Switches and the pan speed slider set Changed. The language and
 * 3D-view buttons only ask for a menu, with the button's rectangle. Restore defaults only sets
 * Reset. settingsFootH measures the footer by solving a card with the same head and one widget row
 * at a fixed 400 pixels, so the footer's height does not depend on the pane's width.
 */
#include "views/setup/settingspane.h"

#include <algorithm>
#include <cmath>

#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/card.h"
#include "ui/context.h"
#include "ui/ids.h"
#include "ui/scratch.h"
#include "ui/select.h"
#include "ui/text.h"
#include "views/common/langbutton.h"
#include "views/view3d/grid3d.h"

namespace views {

namespace {

struct idOf : ui::IdBuf {
  // Joins the pane id and a suffix, so every control's id is specific to the id this pane was
  // drawn with.
  idOf(std::string_view id, std::string_view part) { Add(id).Add(part); }
};

// A switch row of a card: flipping it flips *value and marks the action.
// A switch with a reason (why) is disabled and says so after its tip.
void switchRow(ui::Context& ctx, ui::Section& s, std::string_view id, std::string_view suffix,
               std::string_view label, std::string_view note, std::string_view tip, bool* value,
               SettingsAction& act, std::string_view why = {}) {
  // The callable holds only views, a pointer and references; they stay valid because each card
  // runs it through DrawIn inside the same block that built it.
  s.SwitchRow(label, note, [&ctx, id, suffix, label, note, tip, value, &act, why](rl::Rectangle r) {
    ui::SwitchOpts o;
    o.Tip = tip;
    // A switch is disabled exactly when a reason is given; the test sees the tooltip as the tip, a
    // dash, then the reason.
    o.Disabled = !why.empty();
    o.Why = why;
    // Changed is set only when SwitchRowOpts reports a flip, so hovering or a disabled press
    // leaves the action unchanged.
    if (ctx.SwitchRowOpts(idOf(id, suffix), r, label, note, value, o)) act.Changed = true;
  });
}


}  // namespace

std::unique_ptr<Settings> NewSettings() { return std::make_unique<Settings>(); }

float settingsFootH() {
  ui::Section s = ui::NewSection(i18n::TV("SETTINGS FILE"));
  // The row's callable draws nothing; it only gives the card its height for Solve.
  s.Row(theme::WidgetH, [](rl::Rectangle) {});
  return s.Solve(400).Height() + 2 * theme::Pad;
}

std::pair<rl::Rectangle, rl::Rectangle> settingsBody(rl::Rectangle r) {
  const float fh = settingsFootH();
  // Pinning needs room for the footer plus four rows. If fh were 80 and RowH 24, a 176-pixel pane
  // would pin and a 175-pixel pane would not. When unpinned, the footer is a zero-height strip at
  // the bottom edge and the body is the whole rectangle.
  if (fh + 4 * theme::RowH > r.height) return {r, {r.x, r.y + r.height, r.width, 0}};
  // The body loses fh from its bottom, so the body's and footer's heights always add up to
  // r.height.
  return {{r.x, r.y, r.width, r.height - fh}, {r.x, r.y + r.height - fh, r.width, fh}};
}

void settingsAside(ui::Context& ctx, std::string_view id, ui::Section& s, const SettingsModel& m) {
  const idOf where(id, ".where");
  // While saving, the head shows a read-out whose tip is the file path. Otherwise it shows an
  // orange status explaining why nothing is written.
  if (m.Saving) {
    s.ReadoutTip(ctx, where, i18n::TV("on disc"), m.Path);
    return;
  }
  s.StatusTip(ctx, where, i18n::TV("Not saving"), theme::Orange,
              i18n::TV("this run was started with -project, -screenshot or -record, so it writes no settings — what "
                       "you change lasts until it ends"));
}

SettingsAction Settings::Draw(ui::Context& ctx, std::string_view id, rl::Rectangle r, const SettingsModel& m) {
  SettingsAction act;
  // Starting from the model's values makes untouched fields pass through unchanged, so the shell
  // can apply the action as a whole.
  act.Prefs = m.Prefs;
  act.AskBeforeQuit = m.AskBeforeQuit;
  act.ShowLauncher = m.ShowLauncher;
  // Plain names: the callable below captures them.
  const auto parts = settingsBody(r);
  const rl::Rectangle body = parts.first, foot = parts.second;
  ctx.Surface(body, [&] {
    ui::Stack st = scroll.Begin(body);
    drawSections(ctx, id, st, m, act);
    // With no room to pin, the footer is drawn inside the scroll after a SectionPad gap, so it is
    // still reachable.
    if (foot.height <= 0) {
      st.Skip(theme::SectionPad);
      drawFooter(ctx, id, st, m, act);
    }
    // End comes after all the content, the footer included, so the scroll covers everything that
    // was drawn.
    scroll.End(ctx, id, st);
  });
  if (foot.height > 0) {
    ctx.Surface(foot, [&] {
      ui::Stack st = ui::NewStack(foot);
      st.gap = theme::Gap;
      drawFooter(ctx, id, st, m, act);
    });
  }
  return act;
}

void Settings::drawSections(ui::Context& ctx, std::string_view id, ui::Stack& st, const SettingsModel& m,
                            SettingsAction& act) {
  {
    ui::Section s = ui::NewSection(i18n::TV("LANGUAGE"));
    const std::string_view lang = m.Lang;  // lives as long as the model
    s.Row(theme::WidgetH, [&ctx, id, lang, &act](rl::Rectangle r) {
      // The button is as wide as the language name needs, but never wider than the row.
      const rl::Rectangle b{r.x, r.y, std::min(r.width, LangButtonWOpts(lang, false)), r.height};
      const idOf bid(id, ".lang");
      if (LangButtonOpts(ctx, bid, b, lang, false,
                         i18n::TV("the interface language — applies at once, and is remembered"))) {
        act.OpenLangMenu = true;
        // The request carries the button's rectangle along with the flag.
        act.LangMenuAt = b;
      }
    });
    s.DrawIn(st);
    st.Skip(theme::GapSection);
  }
  {
    ui::Section s = ui::NewSection(i18n::TV("INPUT"));
    switchRow(ctx, s, id, ".invzoom", i18n::TV("Reverse zoom direction"), i18n::TV("if two fingers zoom the wrong way"),
              i18n::TV("which way a trackpad scrolls to zoom in depends on your system's natural-scrolling setting, "
                       "which the app cannot read"),
              &act.Prefs.InvertZoom, act);
    switchRow(ctx, s, id, ".invpan", i18n::TV("Reverse pan direction"), i18n::TV("shift + scroll, and sideways swipes"),
              {}, &act.Prefs.InvertPan, act);
    const std::string_view label = i18n::TV("Pan speed");
    s.SliderRow(label, [&ctx, id, label, &act](rl::Rectangle r) {
      // A stored speed is clamped in floating point before it becomes a
      // whole number (one past the range, or not a number, shows an end).
      const float ps = act.Prefs.panSpeed();
      // With the test's values, a stored 1e30 shows 160 and a stored 3 shows 16.
      int v = ps >= kPanSpeedMin ? int(std::min(ps, kPanSpeedMax)) : int(kPanSpeedMin);
      // Only a real change of value writes PanSpeed, so a stored 0 (absent) stays 0 through any
      // frame in which the slider is not moved.
      const int before = v;
      ui::SliderOpts o;
      o.Tip = i18n::TV("screen pixels per detent of scroll");
      if (ctx.SliderIntOpts(idOf(id, ".panspeed"), r, label, &v, int(kPanSpeedMin), int(kPanSpeedMax), o) &&
          v != before) {
        act.Prefs.PanSpeed = float(v);
        act.Changed = true;
      }
    });
    s.DrawIn(st);
    st.Skip(theme::GapSection);
  }
  {
    ui::Section s = ui::NewSection(i18n::TV("CANVAS"));
    switchRow(ctx, s, id, ".grid", i18n::TV("Show the pixel grid"), i18n::TV("on 2D canvases, from 6x zoom up"),
              i18n::TV("the per-cell grid, with a brighter line every eight"), &act.Prefs.PixelGrid, act);
    switchRow(ctx, s, id, ".smooth", i18n::TV("Smooth the patterns"), i18n::TV("anti-aliased grids, dots and checkers"),
              i18n::TV("softens the pixel grid, the transparency checker and the pane grips"),
              &act.Prefs.SmoothPatterns, act,
              m.CanSmooth ? std::string_view{} : i18n::TV("this machine's driver could not compile the pattern shader"));
    s.DrawIn(st);
    st.Skip(theme::GapSection);
  }
  drawGridSection(ctx, id, st, act);
  {
    ui::Section s = ui::NewSection(i18n::TV("STARTUP"));
    switchRow(ctx, s, id, ".launcher", i18n::TV("Show the project chooser at startup"),
              i18n::TV("the list of projects, before anything opens"), {}, &act.ShowLauncher, act);
    switchRow(ctx, s, id, ".confirmquit", i18n::TV("Ask before quitting"),
              i18n::TV("you are always asked when there is unsaved work"),
              i18n::TV("turning this off skips the dialog only when there is nothing to lose"), &act.AskBeforeQuit,
              act);
    s.DrawIn(st);
    st.Skip(theme::GapSection);
  }
  {
    ui::Section s = ui::NewSection(i18n::TV("DEBUG"));
    switchRow(ctx, s, id, ".fps", i18n::TV("Show the frame rate"), i18n::TV("frames per second, on the status bar"),
              i18n::TV("an average over the last thirty frames drawn — the app rests between them, so this is not the "
                       "display's rate"),
              &act.Prefs.ShowFPS, act);
    switchRow(ctx, s, id, ".modelstats", i18n::TV("Show the model stats"), i18n::TV("islands, quads and triangles"),
              i18n::TV("what the extruded model costs, and what greedy merging saved: far fewer quads than cells "
                       "means it worked"),
              &act.Prefs.ShowModelStats, act);
    s.DrawIn(st);
  }
}

void Settings::drawGridSection(ui::Context& ctx, std::string_view id, ui::Stack& st, SettingsAction& act) {
  ui::Section s = ui::NewSection(i18n::TV("3D VIEW"));
  // The test shows stored numbers outside the known styles (9, -3) displaying as Delicate.
  const GridStyle g = act.Prefs.grid3D();
  const std::string_view name = gridStyleName(g);
  s.Row(theme::WidgetH, [&ctx, id, name, &act](rl::Rectangle r) {
    // The select is sized to the current style's name, capped at the row's width.
    const rl::Rectangle b{r.x, r.y, std::min(r.width, ui::SelectW(name, 0)), r.height};
    ui::SelectOpts o;
    o.Tip = i18n::TV("what a 3D pane draws under the model");
    if (ctx.SelectButtonOpts(idOf(id, ".grid3d"), b, name, o)) {
      act.OpenGridMenu = true;
      act.GridMenuAt = b;
    }
  });
  s.Note(ui::KeptText([g] { return GridStyleNote(g); }, g));
  s.Note(i18n::TV("each style's colour and sliders live in the Shaders pane"));
  s.DrawIn(st);
  st.Skip(theme::GapSection);
}

void Settings::drawFooter(ui::Context& ctx, std::string_view id, ui::Stack& st, const SettingsModel& m,
                          SettingsAction& act) {
  ui::Section s = ui::NewSection(i18n::TV("SETTINGS FILE"));
  settingsAside(ctx, id, s, m);
  s.Row(theme::WidgetH, [&ctx, id, &act](rl::Rectangle r) {
    ui::ButtonOpts o;
    o.Tip = ui::KeptText(
        [] {
          // The default pan speed is formatted from kPanSpeedDefault, so the tip stays in step
          // with the constant.
          return i18n::Tf(
              "back to how the app ships: pan speed %d, the pixel grid on, the Delicate ground, the project chooser "
              "and the quit question back, no frame rate or model stats, and the Export pane's choices cleared — the "
              "language and the model style stay",
              int(kPanSpeedDefault));
        });
    // Restore only sets Reset, leaving Changed false; the test checks this.
    if (ctx.ButtonOpts(idOf(id, ".reset"), r, i18n::TV("Restore defaults"), o)) act.Reset = true;
  });
  s.DrawIn(st);
}

}  // namespace views
