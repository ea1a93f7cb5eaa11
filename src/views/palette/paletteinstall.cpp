/*
 * Shows the built-in palette catalogue as a modal and returns at most one install or restore
 * request per frame. Draw refreshes the hint, opens the modal, keeps the search field editing and
 * closes on Escape or a click outside. It rebuilds the toolbar only when barKey changes and the
 * filtered list and titles only when listKey changes, then hands off to drawList. drawList scrolls
 * and clips the cards and calls drawCard for each visible one; drawCard returns that card's
 * request. Changing the scope, the tag or the query sets scroll_ back to the top.
 */
#include "views/palette/paletteinstall.h"

#include <algorithm>
#include <cmath>

#include "command/command.h"
#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/editfield.h"
#include "ui/ids.h"
#include "ui/modal.h"
#include "ui/text.h"
#include "views/common/forms.h"

namespace views {

namespace {

constexpr std::string_view kQuery = "paletteinstall.q";
constexpr float kSwatch = 22, kPitch = 23;
constexpr float kScrollbarRoom = 12;

// Changes with the interface language: the translated texts kept between
// frames are made again then.
const char* langMark() { return i18n::TV("All").data(); }

// Counts entries that have a library copy; a change in this count marks both the hint and the list
// as stale.
size_t installedCount(std::span<const palette::CatalogueEntry> cat) {
  return size_t(std::count_if(cat.begin(), cat.end(), [](const auto& e) { return e.Installed != nullptr; }));
}

}  // namespace

std::string_view installScopeName(installScope s) {
  if (s == 1) return i18n::TV("Not installed");
  if (s == 2) return i18n::TV("Installed");
  return i18n::TV("All");
}

std::string installHint(std::span<const palette::CatalogueEntry> cat) {
  return i18n::Tf("%d of %d in your library", int(installedCount(cat)), int(cat.size()));
}

// Tags are gathered, sorted, then deduplicated; {"warm","cool"} and {"warm"} give {"cool","warm"}.
std::vector<std::string> installTags(std::span<const palette::CatalogueEntry> cat) {
  std::vector<std::string> out;
  for (const palette::CatalogueEntry& e : cat) out.insert(out.end(), e.Builtin.Tags.begin(), e.Builtin.Tags.end());
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

bool hasTag(const userlib::Meta& m, std::string_view tag) {
  return std::find(m.Tags.begin(), m.Tags.end(), tag) != m.Tags.end();
}

std::string installTitle(const palette::Item& b) {
  const int n = int(b.Pal->Colors.size());
  if (!b.Tags.empty()) return i18n::Tf("%s — %s, %d colours", b.Name, b.Tags.front(), n);
  return i18n::Tf("%s — %d colours", b.Name, n);
}

// Any state without its own case, including one whose copy is unchanged, gets the disabled
// Installed button.
installButton installAction(palette::State s) {
  installButton b;
  switch (s) {
    case palette::State::NotOurs:
      b.Label = i18n::TV("Install");
      b.Opts.Primary = true;
      b.Opts.Tip = i18n::TV("keep this palette in your library");
      break;
    case palette::State::Edited:
      b.Label = i18n::TV("Restore");
      b.Opts.Tip = i18n::TV("put your copy back the way it came — your changes to it go");
      break;
    case palette::State::Newer:
    case palette::State::EditedNewer:
      b.Label = i18n::TV("Update");
      b.Opts.Primary = true;
      b.Opts.Tip = i18n::TV("take the newer version of this one");
      break;
    default:
      b.Label = i18n::TV("Installed");
      b.Opts.Disabled = true;
      b.Opts.Why = i18n::TV("your copy of this one is exactly as it came with the app");
      break;
  }
  return b;
}

std::string_view installNote(const palette::Item& b) {
  return b.Pal->Description.empty() ? std::string_view(b.Name) : std::string_view(b.Pal->Description);
}

int installCols(const palette::Item& b) { return b.Pal->Columns > 0 ? b.Pal->Columns : 8; }

// With 10 colours and 8 columns, rows = (10+7)/8 = 2, so the height is GapTight + RowH + 2·kPitch
// + 2·SectionPad.
float installCardH(const palette::CatalogueEntry& e) {
  const int cols = installCols(e.Builtin);
  const int n = int(e.Builtin.Pal->Colors.size());
  const int rows = (n + cols - 1) / cols;
  return theme::GapTight + theme::RowH + float(rows) * kPitch + 2 * theme::SectionPad;
}

// Swatch i sits at column i % cols and row i / cols; with 8 columns, i = 9 lands at (x+23, y+23).
void drawInstallSwatches(ui::Context& ctx, std::string_view cardID, rl::Rectangle area, const palette::Item& b) {
  const int cols = installCols(b);
  for (size_t i = 0; i < b.Pal->Colors.size(); ++i) {
    const rl::Rectangle sq{area.x + float(int(i) % cols) * kPitch, area.y + float(int(i) / cols) * kPitch, kSwatch,
                           kSwatch};
    // The loop uses continue, not break, because a swatch that overflows the right edge ends only
    // its own row's run; the next row begins at the left again.
    if (sq.x + sq.width > area.x + area.width) continue;
    ui::IdBuf id(cardID);
    id.Add(".s").Add(int(i));
    const doc::Color c = b.Pal->Colors[i];
    ctx.Swatch(id, sq, {c.r, c.g, c.b, c.a}, 0);
  }
}

void PaletteInstaller::Open() {
  open_ = true;
  last_.clear();
  scroll_ = 0;
  tag_.clear();
  scope_ = 0;
}

// tags_ is replaced here before the tag lambdas capture views into its strings, so those views
// stay tied to the bar built in the same call.
ui::Bar PaletteInstaller::filterBar(ui::Context& ctx, std::span<const palette::CatalogueEntry> cat) {
  tags_ = installTags(cat);
  ui::Bar b = ui::NewBar();
  ui::Context* c = &ctx;
  ui::BarGroup scopes = b.Group();
  for (installScope s = 0; s < 3; ++s) {
    const std::string_view label = installScopeName(s);
    scopes.Fit(label, [this, c, s, label](rl::Rectangle r) {
      ui::IdBuf id("paletteinstall.sc");
      id.Add(label);
      if (c->Toggle(id, r, label, scope_ == s)) {
        scope_ = s;
        scroll_ = 0;
      }
    });
  }
  ui::BarGroup tags = b.Group();
  for (const std::string& t : tags_) {
    const std::string_view tag = t;
    tags.Fit(tag, [this, c, tag](rl::Rectangle r) {
      ui::IdBuf id("paletteinstall.tag");
      id.Add(tag);
      // Pressing the active tag clears it and pressing another replaces it, so at most one tag
      // filters at a time.
      if (c->Toggle(id, r, tag, tag_ == tag)) {
        if (tag_ == tag) tag_.clear();
        else tag_.assign(tag);
        scroll_ = 0;
      }
    });
  }
  return b;
}

// The first pass applies scope and tag. When there is a query, the survivors are ranked by name
// and matched back by ID in rank order. Entries that Rank leaves out are dropped, and if IDs
// repeat, the first kept entry with that ID wins.
std::vector<const palette::CatalogueEntry*> PaletteInstaller::filter(std::span<const palette::CatalogueEntry> cat,
                                                                     std::string_view q) const {
  std::vector<const palette::CatalogueEntry*> kept;
  for (const palette::CatalogueEntry& e : cat) {
    if (scope_ == 1 && e.Installed) continue;
    if (scope_ == 2 && !e.Installed) continue;
    if (!tag_.empty() && !hasTag(e.Builtin, tag_)) continue;
    kept.push_back(&e);
  }
  if (q.empty()) return kept;
  std::vector<command::Item> items;
  items.reserve(kept.size());
  for (const palette::CatalogueEntry* e : kept) {
    command::Item it;
    it.ID = e->Builtin.ID;
    it.Name = e->Builtin.Name;
    items.push_back(std::move(it));
  }
  std::vector<const palette::CatalogueEntry*> out;
  for (const command::Result& r : command::Rank(items, q)) {
    for (const palette::CatalogueEntry* e : kept) {
      if (e->Builtin.ID == r.Item.ID) {
        out.push_back(e);
        break;
      }
    }
  }
  return out;
}

std::pair<std::string, std::string> PaletteInstaller::Draw(ui::Context& ctx, rl::Rectangle screen,
                                                           std::span<const palette::CatalogueEntry> cat) {
  if (!open_) return {};
  // The list, its titles and the subtitle, made again only when what they
  // come from changes.
  const size_t installed = installedCount(cat);
  // listKey_ still holds the key from the last list rebuild, so this tells whether the catalogue,
  // its installed count or the language changed since then.
  const bool hintStale = listKey_.data != cat.data() || listKey_.n != cat.size() || listKey_.installed != installed ||
                         listKey_.lang != langMark();
  if (hintStale || hint_.empty()) hint_ = installHint(cat);

  ui::ModalSpec spec;
  const std::string_view title = i18n::TV("PALETTES THAT COME WITH VORLIE");
  spec.Title = title;
  spec.Note = hint_;
  // The modal is 62% of the screen width but never under 780; a 1600-wide screen gives 992.
  spec.W = std::max(780.0f, 0.62f * screen.width);
  spec.H = 660;
  spec.Margin = 60;
  auto [panel, body] = ui::BeginModal(ctx, screen, spec);

  const float topH = std::min(body.height, theme::Gap + theme::WidgetH);
  const rl::Rectangle top{body.x, body.y, body.width, topH};
  // The search always has the keyboard: Enter, Escape and presses elsewhere
  // leave it open.
  if (!ctx.Editing(kQuery)) ctx.StartEdit(kQuery, "");
  ui::FieldOpts fo;
  fo.KeepOpen = true;
  fo.Placeholder = i18n::TV("search by name");
  (void)ctx.EditFieldOpts(kQuery, {top.x, top.y, top.width, theme::WidgetH}, fo);

  // Stopping the edit after closing gives the keyboard back, since the search field would
  // otherwise keep it.
  if (ctx.KeyPressed(keys::KeyEscape) || clickedAway(ctx, panel)) {
    Close();
    ctx.StopEdit();
    return {};
  }
  const std::string typed = ctx.EditValue(kQuery, "");
  // A new query sends the list back to the top.
  if (typed != last_) {
    last_ = typed;
    scroll_ = 0;
  }

  // The bar is solved for one width, and its lambdas hold a context pointer, so a new width or
  // context also forces a rebuild.
  const barKey bk{cat.data(), cat.size(), body.width, langMark(), &ctx};
  if (!(bk == barKey_)) {
    bar_ = filterBar(ctx, cat).Solve(body.width);
    barKey_ = bk;
  }
  const float barBand = std::min(body.height - topH, theme::Gap + bar_.Height());
  bar_.Draw({body.x, top.y + topH + theme::Gap, body.width, barBand - theme::Gap});
  const rl::Rectangle area{body.x, top.y + topH + barBand, body.width,
                           std::max(0.0f, body.height - topH - barBand)};

  listKey lk;
  lk.data = cat.data();
  lk.n = cat.size();
  lk.installed = installed;
  lk.scope = scope_;
  lk.lang = langMark();
  // The query and tag are compared against last_ and tag_ directly and copied into the key only on
  // a rebuild, so a frame with nothing new copies no strings.
  if (!(listKey_.data == lk.data && listKey_.n == lk.n && listKey_.installed == lk.installed &&
        listKey_.scope == lk.scope && listKey_.lang == lk.lang && listKey_.q == last_ && listKey_.tag == tag_)) {
    lk.q = last_;
    lk.tag = tag_;
    listKey_ = std::move(lk);
    list_ = filter(cat, last_);
    titles_.resize(list_.size());
    // titles_ runs parallel to list_ by index and is rebuilt together with it.
    for (size_t i = 0; i < list_.size(); ++i) titles_[i] = installTitle(list_[i]->Builtin);
  }
  if (list_.empty()) {
    ui::TextCenteredSized(13, area, i18n::TV("no palette here matches that"), theme::Dim);
    return {};
  }
  return drawList(ctx, area);
}

std::pair<std::string, std::string> PaletteInstaller::drawList(ui::Context& ctx, rl::Rectangle area) {
  float content = 0;
  for (const palette::CatalogueEntry* e : list_) content += installCardH(*e) + theme::GapRow;
  // When the cards overflow, they are narrowed by kScrollbarRoom so they don't run under the
  // scrollbar.
  const float cardW = content > area.height ? area.width - kScrollbarRoom : area.width;
  ctx.ScrollByWheel("paletteinstall.list", area, &scroll_, content, area.height, 3 * theme::RowH);
  std::pair<std::string, std::string> out;
  ui::Clip(area, [&] {
    float y = area.y - scroll_;
    for (size_t i = 0; i < list_.size(); ++i) {
      const float h = installCardH(*list_[i]);
      const rl::Rectangle card{area.x, y, cardW, h};
      // Only cards that overlap the area are drawn, so a card that is scrolled out of view takes
      // no clicks.
      if (y + h > area.y && y < area.y + area.height) {
        ui::IdBuf id("paletteinstall.c");
        id.Add(int(i));
        auto req = drawCard(ctx, id, card, *list_[i], titles_[i]);
        // Only the first request in a frame is kept.
        if (out.first.empty() && out.second.empty()) out = std::move(req);
      }
      y += h + theme::GapRow;
    }
  });
  ctx.Scrollbar("paletteinstall.sb", area, &scroll_, content);
  return out;
}

std::pair<std::string, std::string> PaletteInstaller::drawCard(ui::Context& ctx, std::string_view id, rl::Rectangle r,
                                                               const palette::CatalogueEntry& e,
                                                               std::string_view title) {
  ui::FieldBody(r, ui::SurfaceInput, false, false);
  const float sp = theme::SectionPad;
  const rl::Rectangle in{r.x + sp, r.y + sp, std::max(0.0f, r.width - 2 * sp), std::max(0.0f, r.height - 2 * sp)};
  const rl::Rectangle head{in.x, in.y, in.width, theme::RowH};
  const installButton b = installAction(e.State);
  const float bw = ui::ButtonWOpts(b.Label, b.Opts);
  const rl::Rectangle btn{head.x + head.width - bw, head.y, bw, head.height};
  ui::IdBuf doID(id);
  doID.Add(".do");
  // The button is handled before the title so its width is known when the title space is set.
  const bool clicked = ctx.ButtonOpts(doID, btn, b.Label, b.Opts);

  const float titleW = std::max(0.0f, head.width - bw - 2 * theme::Pad);
  const rl::Rectangle titleR{head.x, head.y, titleW, head.height};
  ui::TextAtSize(head.x, head.y + (head.height - 13) / 2, ui::Ellipsize(title, titleW), 13, theme::Fg);
  ui::IdBuf nameID(id);
  nameID.Add(".name");
  if (ctx.HoverArea(nameID, titleR) && ctx.hovered(nameID)) ctx.Tooltip(nameID, installNote(e.Builtin));

  drawInstallSwatches(ctx, id, {in.x, head.y + head.height + theme::GapTight, in.width,
                                std::max(0.0f, in.y + in.height - head.y - head.height - theme::GapTight)},
                      e.Builtin);
  if (!clicked) return {};
  // When a library copy exists the request names that copy in the second slot, for Update as well
  // as Restore; otherwise the first slot carries the built-in ID to install.
  if (e.Installed) return {std::string(), e.Installed->ID};
  return {e.Builtin.ID, std::string()};
}

}  // namespace views
