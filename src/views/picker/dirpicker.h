#pragma once
// The in-app picker: one modal browser for every question of which folder,
// file or project the user means. It lists one folder at a time (folders
// first), takes a typed path, goes up, makes folders, jumps through a
// sidebar of places and recent folders, previews pictures, names a file or a
// new project, and can hand the question to the desktop's own dialog. It
// never acts on its answer and never closes itself: each frame's Draw returns
// a result, and the application decides. Main thread only.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "fsbrowse/fsbrowse.h"
#include "rl/core/types.h"
#include "rl/rl.h"
#include "ui/filelist.h"
#include "ui/icons.h"

namespace ui {
class Context;
}

namespace views {

// What the picker is for.
enum PickMode : int {
  PickFolder = 0,      // select a folder
  PickFile = 1,        // open a file
  PickSave = 2,        // save a file
  PickProject = 3,     // open a project
  PickNewProject = 4,  // create a project
};
// Modes that list folders only.
bool dirsOnly(PickMode m);
// Modes that can hand over to the system dialog.
bool canGoNative(PickMode m);

// The remembered preferences every opener passes.
struct PickerModel {
  std::vector<std::string> Recents;  // recent folders, most recent first
  float SidebarW = 0;
  std::string SortBy;  // "name" or "modified"
  bool SortDesc = false;
};

struct DirPickerResult {
  std::string Chosen;  // empty: cancelled or still open
  bool Done = false;   // close now
  bool UseNative = false;
  std::string Visited;  // a folder to note among the recent ones
  bool PrefsChanged = false;
  float SidebarW = 0;
  std::string SortBy;
  bool SortDesc = false;
};

// ---- the sidebar ----
enum sideKind : int { sidePlace = 0, sideRecent = 1 };
struct sideEntry {
  sideKind kind = sidePlace;
  std::string label;
  std::string path;
  ui::Icon icon = 0;
  bool ok = true;  // the folder can be visited
};
// Home, the known places, the file system's root, then the recent folders
// (ok taken now).
std::vector<sideEntry> buildSidebar(const std::vector<std::string>& recents);
// 24 a row, 18 a heading, 8 between groups.
float sidebarHeight(const std::vector<sideEntry>& rows);
// An existing directory (a failed query is false).
bool isDir(const std::string& path);

inline constexpr float kSideRowH = 24;
inline constexpr float kSideHeadH = 18;
inline constexpr float kSideGroupGap = 8;

// ---- the preview ----
struct preview {
  std::string path;  // the file shown; empty: no preview
  rl::Texture2D tex{};
  int w = 0, h = 0;  // the picture's own size
  std::string note;  // why there is no picture
  int filter = 0;    // the texture's sampling (rl::TEXTURE_FILTER_...)
};
// Pictures that get a preview area, and those that are decoded.
bool isKnownImage(std::string_view name);
bool isPreviewable(std::string_view name);
inline constexpr int64_t kPreviewMaxPixels = 40ll * 1024 * 1024;
inline constexpr int kPreviewTexMax = 440;
inline constexpr int kPreviewPointMax = 220;
// The picture, or the note to show instead.
base::Result<rl::Image> decodePreview(const std::string& path);
float previewH(const preview& p, float sidebarW);

// What is known of the folder a new project would be made as.
struct newTargetState {
  std::string forPath, forName;
  bool computed = false;
  bool isProject = false;
  bool nonEmpty = false;
};

// Where one frame's rows go inside the modal's body.
struct pickerLayout {
  rl::Rectangle path, bar, newRow, body, nameRow, actions;
};

inline constexpr float kPickerW = 940;
inline constexpr float kPickerH = 620;

class DirPicker {
 public:
  // The openers; each resets everything but the hidden-folders choice.
  void OpenTarget(std::string_view title, std::string_view hint, std::string_view start, const PickerModel& m);
  void OpenFile(std::string_view title, std::string_view hint, std::string_view start,
                const std::vector<std::string>& exts, const PickerModel& m);
  void OpenSave(std::string_view title, std::string_view hint, std::string_view start, std::string_view name,
                const PickerModel& m);
  void OpenProject(std::string_view start, const PickerModel& m);
  void OpenNewProject(std::string_view start, std::string_view title, std::string_view name, const PickerModel& m);

