#pragma once
// What the folder picker's answer is for, and who takes it.
#include <array>
#include <string>

namespace app {

class App;

}  // namespace app

namespace views {
struct ImageResult;
}  // namespace views

namespace app {

// What the folder picker's answer is for (the picker job): a project to
// open or create, a palette to import or export, a brush texture, a picture
// for the canvas (on the active layer or a new one), a pack, a UI theme.
inline constexpr int kJobOpenProject = 0;
inline constexpr int kJobCreateProject = 1;
inline constexpr int kJobImportPalette = 2;
inline constexpr int kJobExportPalette = 3;
inline constexpr int kJobAddTexture = 4;
inline constexpr int kJobPlaceImage = 5;
inline constexpr int kJobPlaceImageAsLayer = 6;
inline constexpr int kJobPack = 7;
inline constexpr int kJobImportTheme = 8;
inline constexpr int kPickerJobs = 9;

// Who takes the picker's answer for one job. Each family defines its jobs'
// rows in its own folder, beside the handlers they name; kPickerJobRows
// lists them in job order, and the picker's frame only dispatches through
// them (pickerJobOf), as the colour picker does through its routes.
struct pickerJobRow {
  int job = kJobOpenProject;
  void (*take)(App& a, const std::string& path) = nullptr;
  // Once the answer is taken the job returns to 0, unless this answers
  // true: an image editor the answer opened reads the job when it
  // finishes, and returns it to 0 itself.
  bool (*holds)(const App& a) = nullptr;
  // Where the image editor's accepted picture goes, for the jobs whose
  // answer opens it; null for the others.
  void (*edited)(App& a, views::ImageResult& r) = nullptr;
};

// Every job's row, in job order: opening and creating projects and packing
// are the project's (app/project/), the palettes' the palette family's, the
// texture the media library's, the pictures on the canvas the image
// editor's, the theme the setup's. A new
// job takes its number above, its row's entry here and the row in its
// family's folder.
extern const pickerJobRow kOpenProjectJob, kCreateProjectJob, kImportPaletteJob, kExportPaletteJob, kAddTextureJob,
    kPlaceImageJob, kPlaceImageAsLayerJob, kPackJob, kImportThemeJob;
inline constexpr std::array<const pickerJobRow*, kPickerJobs> kPickerJobRows{
    &kOpenProjectJob, &kCreateProjectJob,     &kImportPaletteJob, &kExportPaletteJob, &kAddTextureJob,
    &kPlaceImageJob,  &kPlaceImageAsLayerJob, &kPackJob,          &kImportThemeJob,
};

// The row of a job; every other value opens a project, as job 0 does.
const pickerJobRow& pickerJobOf(int job);

}  // namespace app
