#pragma once
// The Media pane: the user's picture library as a gallery of thumbnails
// (filter bar, the references the project lacks, what the project has been
// seen using, and the tiles with a "+" tile last) beside an inspector of the
// selected picture or of the checked ones. The pane keeps its memory in a
// MediaState, never touches the library, and answers one MediaAction a
// frame; the shell builds the model and carries the action out.
//
// An idle frame allocates nothing: texts are kept (ui::KeptText) or
// translated views, lists of the frame live in frame scratch, and the
// records are filled only when something is asked for.
#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "media/media.h"
#include "rl/core/types.h"
#include "ui/scratch.h"
#include "userlib/filter.h"
#include "userlib/meta.h"
#include "views/common/pane.h"
#include "views/common/panescroll.h"

namespace ui {
class Context;
}

namespace views {

class MediaThumbs;

// One row of the model: a library picture, or an id the project pins that
// the library no longer holds (Missing; only ID is set).
struct MediaEntry {
  std::string ID;
  std::string Name;
  media::Role Role;  // 1 brush texture, 2 reference; any other stored value reads 1
  int W = 0, H = 0;
  std::vector<std::string> Tags;
  bool Missing = false;
  bool Pinned = false;
};

using mediaIDs = std::set<std::string, std::less<>>;

// What the shell hands the pane each frame.
struct MediaModel {
  std::vector<MediaEntry> Entries;  // the filtered pictures in order, then the missing ids, sorted
  int Total = 0;                    // pictures in the library, the filter ignored
  std::string InHand;               // the picture the texture brush holds; "" for none
  mediaIDs Pinned;                     // ids pinned to the open project
  int Observed = 0;                 // media and palette ids the document has been seen using
  int Pending = 0;                  // thumbnails still to be drawn
  std::vector<userlib::TagCount> Vocabulary;
  std::string Dir;  // the library's folder
  std::string Err;  // the last scan error; "" when the scan went well
};

// The browser column's answer for one frame.
struct BrowseAction {
  std::string_view Select;  // a tile clicked once
  std::string_view Act;     // a tile double-clicked
  std::string_view Toggle;  // the id whose check box was toggled
  bool Add = false;
  bool Deselect = false;
  bool OpenScopeMenu = false, OpenRoleMenu = false, OpenSortMenu = false;
  rl::Rectangle MenuAt{};
  std::string FocusTag;  // a right-clicked tag chip's text
  bool Forget = false;
};

// The inspector column's answer for one frame.
struct InspectAction {
  std::string Act;
  std::string Edit;
  std::string Rename;
  std::string NewName;  // the committed text, not compared with the old name
  bool OpenRoleMenu = false;
  std::string RoleID;
  rl::Rectangle MenuAt{};
  bool Tag = false, Untag = false, Pin = false, Unpin = false;
  std::vector<std::string> IDs;
};

// What the pane hands the shell; the shell carries out the first request
// set, in the order Act, Edit, Add, Remove, Rename, OpenScopeMenu,
// OpenRoleMenu, OpenSortMenu, Tag, Untag, FocusTag, Pin, Unpin, Forget.
struct MediaAction {
  bool Act = false;
  std::string ActID;
  bool Edit = false;
  std::string EditID;
  bool Add = false;
  bool Remove = false;
  std::vector<std::string> RemoveIDs;
  bool Rename = false;
  std::string RenameID;
  std::string NewName;
  std::string RoleID;  // the picture whose role menu opens; "" for the filter's
  bool OpenRoleMenu = false;
  bool OpenScopeMenu = false;
  rl::Rectangle MenuAt{};
  bool Tag = false;
  std::vector<std::string> TagIDs;  // targets of Tag, Untag, Pin and Unpin
  bool Untag = false;
  std::string OldTag;
  bool OpenSortMenu = false;
  bool FocusTag = false;
  bool Pin = false;
  bool Unpin = false;
  bool Forget = false;
};

// Kept per pane by the shell.
struct MediaState : PaneState, LibraryPane {
  PaneScroll scroll;        // the stacked layout
  PaneScroll inspect;       // the inspector's column
  uint64_t inspectFor = 0;  // what the inspector showed last
  float browseScroll = 0;   // the gallery shelf
  std::vector<std::string> pendingRemove;
  userlib::Filter Filter;
  std::string SelectedID;
  std::optional<mediaIDs> Checked;  // absent until first used
  std::string confirmDelete;     // the armed target set's key; "" when none