  DirPickerResult Draw(ui::Context& ctx, rl::Rectangle area);
  void Close();
  bool IsOpen() const { return open_; }
  PickMode Mode() const { return mode_; }
  void GoTo(std::string_view folder) { goTo(folder); }
  void SetWaiting(bool w) { waiting_ = w; }
  bool Waiting() const { return waiting_; }
  fsbrowse::NativeRequest NativeRequest(std::string_view title) const;
  // The folder to remember for an answer: the path itself in mode 0, else
  // the folder holding it.
  std::string VisitedFor(std::string_view path) const;
  void unloadPreview();

  // Read-only views for the application and tests.
  const std::string& Path() const { return path_; }
  // What the path field shows: the folder, or a typed path that could not
  // be listed (the one the error names).
  std::string_view ShownPath() const { return badPath_.empty() ? std::string_view(path_) : badPath_; }
  const std::string& Err() const { return err_; }
  const std::string& Notice() const { return notice_; }
  const std::vector<fsbrowse::Entry>& Entries() const { return entries_; }
  const std::string& Name() const { return name_; }
  const std::string& Title() const { return title_; }
  const std::string& Hint() const { return hint_; }
  bool ShowHidden() const { return showHidden_; }
  bool Creating() const { return creating_; }
  float SidebarW() const { return sidebarW_; }
  fsbrowse::SortKey SortBy() const { return sortBy_; }
  bool SortDesc() const { return sortDesc_; }
  const std::vector<sideEntry>& Sidebar() const { return sidebar_; }
  float SideScroll() const { return sideScroll_; }
  const preview& Preview() const { return preview_; }
  ui::FileListState& List() { return list_; }
  bool IsProjectRow(const std::string& name) const { return projects_.contains(name); }

  // The steps of a frame, public for tests.
  void reset(PickMode mode, std::string_view start, const PickerModel& m);
  void goTo(std::string_view folder);
  void applySortHit(int column);
  std::vector<ui::FileRow> listRows() const;
  std::string selectedDir() const;
  std::string selectedFile() const;
  // What the accept button would answer, and whether there is one.
  std::pair<std::string, bool> target();
  std::string emptyNote() const;
  std::string notReadyNote();
  void create();
  const newTargetState& refreshNewTarget(std::string_view name);
  std::string wantsPreview() const;
  void syncPreview(const std::string& path);
  std::string drawSidebar(ui::Context& ctx, rl::Rectangle col);
  // The modal's body for an area, and the rows laid out in it.
  rl::Rectangle modalBody(rl::Rectangle area) const;
  pickerLayout layoutIn(rl::Rectangle body) const;
  bool drawSideRow(ui::Context& ctx, int index, const sideEntry& e, rl::Rectangle row);

 private:
  bool drawBar(ui::Context& ctx, rl::Rectangle row);  // whether the system dialog was asked for
  float barHeight(float w) const;
  void drawBody(ui::Context& ctx, rl::Rectangle body, DirPickerResult* res);
  void drawList(ui::Context& ctx, rl::Rectangle r, DirPickerResult* res);
  void drawNewFolderRow(ui::Context& ctx, rl::Rectangle row);
  void drawNameRow(ui::Context& ctx, rl::Rectangle row);
  void drawActions(ui::Context& ctx, rl::Rectangle row, DirPickerResult* res);
  void drawPreview(rl::Rectangle band);
  void answer(const std::string& path, DirPickerResult* res);

  bool open_ = false;
  std::string path_;
  std::string err_;
  // A typed path that could not be listed: the field keeps showing it, as
  // the error names it, until the picker goes somewhere.
  std::string badPath_;
  std::string notice_;
  std::vector<fsbrowse::Entry> entries_;
  fsbrowse::SortKey sortBy_ = fsbrowse::SortByName;
  bool sortDesc_ = false;
  ui::FileListState list_;
  std::vector<sideEntry> sidebar_;
  float sideScroll_ = 0;
  float sidebarW_ = 180;
  preview preview_;
  bool prefsDirty_ = false;
  bool showHidden_ = false;
  PickMode mode_ = PickFolder;
  std::string title_, hint_;
  std::vector<std::string> exts_;
  std::string name_;
  newTargetState newTarget_;
  std::map<std::string, bool, std::less<>> projects_;
  bool pathIsProject_ = false;  // the listed folder itself holds a project
  bool creating_ = false;
  std::string newName_;
  bool waiting_ = false;
};

}  // namespace views
