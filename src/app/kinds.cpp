#include "app/kinds.h"

#include "i18n/i18n.h"
#include "ui/workspaces.h"

namespace app {
namespace {

struct kindRow {
  Kind kind;
  std::string_view slug;
  std::string_view name;
  ui::Icon icon;
};

// One row per slot, in slot order.
constexpr std::array<kindRow, kKinds> kTable{{
    {kKindCanvas, "canvas2d", i18n::Mark("2D Canvas"), 67},
    {kKindView3D, "view3d", i18n::Mark("3D View"), 68},
    {kKindOutliner, "outliner", i18n::Mark("Outliner"), 69},
    {kKindRetired, "", "", 0},
    {kKindPalette, "palette", i18n::Mark("Palette"), 70},
    {kKindProject, "project", i18n::Mark("Project"), 49},
    {kKindDeck, "layerdeck", i18n::Mark("Layer Deck"), 72},
    {kKindSettings, "settings", i18n::Mark("Settings"), 25},
    {kKindTools, "tools", i18n::Mark("Tools"), 26},
    {kKindLayout, "layout", i18n::Mark("Layouts"), 53},
    {kKindMedia, "media", i18n::Mark("Media"), 62},
    {kKindKeys, "keys", i18n::Mark("Keys"), 83},
    {kKindGlyphs, "glyphs", i18n::Mark("Glyphs"), 85},
    {kKindTheme, "theme", i18n::Mark("Appearance"), 71},
    {kKindShaders, "shaders", i18n::Mark("Shaders"), 91},
    {kKindExport, "export", i18n::Mark("Export"), 92},
    {kKindCredits, "credits", i18n::Mark("Credits"), 93},
    {kKindChoose, "choose", i18n::Mark("Choose"), 20},
    {kKindVector, "vector", i18n::Mark("Vector"), 95},
    {kKindRecorder, "recorder", i18n::Mark("Recorder"), 79},
    {kKindBones, "bones", i18n::Mark("Bones"), 110},
    {kKindRig3D, "rig3d", i18n::Mark("Rig 3D"), 116},
    {kKindAnim, "animation", i18n::Mark("Animation"), 109},
}};

static_assert(kindRowsInOrder(kTable), "kTable lists the kinds in slot order");
static_assert(kKinds == ui::kPaneKinds, "the split tree accepts every kind");

}  // namespace

bool knownKind(Kind k) { return k >= 0 && k < kKinds && k != kKindRetired; }

std::string_view kindNameKey(Kind k) { return knownKind(k) ? kTable[size_t(k)].name : std::string_view{}; }

std::string kindName(Kind k) { return knownKind(k) ? i18n::T(kTable[size_t(k)].name) : "?"; }

std::string_view kindSlug(Kind k) { return knownKind(k) ? kTable[size_t(k)].slug : std::string_view{}; }

std::optional<Kind> kindFromSlug(std::string_view slug) {
  if (slug.empty()) return std::nullopt;
  for (Kind k = 0; k < kKinds; ++k)
    if (kTable[size_t(k)].slug == slug) return k;
  return std::nullopt;
}

ui::Icon kindIcon(Kind k) { return knownKind(k) ? kTable[size_t(k)].icon : 0; }

Kind migrateRetiredKind(Kind k) { return k == kKindRetired ? kKindChoose : k; }

std::array<kindGroup, 4> kindGroups() {
  auto group = [](std::string_view name, std::initializer_list<Kind> kinds) {
    kindGroup g{i18n::T(name), {}, 0};
    for (Kind k : kinds) g.Kinds[size_t(g.Count++)] = k;
    return g;
  };
  return {group(i18n::Mark("ARTWORK"), {kKindCanvas, kKindView3D, kKindVector, kKindDeck, kKindBones, kKindRig3D,
                                         kKindAnim, kKindRecorder}),
          group(i18n::Mark("LAYERS"), {kKindOutliner}),
          group(i18n::Mark("PAINTING"), {kKindTools, kKindPalette, kKindMedia, kKindGlyphs}),
          group(i18n::Mark("SETUP"), {kKindProject, kKindExport, kKindLayout, kKindTheme, kKindShaders, kKindSettings,
                                      kKindKeys, kKindCredits})};
}

std::vector<ui::MenuGroup> kindMenuGroups(Kind current) {
  std::vector<ui::MenuGroup> out;
  for (const kindGroup& g : kindGroups()) {
    ui::MenuGroup m{g.Name, {}};
    for (int i = 0; i < g.Count; ++i) {
      const Kind k = g.Kinds[size_t(i)];
      m.Items.push_back(ui::MenuItem{kindName(k), k, kindIcon(k), k == current});
    }
    out.push_back(std::move(m));
  }
  return out;
}

}  // namespace app
