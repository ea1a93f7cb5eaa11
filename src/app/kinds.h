#pragma once
// Pane kinds: what a leaf of a split tree shows. 23 slots, 0 to 22; slot 3
// (kKindRetired) has no names and is never created again. The
// configuration stores the number; commands, the setup panel and -popout
// use the written name.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/i18n.h"
#include "ui/groupmenu.h"
#include "ui/icons.h"

namespace app {

using Kind = int;

// Every slot by name. The numbers are stored in configuration files and
// layouts: a slot keeps its number for good, and a new kind takes the next
// free one. The shell and its tests write a kind by its name, never as a
// number (the kinds test scans for it).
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

// Every slot's row (kindrow.h), each defined in the folder of the family
// that shows it; the retired slot and the choose card are the shell's own
// (panebody.cpp). A new kind takes the next slot above, its row here, its
// place in the menu below (and among the setup tiles, in the SETUP group),
// and its row's definition in its family's kind.cpp; the display name is a
// catalog key in every locale. The kind menu, the pane commands, -popout,
// the setup panel, the help cards, the popped-out panel and the redraw memo
// take every fact of a kind from its row and its place from these lists.
struct kindRow;
extern const kindRow kCanvasRow, kView3DRow, kOutlinerRow, kRetiredRow, kPaletteRow, kProjectRow, kDeckRow,
    kSettingsRow, kToolsRow, kLayoutRow, kMediaRow, kKeysRow, kGlyphsRow, kThemeRow, kShadersRow, kExportRow,
    kCreditsRow, kChooseRow, kVectorRow, kRecorderRow, kBonesRow, kRig3DRow, kAnimRow;
inline constexpr std::array<const kindRow*, kKinds> kKindRows{
    &kCanvasRow, &kView3DRow,  &kOutlinerRow, &kRetiredRow, &kPaletteRow, &kProjectRow,  &kDeckRow,   &kSettingsRow,
    &kToolsRow,  &kLayoutRow,  &kMediaRow,    &kKeysRow,    &kGlyphsRow,  &kThemeRow,    &kShadersRow, &kExportRow,
    &kCreditsRow, &kChooseRow, &kVectorRow,   &kRecorderRow, &kBonesRow,  &kRig3DRow,    &kAnimRow,
};

// The kind menu: its groups in order, each with its kinds in menu order. A
// kind in no group (the choose card) is never offered.
enum class kindMenu { Artwork, Layers, Painting, Setup };
struct kindMenuGroup {
  kindMenu menu;
  std::string_view name;  // a catalog key
  std::span<const Kind> kinds;
};
inline constexpr Kind kArtworkKinds[]{kKindCanvas, kKindView3D, kKindVector, kKindDeck,
                                      kKindBones,  kKindRig3D,  kKindAnim,   kKindRecorder};
inline constexpr Kind kLayersKinds[]{kKindOutliner};
inline constexpr Kind kPaintingKinds[]{kKindTools, kKindPalette, kKindMedia, kKindGlyphs};
inline constexpr Kind kSetupKinds[]{kKindProject, kKindExport, kKindLayout, kKindTheme,
                                    kKindShaders, kKindSettings, kKindKeys,  kKindCredits};
inline constexpr kindMenuGroup kKindMenu[]{
    {kindMenu::Artwork, i18n::Mark("ARTWORK"), kArtworkKinds},
    {kindMenu::Layers, i18n::Mark("LAYERS"), kLayersKinds},
    {kindMenu::Painting, i18n::Mark("PAINTING"), kPaintingKinds},
    {kindMenu::Setup, i18n::Mark("SETUP"), kSetupKinds},
};
// The setup panel's tiles: the SETUP group's kinds in this order.
inline constexpr Kind kSetupTiles[]{kKindSettings, kKindLayout, kKindProject, kKindExport,
                                    kKindTheme,    kKindKeys,   kKindShaders, kKindCredits};

// A group of the kind menu: its translated name and its kinds in menu order.
struct kindGroup {
  std::string Name;  // translated
  std::vector<Kind> Kinds;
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
std::vector<kindGroup> kindGroups();
// The kinds of one menu group, in menu order.
std::span<const Kind> kindsOf(kindMenu menu);
// The kind menu: one group per kind group, one row per kind; the current
// kind's row is marked (23 marks none).
std::vector<ui::MenuGroup> kindMenuGroups(Kind current);

}  // namespace app