  // The checked rows of m that are not missing, else the selected row when
  // it is listed and not missing, else none; in frame scratch.
  ui::FrameVec<const MediaEntry*> targets(const MediaModel& m) const;
  bool checked(std::string_view id) const { return Checked && Checked->contains(id); }
  bool anyChecked() const { return Checked && !Checked->empty(); }

  userlib::Filter& LibraryFilter() override { return Filter; }
};

// ---- shared texts (mediapane.cpp) ----

// "%d of %d items" (rows, library) or "%d items", then "  ·  drawing %d
// more" while thumbnails wait.
std::string_view mediaCountText(const MediaModel& m);
// The note of a gallery with nothing to show.
std::string_view emptyMediaNote(const userlib::Filter& f, const MediaModel& m);
// Texts joined with " · ".
std::string joinTags(std::span<const std::string> tags);
// The ids joined with NUL: the key an armed Delete remembers.
std::string deleteKey(std::span<const MediaEntry* const> targets);
bool isDeleteKey(std::string_view key, std::span<const MediaEntry* const> targets);

// ---- the frame (mediapane.cpp) ----

MediaAction DrawMediaPane(ui::Context& ctx, std::string_view id, rl::Rectangle r, const MediaModel& m,
                          std::span<const media::Item* const> items, const MediaThumbs* thumbs, MediaState& st);
// The widths the two columns need side by side.
float browseMinW();
float inspectorMinW();
// Side by side: the browser's and the inspector's columns of the body;
// stacked (too narrow for both): nothing.
struct mediaColumnsPlan {
  bool Stacked = false;
  rl::Rectangle Browse{}, Inspect{};
};
mediaColumnsPlan mediaColumns(rl::Rectangle body);
// The browser's least height in the stacked layout at content width w.
float stackedShelfMinH(const MediaModel& m, const userlib::Filter& f, float w);
// The columns' answers merged into the pane's action and state.
void applyBrowse(const BrowseAction& b, MediaAction& a, MediaState& st);
void applyInspect(const InspectAction& i, MediaAction& a);

// ---- the browser (mediabrowse.cpp) ----

BrowseAction drawMediaBrowse(ui::Context& ctx, std::string_view id, rl::Rectangle r, const MediaModel& m,
                             std::span<const media::Item* const> items, const MediaThumbs* thumbs, MediaState& st);
// The role names as the filter bar takes them, in the current language.
std::span<const std::string> roleFilterLabels();
float missingRefsH(const MediaModel& m);
float projectMemoryH(const userlib::Filter& f);
// "this project has not been seen using anything yet", or "seen using %d
// thing(s) so far".
std::string_view observedText(int n);
// "%s — %s, %dx%d px", the tags after "  ·  ", then "  ·  pinned to this
// project" when pinned.
std::string_view galleryTileNote(const media::Item& it, bool pinned);
// The shelf's note: the scan error, else nothing when the model has rows,
// else the empty note.
std::string_view galleryEmptyNote(const MediaModel& m, const userlib::Filter& f);
// The note band's height for a note at a field width.
float shelfNoteH(std::string_view note, float fieldW);
// The gallery's picture area height in a cell of height h.
float galleryPictureH(float h);
inline constexpr float kGalleryPitch = 108;
inline constexpr float kGalleryGap = 8;
inline constexpr float kGalleryLane = 12;
// The gallery field's inset on each side.
float galleryInset();

// ---- the inspector (mediainspect.cpp) ----

InspectAction drawMediaInspect(ui::Context& ctx, std::string_view id, rl::Rectangle r, const MediaModel& m,
                               std::span<const media::Item* const> items, const MediaThumbs* thumbs, MediaState& st);
// The main action's label and tooltip for a role.
struct roleLook {
  std::string_view Label, Tip;
};
roleLook roleAction(media::Role role);
// Every target pinned.
bool allPinned(const MediaModel& m, std::span<const MediaEntry* const> targets);
const MediaEntry* findEntry(const MediaModel& m, std::string_view id);
const media::Item* findItem(std::span<const media::Item* const> items, std::string_view id);
// The role as the model shows it: 2 stays, anything else is a brush texture.
media::Role shownRole(media::Role r);

}  // namespace views
