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
enum class pickerJob {
  OpenProject,
  CreateProject,
  ImportPalette,
  ExportPalette,
  AddTexture,
  PlaceImage,
  PlaceImageAsLayer,
  Pack,
  ImportTheme,
  Count,  // how many there are: a new job goes before it
};

// Who takes the picker's answer for one job. Each family defines its jobs'
// rows in its own folder, beside the handlers they name; kPickerJobRows
// lists them in job order, and the picker's frame only dispatches through
// them (pickerJobOf), as the colour picker does through its routes.
struct pickerJobRow {
  pickerJob job = pickerJob::OpenProject;
  void (*take)(App& a, const std::string& path) = nullptr;
  // Once the answer is taken the job returns to OpenProject, unless this
  // answers true: an image editor the answer opened reads the job when it
  // finishes, and returns it to OpenProject itself.
  bool (*holds)(const App& a) = nullptr;
  // Where the image editor's accepted picture goes, for the jobs whose
  // answer opens it; null for the others.
  void (*edited)(App& a, views::ImageResult& r) = nullptr;
};

// Every job's row, in job order: opening and creating projects and packing
// are the project's (app/project/), the palettes' the palette family's, the
// texture the media library's, the pictures on the canvas the image
// editor's, the theme the setup's. A new
// job takes its name above, its row's entry here and the row in its
// family's folder.
extern const pickerJobRow kOpenProjectJob, kCreateProjectJob, kImportPaletteJob, kExportPaletteJob, kAddTextureJob,
    kPlaceImageJob, kPlaceImageAsLayerJob, kPackJob, kImportThemeJob;
inline constexpr auto kPickerJobRows = std::to_array<const pickerJobRow*>({
    &kOpenProjectJob, &kCreateProjectJob,     &kImportPaletteJob, &kExportPaletteJob, &kAddTextureJob,
    &kPlaceImageJob,  &kPlaceImageAsLayerJob, &kPackJob,          &kImportThemeJob,
});
static_assert(kPickerJobRows.size() == size_t(pickerJob::Count), "one row for every picker job");

// The row of a job; a value outside the jobs opens a project, as
// OpenProject does.
const pickerJobRow& pickerJobOf(pickerJob job);

}  // namespace app
