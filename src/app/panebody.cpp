/*
 * Keeps a record per pane id and draws each pane's body through its kind's row. drawPaneBody first
 * asks Find whether a record exists, then For returns it or makes it, then the row's body draws
 * it. A missing row, a row with no body, or a body that returns false falls back to the kind's
 * name. A record is released (the BeforeRelease hook, then Unload when it holds resources) before
 * it is replaced, dropped or cleared.
 */
#include "app/panebody.h"

#include "app/app.h"
#include "app/kindrow.h"
#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/draw.h"
#include "ui/text.h"
#include "views/common/choose.h"

namespace app {

// The shell's own slots: the retired one, which nothing shows, and the
// card a pane shows before it is told what to show.
constinit const kindRow kRetiredRow{.kind = kKindRetired};

constinit const kindRow kChooseRow{
    .kind = kKindChoose,
    .slug = "choose",
    .name = i18n::Mark("Choose"),
    .icon = ui::IconHelp,
    .make = makeAs<views::Choose>,
    .body = bodyAs<views::Choose,
                   [](App& a, views::Choose& ch, const paneCall& c) { ch.Draw(a.Ctx(), c.r, c.id); }>,
    .popout = {420, 200, 0, 0},
    .help = views::helpChoose,
    .readsTheRig = false,
};

namespace {

// A null row or a row with no make gives null, so kinds that keep no record get none.
std::unique_ptr<views::PaneState> newState(Kind k) {
  const kindRow* row = kindRowOf(k);
  return row && row->make ? row->make() : nullptr;
}

}  // namespace

void paneStates::release(views::PaneState* st) const {
  if (!st) return;
  if (BeforeRelease) BeforeRelease(st);
  if (auto* r = dynamic_cast<views::PaneResources*>(st)) r->Unload();
}

views::PaneState* paneStates::For(int id, Kind k) {
  auto it = slots_.find(id);
  if (it != slots_.end() && it->second.kind == k) return it->second.state.get();
  // A record of another kind is released before its slot is reused; assigning the new pointer to
  // the slot then destroys the old record.
  if (it != slots_.end()) release(it->second.state.get());
  slot& s = slots_[id];
  s.kind = k;
  s.state = newState(k);
  return s.state.get();
}

views::PaneState* paneStates::Find(int id, Kind k) const {
  auto it = slots_.find(id);
  return it != slots_.end() && it->second.kind == k ? it->second.state.get() : nullptr;
}

views::PaneState* paneStates::Put(int id, Kind k, std::unique_ptr<views::PaneState> st) {
  Drop(id);
  slot& s = slots_[id];
  s.kind = k;
  s.state = std::move(st);
  return s.state.get();
}

void paneStates::Rekey(std::span<const std::pair<int, int>> moves) {
  // All sources are taken out before any target is written, so two panes can swap. With moves
  // (1,2) and (2,1), both records are out before either is put back; writing in place would drop
  // one of them.
  std::vector<std::pair<int, slot>> out;
  for (auto [from, to] : moves) {
    if (from == to) continue;
    if (auto node = slots_.extract(from)) out.emplace_back(to, std::move(node.mapped()));
  }
  for (auto& [to, s] : out) {
    Drop(to);
    slots_[to] = std::move(s);
  }
}

void paneStates::Drop(int id) {
  auto it = slots_.find(id);
  if (it == slots_.end()) return;
  release(it->second.state.get());
  slots_.erase(it);
}

void paneStates::Clear() {
  for (auto& [id, s] : slots_) release(s.state.get());
  slots_.clear();
}

void drawPlaceholderBody(Kind k, rl::Rectangle r) {
  const std::string name = kindName(k);
  ui::Clip(r, [&] { ui::TextCenteredSized(13, r, name, theme::Dim); });
}

// The body of the kind's row, with the pane's record; kinds without one
// show their name.
void App::drawPaneBody(std::string_view id, int paneID, Kind k, rl::Rectangle r) {
  ui::Fill(r, theme::Panel);
  // True whenever Find saw no record, which is also every frame for kinds that keep none.
  const bool made = paneStates_.Find(paneID, k) == nullptr;
  views::PaneState* st = paneStates_.For(paneID, k);
  const kindRow* row = kindRowOf(k);
  if (row && row->body && row->body(*this, st, paneCall{id, paneID, r, made})) return;
  drawPlaceholderBody(k, r);
}

}  // namespace app
