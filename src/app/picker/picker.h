#pragma once
// What the folder picker's answer is for.

namespace app {

// What the folder picker's answer is for (the picker job): a project to
// open or create, a palette to import or export, a brush texture, a picture
// for the canvas (on the active layer or a new one), a pack.
inline constexpr int kJobOpenProject = 0;
inline constexpr int kJobCreateProject = 1;
inline constexpr int kJobImportPalette = 2;
inline constexpr int kJobExportPalette = 3;
inline constexpr int kJobAddTexture = 4;
inline constexpr int kJobPlaceImage = 5;
inline constexpr int kJobPlaceImageAsLayer = 6;
inline constexpr int kJobPack = 7;
inline constexpr int kJobImportTheme = 8;

}  // namespace app
