#pragma once
// Pane kinds: what a leaf of a split tree shows. 23 slots, 0 to 22; slot 3
// is retired (no names, never created again). The configuration stores the
// number; commands, the setup panel and -popout use the written name.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <vector>

#include "ui/groupmenu.h"
#include "ui/icons.h"

namespace app {

using Kind = int;
inline constexpr int kKinds = 23;
inline constexpr Kind KindChoose = 17;

struct kindGroup {
  std::string Name;  // translated
  std::array<Kind, 8> Kinds{};
  int Count = 0;
};

// 0 <= k < 23 and not retired.
bool knownKind(Kind k);
// The translated display name; "?" for unknown or retired kinds.
std::string kindName(Kind k);
// The English display name (the translation key); empty for slot 3.
std::string_view kindNameKey(Kind k);
std::string_view kindSlug(Kind k);
std::optional<Kind> kindFromSlug(std::string_view slug);
ui::Icon kindIcon(Kind k);
// Retired kinds become the choose card; others pass unchanged.
Kind migrateRetiredKind(Kind k);
// The four menu groups, names translated.
std::array<kindGroup, 4> kindGroups();
// The kind menu: one group per kind group, one row per kind; the current
// kind's row is marked (23 marks none).
std::vector<ui::MenuGroup> kindMenuGroups(Kind current);

}  // namespace app
