/*
 * Answers questions about pane kinds by looking up their rows in kKindRows and their menu places
 * in kKindMenu. Lookups by number check the range first, and names, slugs and icons also reject
 * the retired slot, giving empty, "?" or 0 instead. The menu builders walk the groups in order and
 * translate names at call time.
 */
#include "app/kinds.h"

#include "app/kindrow.h"
#include "i18n/i18n.h"

namespace app {

const kindRow* kindRowOf(Kind k) { return k >= 0 && k < kKinds ? kKindRows[size_t(k)] : nullptr; }

kindLive kindLiveOf(Kind k) {
  const kindRow* row = kindRowOf(k);
  return row ? row->live : kindLive::Memo;
}

bool knownKind(Kind k) { return k >= 0 && k < kKinds && k != kKindRetired; }

std::string_view kindNameKey(Kind k) { return knownKind(k) ? kindRowOf(k)->name : std::string_view{}; }

std::string kindName(Kind k) { return knownKind(k) ? i18n::T(kindRowOf(k)->name) : "?"; }

std::string_view kindSlug(Kind k) { return knownKind(k) ? kindRowOf(k)->slug : std::string_view{}; }

// Returning early on an empty slug keeps it from matching the retired row, whose slug is empty.
std::optional<Kind> kindFromSlug(std::string_view slug) {
  if (slug.empty()) return std::nullopt;
  for (Kind k = 0; k < kKinds; ++k)
    if (kindRowOf(k)->slug == slug) return k;
  return std::nullopt;
}

ui::Icon kindIcon(Kind k) { return knownKind(k) ? kindRowOf(k)->icon : 0; }

Kind migrateRetiredKind(Kind k) { return k == kKindRetired ? kKindChoose : k; }

std::vector<kindGroup> kindGroups() {
  std::vector<kindGroup> out;
  for (const kindMenuGroup& g : kKindMenu) out.push_back(kindGroup{i18n::T(g.name), {g.kinds.begin(), g.kinds.end()}});
  return out;
}

std::span<const Kind> kindsOf(kindMenu menu) {
  for (const kindMenuGroup& g : kKindMenu)
    if (g.menu == menu) return g.kinds;
  return {};
}

// Passing kKinds marks no item, since no kind in a group equals it.
std::vector<ui::MenuGroup> kindMenuGroups(Kind current) {
  std::vector<ui::MenuGroup> out;
  for (const kindGroup& g : kindGroups()) {
    ui::MenuGroup m{g.Name, {}};
    for (const Kind k : g.Kinds) m.Items.push_back(ui::MenuItem{kindName(k), k, kindIcon(k), k == current});
    out.push_back(std::move(m));
  }
  return out;
}

}  // namespace app
