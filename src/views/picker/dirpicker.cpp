/*
 * Implements the modal picker declared alongside it. An opener sets the mode and texts, then calls
 * reset, which clears per-opening state and lists the start folder through goTo. goTo is the only
 * method that replaces the listing (path_, entries_, projects_, pathIsProject_, err_). Each frame,
 * Draw lays out rows with layoutIn and draws the path field, the bar, the optional new-folder row,
 * the sidebar and list, the optional name row and the actions. target turns the mode, the
 * selection and the typed name into an answer, which answer writes into the frame's
 * DirPickerResult, the picker's only output.
 */
#include "views/picker/dirpicker.h"

#include <unistd.h>

#include <algorithm>
#include <climits>

#include "base/file.h"
#include "base/textcase.h"
#include "i18n/i18n.h"
#include "project/folder.h"
#include "theme/theme.h"
#include "ui/bar.h"
#include "ui/buttons.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/modal.h"
#include "ui/text.h"
#include "ui/toggles.h"
#include "views/common/forms.h"
#include "views/dialogs/modalkeys.h"
#include "views/picker/words.h"

namespace views {
namespace {

constexpr float kSep = 10;       // the wider separation between rows
constexpr float kBarKey = 40;    // the bar's icon actions
// Room left to the right of the new-folder field: the Create button takes kCreateW plus a gap, and
// Cancel gets whatever remains.
constexpr float kNewRowTail = 190;
constexpr float kCreateW = 90;

// Draw checks these same ids to take focus from the list, so each text field must use one of them.
constexpr std::string_view kPathID = "dirpicker.path";
constexpr std::string_view kNameID = "dirpicker.name";
constexpr std::string_view kNewNameID = "dirpicker.newname";

// A name typed into a folder: joined as text, then cleaned, so that a name
// such as "/etc/x" stays inside the folder.
std::string joinTyped(std::string_view folder, std::string_view name) {
  std::string s(folder);
  s += '/';
  s += name;
  return base::CleanPath(s);
}

// A relative folder is joined to the working directory, e.g. "docs" under cwd "/home/u" becomes
// JoinPath("/home/u", "docs"); if getcwd fails, the text comes back unchanged and still relative.
std::string absolute(std::string_view dir) {
  if (base::IsAbs(dir)) return base::CleanPath(dir);
  char cwd[PATH_MAX];
  if (!::getcwd(cwd, sizeof cwd)) return std::string(dir);
  return base::JoinPath(cwd, dir);
}

// Centres 13-pixel text vertically: in a row 30 high the text starts 8.5 below the top.
void statusText(rl::Rectangle r, std::string_view text, rl::Color c) {
  ui::TextAtSize(r.x + theme::Pad, r.y + (r.height - 13) / 2, text, 13, c);
}

}  // namespace

// reset clears the extension filter for these modes, and goTo asks fsbrowse::List for folders
// only.
bool dirsOnly(PickMode m) { return m == PickFolder || m == PickProject || m == PickNewProject; }
// Only Save is excluded; drawBar greys the System dialog key for it and explains why in its tip.
bool canGoNative(PickMode m) { return m != PickSave; }

// ---- openers ----

void DirPicker::OpenTarget(std::string_view title, std::string_view hint, std::string_view start,
                           const PickerModel& m) {
  reset(PickFolder, start, m);
  title_ = title;
  hint_ = hint;
}

void DirPicker::OpenFile(std::string_view title, std::string_view hint, std::string_view start,
                         const std::vector<std::string>& exts, const PickerModel& m) {
  // Set before reset so that the first listing, made inside reset, is already filtered; reset
  // clears these again only in folder-only modes.
  exts_ = exts;
  reset(PickFile, start, m);
  title_ = title;
  hint_ = hint;
}

void DirPicker::OpenSave(std::string_view title, std::string_view hint, std::string_view start, std::string_view name,
                         const PickerModel& m) {
  // Cleared so that the filter from an earlier file opener cannot hide files from the save
  // listing.
  exts_.clear();
  reset(PickSave, start, m);
  title_ = title;
  hint_ = hint;
  // Set after reset, because reset clears name_.
  name_ = name;
}

void DirPicker::OpenProject(std::string_view start, const PickerModel& m) {
  reset(PickProject, start, m);
  title_ = i18n::T("OPEN A PROJECT");
  hint_ = i18n::Tf("a project is any folder holding %s", project::kFileName);
}

void DirPicker::OpenNewProject(std::string_view start, std::string_view title, std::string_view name,
                               const PickerModel& m) {
  reset(PickNewProject, start, m);
  title_ = title;
  hint_ = i18n::T("pick where it goes, and what it is called");
  name_ = name;
}

// Shared by every opener: it drops the previous opening's state, applies the remembered
// preferences from m and lists start. showHidden_ is left alone on purpose.
void DirPicker::reset(PickMode mode, std::string_view start, const PickerModel& m) {
  mode_ = mode;
  open_ = true;
  err_.clear();
  notice_.clear();
  name_.clear();
  newName_.clear();
  // A fresh list state drops the old selection, scroll and typed search.
  list_ = {};
  // Empties the new-project cache, so refreshNewTarget recomputes even for the same folder and
  // name.
  newTarget_ = {};
  creating_ = false;
  waiting_ = false;
  prefsDirty_ = false;
  unloadPreview();
  if (dirsOnly(mode)) exts_.clear();
  // Any SortBy text other than "modified", an empty one included, sorts by name.
  sortBy_ = m.SortBy == "modified" ? fsbrowse::SortByModified : fsbrowse::SortByName;
  sortDesc_ = m.SortDesc;
  // A remembered width of zero or less falls back to 180.
  sidebarW_ = m.SidebarW > 0 ? m.SidebarW : 180;
  sidebar_ = buildSidebar(m.Recents);
  sideScroll_ = 0;
  // A fresh opening: a failing first listing shows that folder, empty.
  path_.clear();
  // goTo fills path_ on a failed listing only while path_ is empty, so both must be cleared before
  // listing start.
  entries_.clear();
  projects_.clear();
  pathIsProject_ = false;
  // An empty start lists fsbrowse::StartDir() instead.
  goTo(start);
}

// Only the preview texture is released here; the rest of the state stays until the next opener
// resets it.
void DirPicker::Close() {
  open_ = false;
  unloadPreview();
}

fsbrowse::NativeRequest DirPicker::NativeRequest(std::string_view title) const {
  // The fields are, in order: the title, the current folder as the start, whether a file
  // (PickFile) rather than a folder is wanted, and the extension filter.
  return {std::string(title), path_, mode_ == PickFile, exts_};
}

std::string DirPicker::VisitedFor(std::string_view path) const {
  if (mode_ == PickFolder) return std::string(path);
  // For example, "/a/b/x.gpl" gives "/a/b".
  return base::DirName(base::CleanPath(path));
}

namespace {

// Stays null until SetPickerWords is called; pickerWords then falls back to the error's own
// What().
std::string (*gWord)(const base::Error&) = nullptr;

}  // namespace

void SetPickerWords(std::string (*word)(const base::Error&)) { gWord = word; }

std::string pickerWords(const base::Error& e) { return gWord ? gWord(e) : e.What(); }

// ---- listing ----

void DirPicker::goTo(std::string_view folder) {
  // A relative folder is made absolute first, so path_ is always absolute after a successful
  // listing.
  const std::string dir = absolute(folder.empty() ? std::string_view(fsbrowse::StartDir()) : folder);
  auto listed = fsbrowse::List(dir, exts_, showHidden_, dirsOnly(mode_));
  if (!listed) {
    // Where a new project is to go may not exist yet (the default parent
    // before the first project): it opens empty, and is made only when a
    // project or a folder is created in it.
    if (path_.empty() && mode_ == PickNewProject && !base::Exists(dir) && fsbrowse::CanMakeDir(dir)) {
      path_ = dir;
      entries_.clear();
      projects_.clear();
      pathIsProject_ = false;
      err_.clear();
      return;
    }
    // The error shown in place of the list; drawList shows it whenever err_ is non-empty.
    err_ = pickerWords(listed.error());
    // Keeps the folder as the user typed it, not its absolute form, so ShownPath puts the same
    // text back in the path field.
    badPath_ = std::string(folder);
    // With a folder already listed, that listing stays on screen under the error. Only on the
    // first listing does the failing folder become path_, with no entries.
    if (path_.empty()) {
      path_ = dir;
      entries_.clear();
      projects_.clear();
    }
    return;
  }
  // Sorted before it is stored, so entries_ is always in the current sort order.
  fsbrowse::SortEntries(*listed, sortBy_, sortDesc_);
  path_ = dir;
  entries_ = std::move(*listed);
  err_.clear();
  badPath_.clear();
  notice_.clear();
  // A new folder starts at the top with nothing selected, so a selection key from the old folder
  // cannot name a row in the new one.
  list_.Scroll = 0;
  list_.Selected.clear();
  projects_.clear();
  pathIsProject_ = false;
  if (mode_ == PickProject || mode_ == PickNewProject) {
    for (const fsbrowse::Entry& e : entries_) {
      const std::string dir = base::JoinPath(path_, e.Name);
      // The stored value is LooksWhole: true marks a usable project, false one that listRows
      // labels as damaged.
      if (e.IsDir && project::IsProject(dir)) projects_[e.Name] = project::LooksWhole(dir);
    }
    pathIsProject_ = project::IsProject(path_);
  }
}

// Column 1 sorts by modification time and any other column by name. Hitting the current column
// flips the direction, while a new column starts ascending. prefsDirty_ makes Draw report the
// change.
void DirPicker::applySortHit(int column) {
  const fsbrowse::SortKey key = column == 1 ? fsbrowse::SortByModified : fsbrowse::SortByName;
  if (key == sortBy_) {
    sortDesc_ = !sortDesc_;
  } else {
    sortBy_ = key;
    sortDesc_ = false;
  }
  prefsDirty_ = true;
  fsbrowse::SortEntries(entries_, sortBy_, sortDesc_);
}

std::vector<ui::FileRow> DirPicker::listRows() const {
  std::vector<ui::FileRow> rows;
  rows.reserve(entries_.size() + 1);
  // The "up" row appears only when Parent differs from the path; at the root, Parent returns the
  // path itself.
  if (fsbrowse::Parent(path_) != path_) rows.push_back({"up", "..", ui::IconUp, std::nullopt, theme::Fg, {}});
  for (const fsbrowse::Entry& e : entries_) {
    ui::FileRow r;
    // A pipe, device or socket is shown but can never be picked ("s/").
    r.Key = (e.IsDir ? "d/" : e.Special ? "s/" : "f/") + e.Name;
    r.Name = e.Name;
    r.Icon = e.IsDir ? ui::IconFolder : ui::IconFile;
    r.Modified = std::chrono::system_clock::to_time_t(e.Modified);
    r.Tint = e.IsDir ? theme::Fg : e.Special ? theme::Dim : theme::Accent;
    // A folder whose project file is damaged is not passed off as a project.
    if (auto p = projects_.find(e.Name); e.IsDir && p != projects_.end())
      r.Note = p->second ? i18n::T("project") : i18n::T("damaged project");
    // Checked last, so for a special entry this note replaces any other note.
    if (e.Special) r.Note = i18n::T("not a file that can be opened");
    rows.push_back(std::move(r));
  }
  return rows;
}

std::string DirPicker::selectedDir() const {
  // For example, "d/src" gives "src"; a file, special or "up" selection gives an empty string.
  return list_.Selected.starts_with("d/") ? list_.Selected.substr(2) : std::string();
}

std::string DirPicker::selectedFile() const {
  return list_.Selected.starts_with("f/") ? list_.Selected.substr(2) : std::string();
}

// ---- targets ----

const newTargetState& DirPicker::refreshNewTarget(std::string_view name) {
  // target and notReadyNote call this every frame. The disk is queried again only when the folder
  // or the name changes.
  if (newTarget_.computed && newTarget_.forPath == path_ && newTarget_.forName == name) return newTarget_;
  // The fields are, in order: forPath, forName, computed, isProject and nonEmpty.
  newTarget_ = {path_, std::string(name), true, false, false};
  const std::string dir = joinTyped(path_, name);
  // A name that is not an existing folder leaves both flags false, so it is free to create.
  if (base::IsDir(dir)) {
    newTarget_.isProject = project::IsProject(dir);
    newTarget_.nonEmpty = fsbrowse::DirHasEntries(dir);
  }
  return newTarget_;
}

std::pair<std::string, bool> DirPicker::target() {
  // Each mode returns the path the accept button would answer with, plus true, or an empty path
  // and false.
  switch (mode_) {
    case PickFolder: {
      const std::string d = selectedDir();
      // Always ready: the selected subfolder, or the listed folder itself when no folder row is
      // selected.
      return {d.empty() ? path_ : base::JoinPath(path_, d), true};
    }
    case PickFile: {
      const std::string f = selectedFile();
      if (f.empty()) return {{}, false};
      return {base::JoinPath(path_, f), true};
    }
    case PickSave: {
      const std::string_view n = base::TrimSpace(name_);
      if (n.empty()) return {{}, false};
      return {joinTyped(path_, n), true};
    }
    case PickProject: {
      const std::string d = selectedDir();
      if (!d.empty()) {
        // A selected folder is an answer only if goTo marked it as a project, damaged ones
        // included.
        if (projects_.contains(d)) return {base::JoinPath(path_, d), true};
        return {{}, false};
      }
      if (pathIsProject_) return {path_, true};
      return {{}, false};
    }
    case PickNewProject: {
      const std::string_view n = base::TrimSpace(name_);
      if (n.empty() || !fsbrowse::ValidName(n)) return {{}, false};
      const newTargetState& t = refreshNewTarget(n);
      // A name that lands on an existing project or on a folder with files in it is refused.
      if (t.isProject || t.nonEmpty) return {{}, false};
      return {joinTyped(path_, n), true};
    }
  }
  // Returns no answer for any mode value the switch does not name.
  return {{}, false};
}

std::string DirPicker::emptyNote() const {
  switch (mode_) {
    case PickFile:
      return i18n::T("nothing here to open — try another folder, or turn on hidden folders");
    case PickSave:
      return i18n::T("an empty folder — type a name below and Save");
    case PickProject:
      return i18n::Tf("no folders here — a project is a folder holding %s", project::kFileName);
    case PickNewProject:
      return i18n::T("an empty folder — type a name below and Create");
    case PickFolder:
      break;
  }
  return i18n::T("no subfolders here - Select to use this folder");
}

// Explains why target has no answer. drawActions calls it only in that state, so each case mirrors
// a refusal in target.
std::string DirPicker::notReadyNote() {
  switch (mode_) {
    case PickSave:
      return i18n::T("type a file name below");
    case PickProject: {
      const std::string d = selectedDir();
      // For example, "docs/ holds no " followed by project::kFileName.
      if (!d.empty()) return i18n::Tf("%s/ holds no %s", d, project::kFileName);
      return i18n::T("pick a project folder, or open one and press Open");
    }
    case PickNewProject: {
      const std::string n(base::TrimSpace(name_));
      if (n.empty()) return i18n::T("type a name for the project below");
      if (auto st = fsbrowse::ValidName(n); !st) return i18n::Tf("that name will not do: %s", pickerWords(st.error()));
      const newTargetState& t = refreshNewTarget(n);
      if (t.isProject) return i18n::Tf("%s/ already holds a project — pick another name", n);
      if (t.nonEmpty) return i18n::Tf("%s/ already has files in it — pick another name", n);
      return i18n::T("type a name for the project below");
    }
    case PickFolder:
    case PickFile:
      break;
  }
  return i18n::T("pick a file from the list");
}

// Called when the new-folder name is confirmed. A blank name closes the row. An invalid name, or a
// failure of EnsureDir, keeps the row open with a notice. On success the picker moves into the new
// folder, and goTo clears the notice.
void DirPicker::create() {
  // Surrounding spaces are dropped, e.g. "  pics " becomes "pics".
  const std::string n(base::TrimSpace(newName_));
  if (n.empty()) {
    creating_ = false;
    newName_.clear();
    notice_.clear();
    return;
  }
  if (auto st = fsbrowse::ValidName(n); !st) {
    notice_ = i18n::Tf("cannot create that folder: %s", pickerWords(st.error()));
    return;
  }
  const std::string dir = base::JoinPath(path_, n);
  if (auto st = fsbrowse::EnsureDir(dir); !st) {
    notice_ = i18n::Tf("cannot create that folder: %s", pickerWords(st.error()));
    return;
  }
  creating_ = false;
  newName_.clear();
  goTo(dir);
}

void DirPicker::answer(const std::string& path, DirPickerResult* res) {
  res->Chosen = path;
  res->Done = true;
  // Visited lets the application remember the folder, e.g. the parent folder for a chosen file.
  res->Visited = VisitedFor(path);
}

// ---- drawing ----

DirPickerResult DirPicker::Draw(ui::Context& ctx, rl::Rectangle area) {
  DirPickerResult res;
  // A closed picker returns the default result, in which Done is false and nothing is chosen.
  if (!open_) return res;
  // Decided before any field can end its edit this frame, so that the
  // Enter or Escape that ends an edit never also reaches the list.
  list_.Focused = !ctx.Editing(kPathID) && !ctx.Editing(kNameID) && !ctx.Editing(kNewNameID);

  ui::ModalSpec spec;
  spec.Title = title_;
  spec.Note = hint_;
  spec.W = kPickerW;
  spec.H = kPickerH;
  const auto [panel, body] = ui::BeginModal(ctx, area, spec);
  (void)panel;
  // A modal too small to have a body draws no rows, but can still report preferences.
  if (body.width > 0 && body.height > 0) {
    const pickerLayout l = layoutIn(body);
    auto [typed, out] =
        ctx.TextInputOpts(kPathID, l.path, ShownPath(), i18n::T("path"), {});
    // Both of these field outcomes list the typed text. Visited is set only when the listing
    // succeeded.
    if (out == 1 || out == 2) {
      goTo(typed);
      if (err_.empty()) res.Visited = path_;
    }
    // drawBar runs first, so a folder change made from the bar is already in place when the list
    // is drawn.
    res.UseNative = drawBar(ctx, l.bar);
    if (creating_) drawNewFolderRow(ctx, l.newRow);
    drawBody(ctx, l.body, &res);
    if (mode_ == PickSave || mode_ == PickNewProject) drawNameRow(ctx, l.nameRow);
    drawActions(ctx, l.actions, &res);
  }
  // Preferences are sent in every frame until the next opener clears prefsDirty_, so a caller may
  // save them more than once.
  if (prefsDirty_) {
    res.PrefsChanged = true;
    res.SidebarW = sidebarW_;
    res.SortBy = sortBy_ == fsbrowse::SortByModified ? "modified" : "name";
    res.SortDesc = sortDesc_;
  }
  return res;
}

rl::Rectangle DirPicker::modalBody(rl::Rectangle area) const {
  // Builds the same spec as Draw, so the body it returns matches the one Draw lays out. The two
  // must change together.
  ui::ModalSpec spec;
  spec.Title = title_;
  spec.Note = hint_;
  spec.W = kPickerW;
  spec.H = kPickerH;
  return ui::modalHeadIn(ui::modalPanel(area, spec), spec).body;
}

// Rows are stacked from the top: each advances y by its height plus kSep (gap + (kSep - gap)). The
// actions are fixed to the bottom, with the name row kSep above them. The list body takes whatever
// is left between, and is clamped at zero.
pickerLayout DirPicker::layoutIn(rl::Rectangle body) const {
  pickerLayout l;
  const float gap = theme::Gap, rowH = theme::WidgetH;
  float y = body.y;
  l.path = {body.x, y, body.width, rowH};
  y += rowH + gap + (kSep - gap);
  // The bar starts to the right of the sidebar, so it sits over the list. For example, with
  // sidebarW_ 180 it starts 180 plus DividerSize in.
  const float listX = sidebarW_ + theme::DividerSize;
  const float barW = std::max(0.0f, body.width - listX);
  l.bar = {body.x + listX, y, barW, barHeight(barW)};
  y += l.bar.height + gap + (kSep - gap);
  if (creating_) {
    l.newRow = {body.x, y, body.width, rowH};
    y += rowH + gap + (kSep - gap);
  }
  l.actions = {body.x, body.y + body.height - rowH, body.width, rowH};
  float bottom = l.actions.y;
  if (mode_ == PickSave || mode_ == PickNewProject) {
    l.nameRow = {body.x, l.actions.y - kSep - rowH, body.width, rowH};
    bottom = l.nameRow.y;
  }
  l.body = {body.x, y, body.width, std::max(0.0f, bottom - kSep - y)};
  return l;
}

namespace {

// The bar's items for one frame; the same plan measures and draws.
struct barTexts {
  std::string upLabel, upTip, newLabel, newTip, nativeLabel, nativeTip, hidden;
  bool upOff = false, newOff = false, nativeOff = false;
};

}  // namespace

// Lays out the same groups as drawBar without drawing callbacks, and solves them at width w for
// the height alone. layoutIn needs that height before anything is drawn.
float DirPicker::barHeight(float w) const {
  ui::Bar bar;
  bar.Group().ItemH(kBarKey, kBarKey, {}).ItemH(kBarKey, kBarKey, {});
  bar.Sep();
  bar.Group().ItemH(kBarKey, kBarKey, {});
  bar.Fill();
  bar.Group().Item(ui::CheckboxW(i18n::TV("hidden folders")), {});
  return bar.Solve(w).Height();
}

bool DirPicker::drawBar(ui::Context& ctx, rl::Rectangle row) {
  // The texts are built before the bar because the key closures hold references to them. t must
  // outlive the Solve and Draw calls made at the end.
  barTexts t;
  t.upOff = fsbrowse::Parent(path_) == path_;
  t.upLabel = i18n::T("Go up");
  t.upTip = t.upOff ? i18n::T("already at the top of the filesystem") : i18n::T("to the folder this one is inside");
  t.newOff = creating_;
  t.newLabel = i18n::T("New folder");
  t.newTip = creating_ ? i18n::T("name the new folder above, or Cancel it")
                       : i18n::Tf("make a new folder inside %s", base::BaseName(path_));
  const bool available = fsbrowse::NativePickerAvailable();
  t.nativeOff = !canGoNative(mode_) || !available || waiting_;
  t.nativeLabel = i18n::T("System dialog");
  if (waiting_) {
    t.nativeTip = i18n::T("the system dialog is already open");
  } else if (mode_ == PickSave) {
    t.nativeTip = i18n::T("the system dialog cannot name a new file — use the browser above");
  } else if (!available) {
    t.nativeTip = i18n::T("no system file dialog was found on this machine");
  } else {
    t.nativeTip = i18n::T("your system's own file dialog — use this if our browser doesn't work for you");
  }
  t.hidden = i18n::T("hidden folders");
  bool native = false;

  // Makes one closure per bar key. The closure draws the icon action when the bar hands it its
  // rectangle, and returns whether the action was pressed.
  auto key = [&](std::string_view id, ui::Icon icon, const std::string& label, const std::string& tip, bool off) {
    return [&ctx, id, icon, &label, &tip, off](rl::Rectangle r) {
      ui::IconOpts o;
      o.Label = label;
      o.Tip = tip;
      o.Disabled = off;
      return ctx.IconActionOpts(id, r, icon, o);
    };
  };
  auto up = key("dirpicker.up", ui::IconUp, t.upLabel, t.upTip, t.upOff);
  auto mk = key("dirpicker.newdir", ui::IconNewFolder, t.newLabel, t.newTip, t.newOff);
  auto sys = key("dirpicker.native", ui::IconWindow, t.nativeLabel, t.nativeTip, t.nativeOff);

  ui::Bar bar;
  bar.Group()
      .ItemH(kBarKey, kBarKey,
             [&](rl::Rectangle r) {
               // A press on a disabled key does nothing; both the click and the enabled state are
               // checked.
               if (up(r) && !t.upOff) goTo(fsbrowse::Parent(path_));
             })
      .ItemH(kBarKey, kBarKey, [&](rl::Rectangle r) {
        if (mk(r) && !t.newOff) {
          creating_ = true;
          newName_.clear();
          notice_.clear();
          // Opens the field with an empty edit, so the new-folder row appears ready to type into.
          ctx.StartEdit(kNewNameID, "");
        }
      });
  bar.Sep();
  ui::BarGroup g = bar.Group();
  g.ItemH(kBarKey, kBarKey, [&](rl::Rectangle r) { native = sys(r) && !t.nativeOff; });
  const std::string_view prefix = list_.Search();
  // While the list has a typed search, its prefix is shown in the bar. The width is the text, plus
  // 26 for the icon, plus padding.
  if (!prefix.empty()) {
    g.Item(ui::TextWidthAt(13, prefix) + 26 + theme::Pad, [prefix](rl::Rectangle r) {
      ui::DrawIconSized(ui::IconSearch, {r.x, r.y + (r.height - 26) / 2, 26, 26}, 14, theme::Yellow);
      ui::TextAtSize(r.x + 26, r.y + (r.height - 13) / 2, prefix, 13, theme::Yellow);
    });
  }
  bar.Fill();
  bar.Group().Item(ui::CheckboxW(t.hidden), [&](rl::Rectangle r) {
    bool v = showHidden_;
    if (ctx.Checkbox("dirpicker.hidden", r, t.hidden, &v)) {
      showHidden_ = v;
      // Lists the folder again, so the hidden-folders choice takes effect at once.
      goTo(path_);
    }
  });
  // The callbacks run inside Draw, so the moves they make (up, new folder, hidden) happen during
  // this call.
  bar.Solve(row.width).Draw(row);
  return native;
}

void DirPicker::drawBody(ui::Context& ctx, rl::Rectangle body, DirPickerResult* res) {
  // Dragging is limited to between 120 and the smaller of 45% of the body and 320; for a 600-wide
  // body that upper limit is 270.
  if (ctx.VDivider("dirpicker.split", body, &sidebarW_, 120, std::min(0.45f * body.width, 320.0f))) {
    prefsDirty_ = true;
  }
  syncPreview(wantsPreview());
  // The preview takes its height from the bottom of the sidebar column, and the sidebar gets the
  // rest.
  const float ph = previewH(preview_, sidebarW_);
  const rl::Rectangle side{body.x, body.y, sidebarW_, std::max(0.0f, body.height - ph)};
  if (const std::string p = drawSidebar(ctx, side); !p.empty()) {
    goTo(p);
    if (err_.empty()) res->Visited = path_;
  }
  if (ph > 0) drawPreview({body.x, body.y + body.height - ph, sidebarW_, ph});
  const float listX = sidebarW_ + theme::DividerSize;
  drawList(ctx, {body.x + listX, body.y, std::max(0.0f, body.width - listX), body.height}, res);
}

void DirPicker::drawList(ui::Context& ctx, rl::Rectangle r, DirPickerResult* res) {
  ui::Field(r, ui::SurfaceInput, false, false);
  const rl::Rectangle inner = ui::FieldInner(r);
  // With an error or an empty folder no list is drawn to take the key. waiting_ blocks cancelling
  // while the system dialog is open.
  if ((!err_.empty() || entries_.empty()) && list_.Focused && !waiting_ && ctx.Available("dirpicker.list") &&
      !ctx.EditingAny() && ctx.KeyPressed(keys::KeyEscape)) {
    // No list is drawn to take the key, so Escape cancels here.
    res->Chosen.clear();
    res->Done = true;
  }
  if (!err_.empty()) {
    ui::TextAtSize(inner.x + theme::Pad, inner.y + theme::Pad, i18n::Tf("cannot read: %s", err_), 13, theme::Pink);
    return;
  }
  if (entries_.empty()) {
    ui::TextAtSize(inner.x + theme::Pad, inner.y + theme::Pad, emptyNote(), 13, theme::Dim);
    return;
  }
  const std::vector<ui::FileRow> rows = listRows();
  const ui::FileListResult fr = ctx.FileList("dirpicker.list", inner, rows,
                                             sortBy_ == fsbrowse::SortByModified ? 1 : 0, sortDesc_, &list_);
  if (fr.SortHit) applySortHit(fr.SortCol);
  // The "up" row only moves to the parent folder and never answers.
  if (fr.Opened == "up") {
    goTo(fsbrowse::Parent(path_));
    return;
  }
  if (fr.Escaped && !waiting_) {
    res->Chosen.clear();
    res->Done = true;
  }
  // In save mode, selecting a file row fills the name, e.g. "f/a.gpl" gives "a.gpl".
  if (mode_ == PickSave && fr.Selected.starts_with("f/")) name_ = fr.Selected.substr(2);
  if (fr.Opened.empty()) return;
  if (fr.Opened.starts_with("d/")) {
    const std::string name = fr.Opened.substr(2);
    const std::string dir = base::JoinPath(path_, name);
    // In project mode, opening a project folder answers with it; every other folder is entered.
    if (mode_ == PickProject && projects_.contains(name)) {
      if (!waiting_) answer(dir, res);
    } else {
      goTo(dir);
    }
    return;
  }
  // Opening a file row answers with target: the selected file in file mode, or the typed name in
  // save mode.
  if (auto [t, ok] = target(); ok && !waiting_) answer(t, res);
}

void DirPicker::drawNewFolderRow(ui::Context& ctx, rl::Rectangle row) {
  const float labelW = fieldLabelW();
  statusText({row.x, row.y, labelW, row.height}, i18n::T("New folder"), theme::Dim);
  const rl::Rectangle field{row.x + labelW, row.y, std::max(0.0f, row.width - labelW - kNewRowTail), row.height};
  auto [text, out] = ctx.TextInputOpts(kNewNameID, field, newName_, i18n::T("folder name"), {});
  // Outcome 1 tries to create at once. Outcome 2 keeps the text, and closes the row only if the
  // text is blank.
  if (out == 1) {
    newName_ = text;
    create();
  } else if (out == 2) {
    newName_ = text;
    if (base::TrimSpace(text).empty()) {
      creating_ = false;
      newName_.clear();
      notice_.clear();
    }
  }
  if (!creating_) return;
  // The live edit text is used so that Create is enabled as soon as something is typed, before the
  // edit is committed.
  const std::string live = ctx.EditValue(kNewNameID, newName_);
  const float x = field.x + field.width + theme::Gap;
  ui::ButtonOpts co;
  co.Primary = true;
  co.Disabled = base::TrimSpace(live).empty();
  const std::string tip = i18n::T("make the folder and go into it");
  const std::string why = i18n::T("type the folder's name first");
  co.Tip = tip;
  co.Why = why;
  if (ctx.ButtonOpts("dirpicker.create", {x + 1, row.y + 1, kCreateW - 2, row.height - 2}, i18n::T("Create"), co) &&
      !co.Disabled) {
    newName_ = live;
    // Ends the edit before create, which may close the row and move to another folder.
    if (ctx.Editing(kNewNameID)) ctx.StopEdit();
    create();
  }
  const float cx = x + kCreateW + theme::Gap;
  const rl::Rectangle cancel{cx, row.y, std::max(0.0f, row.x + row.width - cx), row.height};
  if (ctx.Button("dirpicker.cancelnew", cancel, i18n::T("Cancel"))) {
    if (ctx.Editing(kNewNameID)) ctx.StopEdit();
    creating_ = false;
    newName_.clear();
    notice_.clear();
  }
}

void DirPicker::drawNameRow(ui::Context& ctx, rl::Rectangle row) {
  const float labelW = fieldLabelW();
  statusText({row.x, row.y, labelW, row.height}, mode_ == PickNewProject ? i18n::T("Name") : i18n::T("File name"),
             theme::Dim);
  const rl::Rectangle field{row.x + labelW, row.y, std::max(0.0f, row.width - labelW), row.height};
  const std::string placeholder = mode_ == PickNewProject ? i18n::T("project name") : i18n::T("name.gpl");
  auto [text, out] = ctx.TextInputOpts(kNameID, field, name_, placeholder, {});
  // The name follows every key stroke, so the target and the accept button
  // do too (and Escape keeps what was typed).
  if (out != 0 || ctx.Editing(kNameID)) name_ = text;
}

void DirPicker::drawActions(ui::Context& ctx, rl::Rectangle row, DirPickerResult* res) {
  const auto [t, ok] = target();
  // Indexed by the PickMode value 0 to 4, so this order must match the enum.
  static constexpr std::string_view kAccept[] = {i18n::Mark("Select"), i18n::Mark("Open"), i18n::Mark("Save"),
                                                 i18n::Mark("Open"), i18n::Mark("Create")};
  const std::string accept = i18n::T(kAccept[mode_]);
  const std::string cancel = i18n::T("Cancel");
  const float widths[2] = {ui::ModalButtonW(accept), ui::ModalButtonW(cancel)};
  const auto [label, buttons] = ui::ModalButtonRow(widths, row);

  const float room = label.width - 2 * theme::Pad;
  // Only the first of these is shown: the notice, then waiting, then an open new-folder row, then
  // why there is no answer, and finally the target in green.
  if (!notice_.empty()) {
    statusText(label, ui::Ellipsize(notice_, room), theme::Pink);
  } else if (waiting_) {
    statusText(label, i18n::T("waiting for the system dialog..."), theme::Yellow);
  } else if (creating_) {
    statusText(label, i18n::T("name the new folder, or Cancel it"), theme::Dim);
  } else if (!ok) {
    statusText(label, notReadyNote(), theme::Dim);
  } else {
    const std::string shown =
        mode_ == PickProject || mode_ == PickNewProject ? base::JoinPath(t, project::kFileName) : t;
    const std::string arrow = "-> ";
    // The arrow's width is subtracted first, so the ellipsized path and the arrow together fit in
    // the room.
    const std::string line = arrow + std::string(ui::Ellipsize(shown, room - ui::TextWidthAt(13, arrow)));
    statusText(label, line, theme::Green);
  }

  const std::string finishFirst = i18n::T("finish naming the new folder first, or Cancel it");
  const std::string pickFirst = i18n::T("pick a folder first");
  ui::ButtonOpts ao;
  ao.Primary = true;
  // Disabled while a folder is being named, while there is no answer, or while the system dialog
  // is open.
  ao.Disabled = creating_ || !ok || waiting_;
  ao.Why = creating_ ? finishFirst : pickFirst;
  // Enter does what this button does while no row is picked (with one
  // picked, the list opens that row) and no field is being edited.
  const bool enter = list_.Focused && list_.Selected.empty() && modalAccept(ctx);
  if ((ctx.ButtonOpts("dirpicker.select", buttons[0], accept, ao) || enter) && !ao.Disabled) answer(t, res);
  ui::ButtonOpts co;
  co.Disabled = creating_;
  co.Why = finishFirst;
  // Cancel is refused while the system dialog is open. It is also disabled while a folder is being
  // named.
  if (ctx.ButtonOpts("dirpicker.cancel", buttons[1], cancel, co) && !co.Disabled && !waiting_) {
    res->Chosen.clear();
    res->Done = true;
  }
}

}  // namespace views
