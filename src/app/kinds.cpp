#include "app/kinds.h"

#include "i18n/i18n.h"

namespace app {
namespace {

struct kindRow {
  std::string_view slug;
  std::string_view name;
  ui::Icon icon;
};

constexpr std::array<kindRow, kKinds> kTable{{
    {"canvas2d", i18n::Mark("2D Canvas"), 67},
    {"view3d", i18n::Mark("3D View"), 68},
    {"outliner", i18n::Mark("Outliner"), 69},
    {"", "", 0},
    {"palette", i18n::Mark("Palette"), 70},
    {"project", i18n::Mark("Project"), 49},
    {"layerdeck", i18n::Mark("Layer Deck"), 72},
    {"settings", i18n::Mark("Settings"), 25},
    {"tools", i18n::Mark("Tools"), 26},
    {"layout", i18n::Mark("Layouts"), 53},
    {"media", i18n::Mark("Media"), 62},
    {"keys", i18n::Mark("Keys"), 83},
    {"glyphs", i18n::Mark("Glyphs"), 85},
    {"theme", i18n::Mark("Appearance"), 71},
    {"shaders", i18n::Mark("Shaders"), 91},
    {"export", i18n::Mark("Export"), 92},
    {"credits", i18n::Mark("Credits"), 93},
    {"choose", i18n::Mark("Choose"), 20},
    {"vector", i18n::Mark("Vector"), 95},
    {"recorder", i18n::Mark("Recorder"), 79},
    {"bones", i18n::Mark("Bones"), 110},
    {"rig3d", i18n::Mark("Rig 3D"), 116},
    {"animation", i18n::Mark("Animation"), 109},
}};

}  // namespace

bool knownKind(Kind k) { return k >= 0 && k < kKinds && k != 3; }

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

Kind migrateRetiredKind(Kind k) { return k == 3 ? KindChoose : k; }

std::array<kindGroup, 4> kindGroups() {
  auto group = [](std::string_view name, std::initializer_list<Kind> kinds) {
    kindGroup g{i18n::T(name), {}, 0};
    for (Kind k : kinds) g.Kinds[size_t(g.Count++)] = k;
    return g;
  };
  return {group(i18n::Mark("ARTWORK"), {0, 1, 18, 6, 20, 21, 22, 19}), group(i18n::Mark("LAYERS"), {2}),
          group(i18n::Mark("PAINTING"), {8, 4, 10, 12}), group(i18n::Mark("SETUP"), {5, 15, 9, 13, 14, 7, 11, 16})};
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
