#pragma once
// The user's configuration: the record kept for the whole run, its file
// "config.json" in the user configuration folder, the user and cache folders
// of the libraries.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/textcase.h"
#include "base/version.h"
#include "config/workspace.h"
#include "keys/keys.h"

namespace config {

inline constexpr int kVersion = 3;
inline const std::string_view kAppVersion = base::Version();  // written beside the configuration

// Name of the copy kept of a configuration file that could not be loaded,
// made before the first write of the run replaces it.
inline constexpr std::string_view kUnreadableName = "config.json.unreadable";

// The largest configuration file read.
inline constexpr int64_t kMaxFileBytes = int64_t(8) << 20;
// Key and mouse overrides read from the file, at most (each map).
inline constexpr size_t kMaxBindings = 1000;

struct RecentProject {
  std::string Dir;     // "dir", always written: a cleaned absolute folder
  std::string Title;   // "title"
  std::string Opened;  // "opened": RFC 3339 in UTC, whole seconds
};

struct LayoutRef {
  std::string ID;        // "id", always written
  bool Builtin = false;  // "builtin": a built-in layout of the shell
};

struct GlyphMark {
  std::string Code;  // "code", always written
  std::string Face;  // "face"
};

// Key and mouse binding overrides: only what differs from the defaults.
struct Keys {
  std::map<std::string, std::string> Bindings;  // "bindings": action id -> chord text ("" = unbound)
  std::map<std::string, std::string> Mouse;     // "mouse": role id -> "primary[, alternative]"
};

using ValueMap = std::map<std::string, float>;
using TuningMap = std::map<std::string, ValueMap>;

struct Config {
  int Version = kVersion;
  std::string AppVersion = std::string(kAppVersion);
  std::vector<RecentProject> RecentProjects;
  std::string NewProjectParent;
  std::optional<bool> ConfirmQuit;
  std::optional<bool> ShowLauncher;
  std::string Lang;
  bool InvertZoom = false;
  bool InvertPan = false;
  float PanSpeed = 0;
  std::optional<bool> PixelGrid;
  bool SmoothPatterns = false;
  bool ShowFPS = false;
  bool ShowModelStats = false;
  bool ExportUnlit = false;
  bool ExportPosed = false;
  std::optional<bool> RevealExports;
  int ImageSize = 0;
  std::string ShotShape;
  std::optional<bool> ShotTransparent;
  int RecordSize = 0;
  std::string RecordShape;
  std::optional<bool> RecordFit;
  std::string RecordMotion;
  std::string RecordQuality;
  std::string RecordSource;
  std::string RecordBackground;
  float RecordSecs = 0;
  int RecordFPS = 0;
  float RecordTurns = 0;
  int RecordLoops = 0;
  int RecordCanvasMaxMins = 0;
  std::optional<bool> RecordGIF;
  bool RecordMP4 = false;
  bool RecordFrames = false;
  int RecordWindowFPS = 0;
  int RecordWindowSize = 0;
  std::string RecordWindowQuality;
  int RecordWindowMaxMins = 0;
  std::optional<bool> RecordWindowCursor;
  std::optional<bool> RecordWindowClicks;
  bool RecordKeysInFooter = false;
  std::string GridStyle3D;
  std::string ModelStyle3D;
  TuningMap ShaderParams;
  std::string VectorRenderer;
  TuningMap VectorParams;
  std::string Generator;
  TuningMap GeneratorParams;
  std::map<std::string, std::vector<std::string>> GeneratorShelves;
  std::optional<config::WorkspaceSet> Session;
  // Set when loading found a session it could not read (never written): the
  // shell says the saved layout could not be restored.
  bool SessionDropped = false;
  // What loading cut or left out (never written): bindings and workspaces
  // past what a person makes, ids and folders that cannot name a file. The
  // shell shows them in the status line.
  std::vector<std::string> Notices;
  std::vector<LayoutRef> RecentLayouts;
  std::vector<std::string> RecentFolders;
  float PickerSidebarW = 0;
  std::string PickerSort;
  bool PickerSortDesc = false;
  std::optional<config::Keys> Keys;
  std::string ActivePalette;
  std::string ActiveTheme;
  std::string GlyphFace;
  std::vector<GlyphMark> RecentGlyphs;

