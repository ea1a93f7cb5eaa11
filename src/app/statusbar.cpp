#include "app/statusbar.h"

#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "views/langbutton.h"
#include "i18n/i18n.h"
#include "mesh/model.h"
#include "theme/theme.h"
#include "ui/draw.h"
#include "ui/icons.h"
#include "ui/text.h"

namespace app {
namespace {

flex::Node cell(std::string key, float w) {
  flex::Node n;
  n.Key = std::move(key);
  n.W = flex::Fixed(w);
  n.H = flex::Grow(1);
  return n;
}

constexpr ui::Icon kIconHelp = 20, kIconSetup = 94;

}  // namespace

std::string statusStats(const mesh::Model* model, int fps, bool showModelStats, bool showFPS) {
  std::string out;
  if (showModelStats && model) {
    out = i18n::Tf("%d islands · %d quads · %d tris", int(model->Islands.size()), int(model->Quads.size()),
                   model->TriangleCount());
  }
  if (showFPS) {
    if (!out.empty()) out += " · ";
    out += i18n::Tf("%d fps", fps);
  }
  return out;
}

float statusStatsW(std::string_view stats) {
  return stats.empty() ? 0 : ui::TextWidthAt(kStatusTextSize, stats) + 2 * theme::Pad;
}

flex::Node statusBarRow(float barW, float stripW, std::string_view stats, bool recordKeys) {
  flex::Node row;
  row.Dir = flex::DirRow;
  row.W = flex::Fixed(barW);
  row.H = flex::Grow(1);
  row.Kids.push_back(cell("spaces", stripW));
  flex::Node msg = cell("message", 0);
  msg.W = flex::Grow(1);
  msg.W.Min = kStatusMessageMinW;
  row.Kids.push_back(std::move(msg));
  flex::Node st = cell("stats", statusStatsW(stats));
  st.Shrink = 1;
  row.Kids.push_back(std::move(st));
  if (recordKeys)
    for (const char* k : {"rec", "recpause", "recstop"}) row.Kids.push_back(cell(k, theme::TitleBarH));
  row.Kids.push_back(cell("lang", views::LangButtonWOpts(i18n::Current(), true) + 4));
  row.Kids.push_back(cell("help", theme::TitleBarH));
  row.Kids.push_back(cell("setup", theme::TitleBarH));
  return row;
}

void App::drawStatusText(rl::Rectangle r, std::string_view t) {
  const float avail = r.width - 2 * theme::Pad;
  if (avail <= 0 || t.empty()) return;
  ui::TextAtSize(r.x + theme::Pad, r.y + (r.height - kStatusTextSize) / 2,
                 ui::EllipsizeTailAt(kStatusTextSize, t, avail), kStatusTextSize, theme::Dim);
}

void App::drawStatusBar(rl::Rectangle r) {
  ui::Fill(r, theme::Panel);
  ui::Fill({r.x, r.y, r.width, 1}, theme::Divider);
  const std::string stats = statusStats(haveModel_ ? &model_ : nullptr, stats_.fps, cfg_.ShowModelStats, cfg_.ShowFPS);
  const float stripW = workspaceStrip(r).width;
  const flex::Layout l = flex::Solve(statusBarRow(r.width, stripW, stats, cfg_.RecordKeysInFooter), r.x, r.y,
                                     r.width, r.height);
  auto at = [&](std::string_view key) {
    const auto f = l.Rect(key);
    return f ? rl::Rectangle{f->X, f->Y, f->W, f->H} : rl::Rectangle{};
  };
  drawWorkspaceStrip(at("spaces"));
  // The recording keys join when they are built.
  drawStatusText(at("message"), doc_->Dirty() ? "* " + status_ : status_);
  drawStatusText(at("stats"), stats);
  // The language button: a key-row rectangle in the cell inset by 2, at
  // most 20 high, centred.
  {
    const rl::Rectangle c = at("lang");
    const rl::Rectangle in{c.x + 2, c.y + 2, std::max(0.0f, c.width - 4), std::max(0.0f, c.height - 4)};
    const float kh = std::min({in.width, in.height, 20.0f});
    const rl::Rectangle key{in.x, std::trunc(in.y + (in.height - kh) / 2), in.width, kh};
    if (views::LangButtonOpts(ctx_, "status.lang", key, i18n::Current(), true)) openLangMenu(key);
  }
  ui::IconOpts help;
  const std::string helpLabel = i18n::T("Help");
  const std::string helpTip = i18n::T("what all this is, and the keys that work everywhere");
  help.Label = helpLabel;
  help.Tip = helpTip;
  if (ctx_.PaneButtonOpts("status.help", at("help"), kIconHelp, theme::KeyTintHelp(), help))
    openHelp(-1, at("help"), true, screenRect());
  ui::IconOpts setup;
  const std::string setupLabel = i18n::T("Setup");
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
