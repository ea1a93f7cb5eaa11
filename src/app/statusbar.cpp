/*
 * Draws the bottom bar each frame. drawStatusBar first ages the message, then builds the
 * statistics text, rebuilds a kept flex row through statusBarRowInto, solves it and draws each
 * cell it finds by key. ageStatus clears status_ once enough finished edits have passed with the
 * same message and the same document, tracking this in statusSeen_, statusDoc_, statusRev_ and
 * statusEdits_. statusStats formats its text only when its figures change.
 */
#include "app/setup/setup.h"
#include "app/statusbar.h"

#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "views/common/langbutton.h"
#include "i18n/i18n.h"
#include "mesh/model.h"
#include "theme/theme.h"
#include "ui/draw.h"
#include "ui/framedump.h"
#include "ui/icons.h"
#include "ui/scratch.h"
#include "ui/text.h"

namespace app {
namespace {

// Sets a cell of the bar's row; its key is short, so assigning it again
// allocates nothing.
void cell(flex::Node& n, std::string_view key, float w) {
  // Resetting the node drops what an earlier frame set, such as the message cell's Grow width and
  // minimum or the stats cell's Shrink, before the fields are set again.
  n = flex::Node{};
  n.Key.assign(key);
  n.W = flex::Fixed(w);
  n.H = flex::Grow(1);
}

constexpr ui::Icon kIconHelp = 20, kIconSetup = 94;

}  // namespace

std::string_view statusStats(const mesh::Model* model, int fps, bool showModelStats, bool showFPS) {
  const bool stats = showModelStats && model;
  // A figure that is not shown is passed as -1 in KeptText's key. So with the frame rate off, an
  // fps that changes every frame does not make the text be formatted again.
  const int islands = stats ? int(model->Islands.size()) : -1, quads = stats ? int(model->Quads.size()) : -1;
  const int tris = stats ? model->TriangleCount() : -1;
  return ui::KeptText(
      [&] {
        std::string out;
        if (stats) out = i18n::Tf("%d islands · %d quads · %d tris", islands, quads, tris);
        if (showFPS) {
          if (!out.empty()) out += " · ";
          out += i18n::Tf("%d fps", fps);
        }
        return out;
      },
      islands, quads, tris, showFPS ? fps : -1);
}

float statusStatsW(std::string_view stats) {
  // No text gives a zero-wide cell, so the message takes that room too.
  return stats.empty() ? 0 : ui::TextWidthAt(kStatusTextSize, stats) + 2 * theme::Pad;
}

void statusBarRowInto(flex::Node& row, float barW, float stripW, std::string_view stats, bool recordKeys) {
  row.Dir = flex::DirRow;
  row.W = flex::Fixed(barW);
  row.H = flex::Grow(1);
  // Nine cells with the three recording keys and six without, filled below in order by i. Resizing
  // keeps the nodes already there, so each Key reuses its string's storage.
  row.Kids.resize(recordKeys ? 9 : 6);
  size_t i = 0;
  cell(row.Kids[i++], "spaces", stripW);
  flex::Node& msg = row.Kids[i++];
  cell(msg, "message", 0);
  // The message takes whatever room is left, but never less than kStatusMessageMinW. The
  // statistics cell is the one marked to shrink when the bar is narrow.
  msg.W = flex::Grow(1);
  msg.W.Min = kStatusMessageMinW;
  flex::Node& st = row.Kids[i++];
  cell(st, "stats", statusStatsW(stats));
  st.Shrink = 1;
  if (recordKeys)
    for (std::string_view k : {"rec", "recpause", "recstop"}) cell(row.Kids[i++], k, theme::TitleBarH);
  // The extra 4 pays for the 2-pixel inset on each side that drawStatusBar gives the language key.
  cell(row.Kids[i++], "lang", views::LangButtonWOpts(i18n::Current(), true) + 4);
  cell(row.Kids[i++], "help", theme::TitleBarH);
  cell(row.Kids[i++], "setup", theme::TitleBarH);
}

flex::Node statusBarRow(float barW, float stripW, std::string_view stats, bool recordKeys) {
  flex::Node row;
  statusBarRowInto(row, barW, stripW, stats, recordKeys);
  return row;
}

void App::drawStatusText(rl::Rectangle r, std::string_view t) {
  const float avail = r.width - 2 * theme::Pad;
  if (avail <= 0 || t.empty()) return;
  ui::TextAtSize(r.x + theme::Pad, r.y + (r.height - kStatusTextSize) / 2,
                 ui::EllipsizeTailAt(kStatusTextSize, t, avail), kStatusTextSize, theme::Dim);
}

void App::ageStatus() {
  const uint64_t serial = doc_->Serial(), rev = doc_->Rev();
  // A new message or another document restarts the count from the current revision.
  if (status_ != statusSeen_ || serial != statusDoc_) {
    statusSeen_ = status_;
    statusDoc_ = serial;
    statusRev_ = rev;
    statusEdits_ = 0;
    return;
  }
  // An edit counts once it is finished: a stroke's cells change every frame.
  if (rev == statusRev_ || doc_->EditOpen()) return;
  statusRev_ = rev;
  // The counter goes up before the test. With kStatusEdits at three, the third finished edit
  // clears the message.
  if (++statusEdits_ < kStatusEdits || status_.empty()) return;
  status_.clear();
  statusSeen_.clear();
  statusEdits_ = 0;
}

void App::drawStatusBar(rl::Rectangle r) {
  ageStatus();
  ui::Fill(r, theme::Panel);
  ui::Fill({r.x, r.y, r.width, 1}, theme::Divider);
  const std::string_view stats =
      statusStats(haveModel_ ? &model_ : nullptr, stats_.fps, cfg_.ShowModelStats, cfg_.ShowFPS);
  const float stripW = workspaceStrip(r).width;
  // One row, solver and layout kept for the bar: solving again allocates
  // nothing.
  static flex::Node row;
  static flex::Solver solver;
  static flex::Layout l;
  statusBarRowInto(row, r.width, stripW, stats, cfg_.RecordKeysInFooter);
  solver.Solve(row, r.x, r.y, r.width, r.height, l);
  auto at = [&](std::string_view key) {
    const auto f = l.Rect(key);
    // A key the layout lacks gives a zero rectangle, which drawStatusText skips because it has no
    // room.
    return f ? rl::Rectangle{f->X, f->Y, f->W, f->H} : rl::Rectangle{};
  };
  drawWorkspaceStrip(at("spaces"));
  if (cfg_.RecordKeysInFooter) drawRecordKeys(l);
  {
    const ui::DumpName message("status.message");
    const rl::Rectangle r = at("message");
    // KeepFrameText keeps the joined "* " text alive for the frame, so the view stays valid while
    // it is drawn.
    const std::string_view text = doc_->Dirty() ? ui::KeepFrameText("* ", status_) : std::string_view(status_);
    drawStatusText(r, text);
    // A line too long for the bar is read whole in its tooltip.
    if (!text.empty() && ui::TextWidthAt(kStatusTextSize, text) > r.width - 2 * theme::Pad) {
      // The width test includes the "* ", while the tooltip shows status_ without it.
      ctx_.HoverArea("status.message", r);
      ctx_.Tooltip("status.message", status_);
    }
  }
  drawStatusText(at("stats"), stats);
  // The language button: a key-row rectangle in the cell inset by 2, at
  // most 20 high, centred.
  {
    const rl::Rectangle c = at("lang");
    const rl::Rectangle in{c.x + 2, c.y + 2, std::max(0.0f, c.width - 4), std::max(0.0f, c.height - 4)};
    // Example: a 30-high cell gives an inset of 26, so kh is 20 and the key's top is truncated to
    // in.y + 3.
    const float kh = std::min({in.width, in.height, 20.0f});
    const rl::Rectangle key{in.x, std::trunc(in.y + (in.height - kh) / 2), in.width, kh};
    if (views::LangButtonOpts(ctx_, "status.lang", key, i18n::Current(), true)) openLangMenu(key);
  }
  ui::IconOpts help;
  help.Label = i18n::TV("Help");
  help.Tip = i18n::TV("what all this is, and the keys that work everywhere");
  if (ctx_.PaneButtonOpts("status.help", at("help"), kIconHelp, theme::KeyTintHelp(), help))
    openHelp(-1, at("help"), true, screenRect());
  ui::IconOpts setup;
  const std::string_view setupLabel = i18n::TV("Setup");
  const rl::Rectangle setupKey = at("setup");
  // The tip names the current key: made only while the pointer is on the
  // key, so that an idle frame does not format it.
  const std::string setupTipText = ui::Inside(ctx_.Mouse, setupKey) ? setupTip() : std::string();
  setup.Label = setupLabel;
  setup.Tip = setupTipText;
  if (ctx_.PaneButtonOpts("status.setup", setupKey, kIconSetup, theme::KeyTintPane(), setup))
    openSetupAt({setupKey.x, setupKey.y});
}

}  // namespace app