  // Writes the whole record to its file (atomically). When the file existed
  // but could not be loaded, it is first kept as "config.json.unreadable"
  // beside it (see KeptUnreadable).
  base::Status Save();
  const std::string& FilePath() const { return path_; }

  // True when Load found a file it could not use (bad JSON, newer version,
  // unreadable); the first Save keeps that file before replacing it.
  bool LoadFailed() const { return loadFailed_; }
  // The path of the kept copy once a Save has kept it, else "". The shell
  // tells the user in the status line.
  const std::string& KeptUnreadable() const { return keptAs_; }
  // The status line's translated note about the kept copy, "" when none.
  std::string KeptNotice() const;

  // Recent lists.
  void NoteRecentProject(std::string_view dir, std::string_view title);
  void ForgetRecentProject(std::string_view dir);
  std::vector<RecentProject> RecentProjectList() const { return RecentProjects; }
  void NoteRecentFolder(std::string_view dir);
  std::vector<std::string> Recents() const { return RecentFolders; }
  void NoteRecentLayout(std::string_view id, bool builtin);
  std::vector<LayoutRef> RecentLayoutRefs() const { return RecentLayouts; }

  void SetNewProjectParent(std::string_view dir);
  std::string StartParent() const;

  // The stored workspaces, or nothing when none are stored or the set holds no
  // workspace.
  std::optional<config::WorkspaceSet> WorkspaceSet() const;
  void SetWorkspaceSet(config::WorkspaceSet set) { Session = std::move(set); }

  // Settings that read as on while absent; the setters store them explicitly.
  bool AskBeforeQuit() const { return ConfirmQuit.value_or(true); }
  void SetAskBeforeQuit(bool v) { ConfirmQuit = v; }
  bool LauncherAtStartup() const { return ShowLauncher.value_or(true); }
  void SetLauncherAtStartup(bool v) { ShowLauncher = v; }
  bool PixelGridOn() const { return PixelGrid.value_or(true); }
  void SetPixelGrid(bool v) { PixelGrid = v; }
  bool RevealExportsOn() const { return RevealExports.value_or(true); }
  void SetRevealExports(bool v) { RevealExports = v; }
  bool ShotTransparentOn() const { return ShotTransparent.value_or(true); }
  void SetShotTransparent(bool v) { ShotTransparent = v; }
  bool RecordFitOn() const { return RecordFit.value_or(true); }
  void SetRecordFit(bool v) { RecordFit = v; }
  bool RecordGIFOn() const { return RecordGIF.value_or(true); }
  void SetRecordGIF(bool v) { RecordGIF = v; }
  bool RecordWindowCursorOn() const { return RecordWindowCursor.value_or(true); }
  void SetRecordWindowCursor(bool v) { RecordWindowCursor = v; }
  bool RecordWindowClicksOn() const { return RecordWindowClicks.value_or(true); }
  void SetRecordWindowClicks(bool v) { RecordWindowClicks = v; }

  // Settings with a default for values of 0 or less.
  int ImageSizePx() const { return ImageSize > 0 ? ImageSize : 1024; }
  void SetImageSizePx(int px) { ImageSize = px; }
  float PickerSidebarWidth() const { return PickerSidebarW > 0 ? PickerSidebarW : 180.0f; }
  void SetPickerSidebarWidth(float w) { PickerSidebarW = w; }
  // The picker's sort column and whether it is descending ("name", ascending
  // while no column is stored).
  std::pair<std::string, bool> PickerSortBy() const;
  void SetPickerSort(std::string_view column, bool desc);

