#pragma once
// Pane kinds: what a leaf of a split tree shows. 23 slots, 0 to 22; slot 3
// (kKindRetired) has no names and is never created again. The
// configuration stores the number; commands, the setup panel and -popout
// use the written name.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <vector>

#include "ui/groupmenu.h"
#include "ui/icons.h"

namespace app {

using Kind = int;

// Every slot by name. The numbers are stored in configuration files and
// layouts: a slot keeps its number for good, and a new kind takes the next
// free one. No other file writes a kind as a number.
inline constexpr Kind kKindCanvas = 0;
inline constexpr Kind kKindView3D = 1;
inline constexpr Kind kKindOutliner = 2;
inline constexpr Kind kKindRetired = 3;  // a kind that was removed; read as kKindChoose
inline constexpr Kind kKindPalette = 4;
inline constexpr Kind kKindProject = 5;
inline constexpr Kind kKindDeck = 6;
inline constexpr Kind kKindSettings = 7;
inline constexpr Kind kKindTools = 8;
inline constexpr Kind kKindLayout = 9;
inline constexpr Kind kKindMedia = 10;
inline constexpr Kind kKindKeys = 11;
inline constexpr Kind kKindGlyphs = 12;
inline constexpr Kind kKindTheme = 13;
inline constexpr Kind kKindShaders = 14;
inline constexpr Kind kKindExport = 15;
inline constexpr Kind kKindCredits = 16;
inline constexpr Kind kKindChoose = 17;
inline constexpr Kind kKindVector = 18;
inline constexpr Kind kKindRecorder = 19;
inline constexpr Kind kKindBones = 20;
inline constexpr Kind kKindRig3D = 21;
inline constexpr Kind kKindAnim = 22;
inline constexpr int kKinds = 23;

// Whether a table with one row per slot (each row's member kind) lists the
// kinds in slot order; the tables indexed by kind assert it.
template <class Table>
constexpr bool kindRowsInOrder(const Table& t) {
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i].kind != Kind(i)) return false;
  return t.size() == size_t(kKinds);
}

// A new kind joins these tables (each is indexed or switched by kind):
// - kinds.cpp: its slug, display name, icon (kTable) and menu group
//   (kindGroups); the name is a catalog key in every locale;
// - panebody.cpp: its state (newState), its body and action (drawPaneBody);
// - popout.cpp: its popped-out size (kSizes);
// - shortcuts.cpp: its key context (contextFor), when not the global one;
// - setup/setup.cpp: its place among the SETUP group's tiles (setupPanes);
// - app.cpp: drawn live every frame past the redraw memo, as the 3D views
//   and the deck are (drawPaneThroughLayer, framePresents); a picture that
//   reads more than the world stamp, or the vector values: paneStamp
//   (vector/vectorpane.cpp);
// - views/dialogs/helptext.cpp: its help card (helpFor, by number);
// - ui/workspaces.h: kPaneKinds, the count the split tree accepts.
// The kind menu, the pane commands, -popout and the setup panel's other
// lists take every known kind from here without a table of their own.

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
