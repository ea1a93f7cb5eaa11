/*
 * Draws the startup launcher: a modal card over a scrim, with an identity column on the left and a
 * list of recent projects on the right. Draw builds a fresh LauncherAction each frame, and the
 * drawing methods only set its fields. Launcher itself keeps the open flag, the don't-show box,
 * the picked project, the list's scroll and the tree rows made from the recents. Enter follows the
 * same order as the primary button: a reachable picked project, else the first recent if it is
 * reachable, else a new project. Escape dismisses. Draw shows nothing until Open has been called.
 */
#include "views/project/launcher.h"

#include <algorithm>

#include "base/file.h"
#include "config/config.h"
#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/brand.h"
#include "ui/buttongroup.h"
#include "ui/chips.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/popup.h"
#include "ui/scratch.h"
#include "ui/section.h"
#include "ui/text.h"
#include "ui/toggles.h"
#include "views/common/langbutton.h"
#include "views/dialogs/modalkeys.h"
#include "views/setup/credits.h"

namespace views {

namespace {

// The card is capped at kCardMaxW by kCardMaxH and leaves at least kCardMargin of the area around
// it.
constexpr float kCardMaxW = 1060, kCardMaxH = 768, kCardMargin = 80;
constexpr float kLeftW = 330;
constexpr float kLineH = 16;
constexpr float kLogoShare = 0.62f;
constexpr float kSkipW = 110;
constexpr int kLabelSize = 13;

// Used by both the layout and the drawing, so the measured height matches the drawn text.
std::string_view tagline() {
  return i18n::TV("The cosy pixel art tool for lo-fi 3D designers and game creators.");
}

// A text row's baseline: 13-pixel text centred in r.
float textY(rl::Rectangle r) { return r.y + (r.height - kLabelSize) / 2; }

}  // namespace

rl::Rectangle launcherCard(rl::Rectangle area) {
  // Example: an area of 1200 by 900 gives w = min(1120, 1060) = 1060 and h = min(820, 768) = 768,
  // centred in the area.
  const float w = std::max(0.0f, std::min(area.width - kCardMargin, kCardMaxW));
  const float h = std::max(0.0f, std::min(area.height - kCardMargin, kCardMaxH));
  return {area.x + (area.width - w) / 2, area.y + (area.height - h) / 2, w, h};
}

std::pair<rl::Rectangle, rl::Rectangle> launcherColumns(rl::Rectangle card) {
  const float in = 2 * theme::Pad;
  const rl::Rectangle inner{card.x + in, card.y + in, std::max(0.0f, card.width - 2 * in),
                            std::max(0.0f, card.height - 2 * in)};
  // The left column is capped at kLeftW; the right one gets what is left after a gap of two pads,
  // down to zero width.
  const float lw = std::min(kLeftW, inner.width);
  const rl::Rectangle left{inner.x, inner.y, lw, inner.height};
  const float rx = inner.x + lw + in;
  const rl::Rectangle right{rx, inner.y, std::max(0.0f, inner.x + inner.width - rx), inner.height};
  return {left, right};
}

// Shared by layoutIdentity and drawIdentity, so the rows measured for the credits match the lines
// drawn in them.
std::array<std::string_view, 3> launcherCredits() {
  return {i18n::TV("GLFW — Marcus Geelnard and Camilla Löwy, zlib/libpng licence"),
          i18n::TV("FreeType — David Turner, Robert Wilhelm and Werner Lemberg, FreeType License"),
          i18n::TV("Commit Mono — the Commit Mono authors, SIL Open Font License 1.1")};
}

identityLayout layoutIdentity(rl::Rectangle col) {
  identityLayout l;
  ui::Stack st = ui::NewStack(col);
  st.gap = theme::Gap;
  const float w = st.rect.width;
  // The logo row's height follows from kLogoShare of the width and the logo's aspect; the logo is
  // then centred across the column.
  const rl::Rectangle logoRow = st.Row(kLogoShare * w / ui::kStackedLogoAspect);
  const float lw = kLogoShare * w;
  l.logo = {logoRow.x + (w - lw) / 2, logoRow.y, lw, logoRow.height};
  st.Skip(theme::GapSection);
  l.version = st.Row(theme::RowH);
  st.Skip(theme::GapRow);
  l.tagline = st.Row(ui::BlockH(tagline(), w));
  st.Skip(theme::GapRow);
  const rl::Rectangle link = st.Row(kLineH);
  // The link's box is only as wide as the address text, capped at the column, so clicks beside the
  // text do not follow it.
  l.link = {link.x, link.y, std::min(w, ui::TextWidthAt(kLabelSize, kHomeURL)), link.height};
  st.Skip(theme::GapSection);
  l.creditsRule = st.Row(theme::RowH);
  const std::array<std::string_view, 3> lines = launcherCredits();
  for (size_t i = 0; i < lines.size(); ++i) l.credits[i] = st.Row(ui::BlockH(lines[i], w));
  const float bw = LangButtonWOpts(i18n::Current(), false);
  // The language button sits at the column's bottom edge, outside the stack.
  l.lang = {col.x, col.y + col.height - theme::WidgetH, bw, theme::WidgetH};
  return l;
}

// The first entry with a matching Dir decides; a dir that is not in the list counts as
// unreachable.
bool launcherReachable(std::span<const RecentEntry> recents, std::string_view dir) {
  for (const RecentEntry& e : recents)
    if (e.Dir == dir) return e.Reachable;
  return false;
}

// Only the first recent can be continued, and only when it is reachable; an empty view means no
// Continue button.
std::string_view launcherContinues(std::span<const RecentEntry> recents) {
  return !recents.empty() && recents.front().Reachable ? std::string_view(recents.front().Dir) : std::string_view();
}

bool Launcher::pickedReachable(std::span<const RecentEntry> recents) const {
  return !selected_.empty() && launcherReachable(recents, selected_);
}

// Each opening clears the pick and takes the box's state from the caller.
void Launcher::Open(bool dontShow) {
  open_ = true;
  dontShow_ = dontShow;
  selected_.clear();
}

// The label goes at the left, the value at the right, and the rule fills the gap between them with
// a pad on each side; the rule is left out when there is no room.
void Launcher::ruleRow(rl::Rectangle r, std::string_view label, std::string_view value) {
  const float y = textY(r);
  const float lw = ui::TextWidthAt(kLabelSize, label);
  ui::TextAtSize(r.x, y, label, kLabelSize, theme::TextLabel());
  float right = r.x + r.width;
  if (!value.empty()) {
    const float vw = ui::TextWidthAt(kLabelSize, value);
    right -= vw;
    ui::TextAtSize(right, y, value, kLabelSize, theme::TextNote());
    right -= theme::Pad;
  }
  const float x0 = r.x + lw + theme::Pad;
  if (right > x0) ui::Rule({x0, r.y, right - x0, r.height});
}

void Launcher::drawIdentity(ui::Context& ctx, rl::Rectangle col, bool canOpenHome, LauncherAction& act) {
  const identityLayout l = layoutIdentity(col);
  ui::DrawStackedLogoIn(l.logo);
  ruleRow(l.version, i18n::TV("VERSION"), config::kAppVersion);
  ui::Block(l.tagline, tagline(), theme::TextLabelBright());
  ui::LinkOpts o;
  // Without a browser the link is disabled and gives its reason instead of opening.
  o.Disabled = !canOpenHome;
  o.Tip = i18n::TV("open the Vorlie page in your browser");
  if (!canOpenHome) o.Why = i18n::TV("this machine has no browser to open it with — the address is above, to type in");
  if (ctx.LinkOpts("launcher.home", l.link, kHomeURL, o)) act.OpenHome = true;
  ruleRow(l.creditsRule, i18n::TV("CREDITS"), {});
  const std::array<std::string_view, 3> lines = launcherCredits();
  for (size_t i = 0; i < lines.size(); ++i) ui::Block(l.credits[i], lines[i], theme::TextNote());
  // The button only asks for the menu; the action carries where it should open.
  if (LangButtonOpts(ctx, "launcher.lang", l.lang, i18n::Current(), false)) {
    act.OpenLangMenu = true;
    act.LangMenuAt = l.lang;
  }
}

// The rows are rebuilt only when the count, the language, or any entry's dir, title or
// reachability differs; the language counts because "(missing)" is translated.
void Launcher::syncRows(std::span<const RecentEntry> recents) {
  const i18n::Lang lang = i18n::Current();
  bool same = rows_.size() == recents.size() && rowsLang_ == lang;
  for (size_t i = 0; same && i < recents.size(); ++i)
    same = rows_[i].Key == recents[i].Dir && rows_[i].Label == recents[i].Title &&
           rows_[i].Dimmed == !recents[i].Reachable;
  if (same) return;
  rowsLang_ = lang;
  rows_.assign(recents.size(), ui::TreeRow{});
  for (size_t i = 0; i < recents.size(); ++i) {
    const RecentEntry& e = recents[i];
    ui::TreeRow& r = rows_[i];
    r.Key = e.Dir;
    r.Label = e.Title;
    r.Suffix = e.Reachable ? base::BaseName(e.Dir) + "/" : i18n::T("(missing)");
    r.Dimmed = !e.Reachable;
  }
}

void Launcher::drawProjects(ui::Context& ctx, std::span<const RecentEntry> recents, rl::Rectangle col,
                            LauncherAction& act) {
  ui::Stack st = ui::NewStack(col);
  st.gap = theme::Gap;
  const float w = st.rect.width;
  const rl::Rectangle title = st.Row(theme::RowH);
  ui::TextAtSize(title.x, textY(title), i18n::TV("OPEN A PROJECT"), kLabelSize, theme::Accent);
  // The Continue block appears only when the first recent is reachable.
  const bool offered = !launcherContinues(recents).empty();
  if (offered) {
    const RecentEntry& last = recents.front();
    const rl::Rectangle b = st.Row(theme::WidgetH);
    const std::string_view label = ui::KeptText([&] { return i18n::Tf("Continue %q", last.Title); }, last.Title);
    // What a returning user most likely wants, so Enter's answer, unless a
    // project was picked in the list.
    ui::ButtonOpts o;
    // Continue is the primary button unless a reachable project is picked, the same choice Enter
    // makes below.
    o.Primary = !pickedReachable(recents);
    if (ctx.ButtonOpts("launcher.last", b, label, o)) act.Open = last.Dir;
    const rl::Rectangle dir = st.Row(theme::RowH);
    ui::TextAtSize(dir.x, textY(dir), ui::Ellipsize(last.Dir, w), kLabelSize, theme::Dim);
    st.Skip(theme::Pad);
  }
  // Room kept under the list for the button row and the checkbox row, each with its gap, and the
  // status line.
  const float footer = 2 * (theme::WidgetH + theme::Gap) + theme::RowH;
  const rl::Rectangle rest = st.Remaining();
  const rl::Rectangle list{rest.x, rest.y, w, std::max(0.0f, rest.height - footer)};
  if (recents.empty()) {
    ui::Block(list, i18n::TV("no projects yet — New project starts one, Browse... finds one"), theme::TextNote());
  } else {
    syncRows(recents);
    ui::Field(list, ui::SurfaceInput, false, false);
    const rl::Rectangle inner{list.x + 2, list.y + 2, std::max(0.0f, list.width - 4),
                              std::max(0.0f, list.height - 4)};
    const ui::TreeResult res = ctx.Tree("launcher.files", inner, rows_, selected_, &scroll_);
    if (!res.Clicked.empty()) {
      // Clicking the row that is already picked opens it, but only when it is reachable; a first
      // click only picks it. A missing project can be picked but never opened.
      if (res.Clicked == selected_ && launcherReachable(recents, selected_)) act.Open = selected_;
      selected_ = res.Clicked;
    }
  }

  // The footer: the buttons, the box with Skip, the status line.
  const rl::Rectangle buttons{list.x, list.y + list.height + theme::Gap, w, theme::WidgetH};
  const rl::Rectangle boxRow{list.x, buttons.y + theme::WidgetH + theme::Gap, w, theme::WidgetH};
  const rl::Rectangle status{list.x, boxRow.y + theme::WidgetH, w, theme::RowH};
  const bool picked = pickedReachable(recents);
  ui::ButtonGroup g = ui::NewButtonGroup("launcher");
  {
    ui::ButtonOpts o;
    // Open is enabled and primary only with a reachable pick.
    o.Primary = picked;
    o.Disabled = !picked;
    o.Tip = i18n::TV("open the project picked above");
    if (!picked) o.Why = i18n::TV("pick a project from the list first");
    const std::string_view label =
        picked ? ui::KeptText([&] { return i18n::Tf("Open %s", base::BaseName(selected_)); }, selected_)
               : i18n::TV("Open");
    std::string* open = &act.Open;
    const std::string* sel = &selected_;
    g.Button("open", label, o, [open, sel] { *open = *sel; });
  }
  {
    ui::ButtonOpts o;
    o.Tip = i18n::TV("find a project that is not on this list");
    bool* browse = &act.Browse;
    g.Button("browse", i18n::TV("Browse..."), o, [browse] { *browse = true; });
  }
  {
    ui::ButtonOpts o;
    // New project is primary only when neither Open nor Continue is, so exactly one of the three
    // buttons is primary at any time.
    o.Primary = !picked && !offered;
    o.Tip = i18n::TV("start somewhere new");
    bool* fresh = &act.NewProject;
    g.Button("new", i18n::TV("New project"), o, [fresh] { *fresh = true; });
  }
  g.DrawIn(ctx, buttons);
  const float skipW = std::min(kSkipW, boxRow.width);
  // The checkbox writes dontShow_ directly, while the Skip button keeps the rest of the row.
  ctx.Checkbox("launcher.dontshow", {boxRow.x, boxRow.y, boxRow.width - skipW, boxRow.height},
               i18n::TV("don't show this at startup"), &dontShow_);
  ui::ButtonOpts so;
  so.Tip = i18n::TV("go straight to the canvas without opening a project");
  if (ctx.ButtonOpts("launcher.skip", {boxRow.x + boxRow.width - skipW, boxRow.y, skipW, boxRow.height},
                     i18n::TV("Skip"), so))
    act.Dismiss = true;
  const int64_t n = int64_t(recents.size());
  // Without recents the line is fixed; otherwise the count chooses the singular or the plural.
  const std::string_view line =
      n == 0 ? i18n::TV("Esc to skip")
             : ui::KeptText([n] { return i18n::N("%d recent project - Esc to skip", "%d recent projects - Esc to skip", n); },
                            n);
  ui::TextAtSize(status.x, textY(status), line, kLabelSize, theme::Dim);
}

LauncherAction Launcher::Draw(ui::Context& ctx, std::span<const RecentEntry> recents, rl::Rectangle area,
                              bool canOpenHome) {
  LauncherAction act;
  // Draw never clears open_ itself.
  if (!open_) return act;
  ui::Fill(area, theme::ModalScrim());
  const rl::Rectangle card = launcherCard(area);
  ui::PanelBody(card, true);
  const auto [left, right] = launcherColumns(card);
  drawIdentity(ctx, left, canOpenHome, act);
  drawProjects(ctx, recents, right, act);
  // Keys are handled only when ctx.Available reports the launcher.
  if (ctx.Available("launcher")) {
    // Escape skips; Enter does what the primary button does: open the
    // project picked above, else continue the last one, else start a new
    // one.
    if (modalCancel(ctx)) {
      act.Dismiss = true;
    } else if (modalAccept(ctx) && act.Open.empty() && !act.NewProject) {
      if (pickedReachable(recents)) {
        act.Open = selected_;
      } else if (const std::string_view last = launcherContinues(recents); !last.empty()) {
        act.Open = last;
      } else {
        act.NewProject = true;
      }
    }
  }
  return act;
}

}  // namespace views