  // Plain accessors.
  bool ExportUnlitOn() const { return ExportUnlit; }
  void SetExportUnlit(bool v) { ExportUnlit = v; }
  bool ExportPosedOn() const { return ExportPosed; }
  void SetExportPosed(bool v) { ExportPosed = v; }
  const std::string& ShotShape3D() const { return ShotShape; }
  void SetShotShape3D(std::string_view v) { ShotShape = v; }
  const std::string& Grid3D() const { return GridStyle3D; }
  void SetGrid3D(std::string_view v) { GridStyle3D = v; }
  const std::string& Model3D() const { return ModelStyle3D; }
  void SetModel3D(std::string_view v) { ModelStyle3D = v; }
  const std::string& LanguageCode() const { return Lang; }
  void SetLanguage(std::string_view v) { Lang = v; }
  const std::string& ActivePaletteID() const { return ActivePalette; }
  void SetActivePalette(std::string_view v) { ActivePalette = v; }
  const std::string& VectorRendererID() const { return VectorRenderer; }
  void SetVectorRendererID(std::string_view v) { VectorRenderer = v; }
  const std::string& GeneratorID() const { return Generator; }
  void SetGeneratorID(std::string_view v) { Generator = v; }

  // Per-id tuning maps. Storing an empty map removes the id, and the outer map
  // goes when it becomes empty.
  std::optional<ValueMap> ShaderValues(std::string_view id) const;
  void SetShaderValues(std::string_view id, const ValueMap& values);
  std::optional<ValueMap> VectorValues(std::string_view id) const;
  void SetVectorValues(std::string_view id, const ValueMap& values);
  std::optional<ValueMap> GeneratorValues(std::string_view id) const;
  void SetGeneratorValues(std::string_view id, const ValueMap& values);
  std::optional<std::vector<std::string>> GeneratorShelf(std::string_view id) const;
  void SetGeneratorShelf(std::string_view id, const std::vector<std::string>& colors);

  // Binding overrides. Keymap builds the effective key map of a platform
  // ("linux") from the defaults and the stored overrides, and tidies the
  // overrides in place: entries for unknown actions or roles, entries that
  // cannot be read and entries equal to the default go; the others are
  // rewritten in canonical form. Afterwards "keys" always exists.
  keys::Map Keymap(std::string_view platform);
  // Stores the chord's canonical text for the action ("" for the none chord:
  // the action is unbound).
  void SetBinding(std::string_view action, const keys::Chord& chord);
  // Stores the action's default chord (removed again by the next Keymap); an
  // action without a default is left alone.
  void ResetBinding(std::string_view action, std::string_view platform);
  // Removes every key and mouse override at once.
  void ResetKeys() { Keys.reset(); }

 private:
  friend base::Status Load(Config& out);

  // Not stored.
  std::string path_;          // the file this record was loaded from and is saved to
  bool loadFailed_ = false;  // set by Load: the file exists but could not be used
  std::string keptAs_;       // set by Save: where that file was kept
};

// Loads the configuration into out, which is always usable afterwards: with no
// file it holds the defaults and no error is returned; with a file that cannot
// be used it holds the defaults, the error says why and LoadFailed() is true.
// When the configuration folder cannot be located, out holds the defaults
// with no path (a later Save reports the same error).
base::Status Load(Config& out);

// Loading in two steps, for tests and fuzzing: the record a file's bytes give
// (name is the file's path as it appears in messages).
base::Result<Config> Decode(std::string_view data, std::string_view name);
// The file's bytes for a record (version and application version as stored).
base::Result<std::string> Encode(const Config& c);

// The two services the libraries share live in base so that libraries need
// not link the configuration: the atomic writer (base::WriteAtomic in
// base/file.h) and the slug rule, known here as config::Slug.
using base::Slug;

// User folders, derived on each call; none is created here.
base::Result<std::string> Dir();
base::Result<std::string> Path();
base::Result<std::string> CacheDir();
base::Result<std::string> PalettesDir();
base::Result<std::string> MediaDir();
base::Result<std::string> LayoutsDir();
base::Result<std::string> ThemesDir();
base::Result<std::string> ThumbsDir();

}  // namespace config
