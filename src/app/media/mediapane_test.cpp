// The Media pane's handler in the application: one request a frame in the
// order of the record's fields, acting on references and brush textures,
// pins and forgetting (unsaved, no rebuild), a pinned picture deleted coming
// back as a missing row, removals counted, renames refused, and the model.
#include <filesystem>
#include <string>
#include <vector>

#include "app/picker/picker.h"
#include "app/test_app.h"
#include "media/test_util.h"

namespace app {
namespace {

class MediaPaneApp : public WithApp {
 protected:
  std::string add(const std::string& name, int role = 1) {
    const rl::Image pic = media::Noise(12, 10, unsigned(name.size()));
    auto it = a->Media().AddImage(name, &pic, media::Role(role));
    EXPECT_TRUE(it) << (it ? "" : it.error().What());
    return it ? (*it)->ID : "";
  }
  views::MediaModel model(const userlib::Filter& f = {}) {
    const std::vector<media::Item*> items = a->mediaItems(f);
    return a->mediaModel(items);
  }
  views::MediaState st;
};

TEST_F(MediaPaneApp, OneRequestAFrameInTheOrderOfTheFields) {
  using Set = void (*)(views::MediaAction&);
  using Seen = bool (*)(App&);
  struct Row {
    const char* name;
    Set set;
    Seen seen;
  };
  static const Row rows[] = {
      {"Act", [](views::MediaAction& x) { x.Act = true, x.ActID = "one"; },
       [](App& a) { return a.Doc().Tool.TextureID == "one"; }},
      {"Edit", [](views::MediaAction& x) { x.Edit = true, x.EditID = "one"; },
       [](App& a) { return a.ImageEditorOpen(); }},
      {"Add", [](views::MediaAction& x) { x.Add = true; }, [](App& a) { return a.DirPickerOpen(); }},
      {"Remove", [](views::MediaAction& x) { x.Remove = true, x.RemoveIDs = {"three"}; },
       [](App& a) { return a.Media().Find("three") == nullptr; }},
      {"Rename", [](views::MediaAction& x) { x.Rename = true, x.RenameID = "one", x.NewName = "renamed"; },
       [](App& a) { return a.Media().Find("one")->Name == "renamed"; }},
      {"OpenScopeMenu", [](views::MediaAction& x) { x.OpenScopeMenu = true; },
       [](App& a) { return a.libraryMenuOpen("scopemenu"); }},
      {"OpenRoleMenu", [](views::MediaAction& x) { x.OpenRoleMenu = true; },
       [](App& a) { return a.RoleMenuOpen(); }},
      {"OpenSortMenu", [](views::MediaAction& x) { x.OpenSortMenu = true; },
       [](App& a) { return a.libraryMenuOpen("sortmenu"); }},
      {"Tag", [](views::MediaAction& x) { x.Tag = true, x.TagIDs = {"one"}; },
       [](App& a) { return a.TagFieldOpen() && a.TagJob() == kTagJobTag; }},
      {"Untag", [](views::MediaAction& x) { x.Untag = true, x.TagIDs = {"one"}; },
       [](App& a) { return a.TagFieldOpen() && a.TagJob() == kTagJobUntag; }},
      {"FocusTag", [](views::MediaAction& x) { x.FocusTag = true, x.OldTag = "wood"; },
       [](App& a) { return a.TagFieldOpen() && a.TagJob() == kTagJobRespell; }},
      // Tag, Untag, Pin and Unpin share their ids: the last row keeps them.
      {"Pin", [](views::MediaAction& x) { x.Pin = true, x.TagIDs = {"two"}; },
       [](App& a) { return a.Doc().PinnedItems == std::vector<std::string>{"one", "two"}; }},
      {"Unpin",
       [](views::MediaAction& x) {
         x.Unpin = true;
         if (x.TagIDs.empty()) x.TagIDs = {"one"};
       },
       [](App& a) { return a.Doc().PinnedItems.empty(); }},
      {"Forget", [](views::MediaAction& x) { x.Forget = true; },
       [](App& a) { return a.Status().starts_with("forgot"); }},
  };
  const size_t n = std::size(rows);
  for (size_t i = 0; i < n; ++i) {
    SCOPED_TRACE(rows[i].name);
    a = App::New("en", true);
    for (const char* id : {"one", "two", "three"})
      if (!a->Media().Find(id)) add(id);
    a->Media().Rename("one", "one");
    a->Doc().PinnedItems = {"one"};
    views::MediaAction act;
    // This row and every later one set: only this one is carried out.
    for (size_t j = i; j < n; ++j) rows[j].set(act);
    a->applyMedia(st, act);
    EXPECT_TRUE(rows[i].seen(*a));
    for (size_t j = i + 1; j < n; ++j) EXPECT_FALSE(rows[j].seen(*a)) << rows[j].name;
  }
}

TEST_F(MediaPaneApp, ActingOnReferencesAndBrushTextures) {
  const std::string ref = add("map", 2), brush = add("grain", 1), odd = add("odd", 0);
  a->Doc().Tool.Kind = doc::ToolKind::Brush;
  a->actOnMedia(ref);
  EXPECT_EQ(a->Doc().Tool.Kind, doc::ToolKind::Brush) << "the brush is left alone";
  EXPECT_TRUE(a->Doc().Tool.TextureID.empty());
  EXPECT_TRUE(a->ImageEditorOpen());
  EXPECT_EQ(a->PickerJob(), pickerJob::PlaceImage);
  EXPECT_GT(a->Media().Find(ref)->Used, 0) << "the use is stamped";
  a->actOnMedia(brush);
  EXPECT_EQ(a->Doc().Tool.Kind, doc::ToolKind::TextureBrush);
  EXPECT_EQ(a->Doc().Tool.TextureID, brush);
  // A stored role of 0 shows and acts as a brush texture.
  ASSERT_EQ(model().Entries.size(), 3u);
  EXPECT_EQ(model().Entries[2].ID, odd);
  EXPECT_EQ(model().Entries[2].Role, media::RoleBrush);
  a->actOnMedia(odd);
  EXPECT_EQ(a->Doc().Tool.TextureID, odd);
  EXPECT_EQ(a->Status(), "painting with odd");
  a->actOnMedia("zz");
  EXPECT_EQ(a->Status(), "there is nothing called \"zz\"");
  a->openMediaEditor("zz");
  EXPECT_EQ(a->Status(), "there is nothing called \"zz\"") << "editing an unknown id does nothing";
}

TEST_F(MediaPaneApp, PinsAndForgettingCountAsUnsavedWithoutARebuild) {
  add("a"), add("b");
  a->Doc().MarkSaved();
  const uint64_t rev = a->Doc().Rev();
  const std::string pins[] = {"b", "a", "a"};
  a->pinToProject(pins, true);
  EXPECT_EQ(a->Doc().PinnedItems, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(a->Status(), "pinned 3 to this project");
  a->pinToProject(std::span(pins).first(1), true);
  EXPECT_EQ(a->Doc().PinnedItems, (std::vector<std::string>{"a", "b"})) << "no repeats";
  EXPECT_EQ(a->Status(), "pinned 1 to this project");
  EXPECT_EQ(a->Doc().Rev(), rev) << "no rebuild";
  EXPECT_TRUE(a->Doc().Dirty());
  EXPECT_TRUE(model().Entries[0].Pinned);
  // A pinned picture deleted comes back as a missing row, and can be unpinned.
  const std::string gone[] = {"a"};
  a->removeMedia(gone);
  EXPECT_EQ(a->Status(), "removed a from your media");
  views::MediaModel m = model();
  ASSERT_EQ(m.Entries.size(), 2u);
  EXPECT_TRUE(m.Entries[1].Missing);
  EXPECT_EQ(m.Entries[1].ID, "a");
  EXPECT_EQ(m.Total, 1);
  a->pinToProject(gone, false);
  EXPECT_EQ(a->Status(), "unpinned 1");
  EXPECT_EQ(model().Entries.size(), 1u);
  // Forgetting the observed uses.
  a->pickMedia("b");
  EXPECT_EQ(model().Observed, int(a->Doc().UsedMediaIDs().size() + a->Doc().UsedPaletteIDs().size()));
  const int seen = model().Observed;
  a->forgetUses();
  EXPECT_EQ(a->Status(), "forgot " + std::to_string(seen) + " observed uses — watching again from the next stroke");
  EXPECT_EQ(model().Observed, 0);
}

TEST_F(MediaPaneApp, RemovalsAreCountedAndRenamesRefusedKeepTheName) {
  const std::string ids[] = {add("x"), add("y"), add("z")};
  add("keep");
  a->removeMedia(ids);
  EXPECT_EQ(a->Status(), "removed 3 items from your media");
  EXPECT_EQ(a->Media().Count(), 1);
  a->renameMedia("keep", "   ");
  EXPECT_EQ(a->Status(), "could not rename it: a picture needs a name");
  EXPECT_EQ(a->Media().Find("keep")->Name, "keep");
  a->renameMedia("keep", "  Kept  ");
  EXPECT_EQ(a->Status(), "renamed to \"Kept\"");
  a->renameMedia("nope", "x");
  EXPECT_EQ(a->Status(), "could not rename it: there is nothing called \"nope\"");
}

// A bulk delete that fails on some pictures says how many went, names
// those that stayed and why; a picture that stays keeps its place in the
// brush.
TEST_F(MediaPaneApp, ABulkDeleteNamesWhatStayedAndWhy) {
  const std::string ids[] = {add("x"), add("yy"), add("z")};
  a->pickMedia(ids[1]);
  // A folder in the picture's place cannot be removed as a file.
  const std::string path = a->Media().PathFor(ids[1]);
  ASSERT_TRUE(std::filesystem::remove(path));
  std::filesystem::create_directories(path + "/inside");
  a->removeMedia(ids);
  EXPECT_EQ(a->Status(), "removed 2 of 3 from your media — not \"yy\": deleting " + ids[1] + ": remove " + path +
                             ": Is a directory");
  EXPECT_EQ(a->Media().Count(), 1);
  EXPECT_TRUE(a->Media().Find(ids[1]));
  EXPECT_EQ(a->Doc().Tool.TextureID, ids[1]) << "the picture that stayed is still in the brush";
  const std::string one[] = {ids[1]};
  a->removeMedia(one);
  EXPECT_EQ(a->Status(), "\"yy\" could not be removed: deleting " + ids[1] + ": remove " + path + ": Is a directory");
  // In the user's language, with the system's reason after it.
  i18n::Set("de");
  a->removeMedia(one);
  EXPECT_TRUE(a->Status().starts_with(i18n::Tf("%q could not be removed: %s", "yy", ""))) << a->Status();
  EXPECT_EQ(a->Status().find("userlib"), std::string::npos) << a->Status();
  i18n::Set("en");
}

TEST_F(MediaPaneApp, EveryOpenerShowsThePane) {
  struct Case {
    const char* name;
    void (*open)(App&);
  } cases[] = {
      {"flag", [](App& a) { a.ShowMedia(); }},
      {"command palette", [](App& a) { a.dispatchCommand("pane.media.split"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    a = App::New("en", true);
    a->frame();
    EXPECT_FALSE(a->findPane(kKindMedia).node);
    c.open(*a);
    a->frame();
    a->frame();
    EXPECT_TRUE(a->findPane(kKindMedia).node);
  }
}

TEST_F(MediaPaneApp, AThumbnailRenderedInTheBackgroundShowsWithoutInput) {
  a->frame();
  const uint64_t gen = a->thumbsGen();
  add("fresh");
  EXPECT_EQ(model().Pending, 1);
  // The frame's slice renders it; the frame after is not inert, and uploads.
  a->frame();
  EXPECT_TRUE(a->hasQueuedWork());
  a->frame();
  EXPECT_GT(a->thumbsGen(), gen) << "the redraw memo sees the upload";
  EXPECT_EQ(a->MediaThumbs()->Count(), 1);
  EXPECT_EQ(model().Pending, 0);
}

TEST_F(MediaPaneApp, TheModelFollowsTheLibraryAndTheBrush) {
  add("b", 2);
  add("a", 1);
  a->pickMedia("a");
  views::MediaModel m = model();
  ASSERT_EQ(m.Entries.size(), 2u);
  EXPECT_EQ(m.Entries[0].ID, "a");
  EXPECT_EQ(m.Entries[1].Role, media::RoleReference);
  EXPECT_EQ(m.InHand, "a");
  EXPECT_EQ(m.Total, 2);
  userlib::Filter refs;
  refs.Role = 2;
  EXPECT_EQ(model(refs).Entries.size(), 1u);
  EXPECT_EQ(model(refs).Total, 2);
}

}  // namespace
}  // namespace app

// ---- in a real window (the headless layer allocates as it records calls) ----
#include "alloc_count.h"
#include "app/test_app_window.h"
#include "gpu/registry.h"

namespace app {
namespace {

using MediaPaneInWindow = AppInWindow;

// The shell showing the Media pane over the demo's pictures, their
// thumbnails rendered and uploaded: an idle frame allocates nothing, also
// when the pane is redrawn (its model kept, not rebuilt).
TEST_F(MediaPaneInWindow, AnIdleFrameAllocatesNothing) {
  std::unique_ptr<App> a = App::New("en", true);
  ASSERT_TRUE(a->UseProject(dir.Join("proj")).has_value());
  a->SeedDemo("texture");
  a->setActiveTree(a->Spaces().NewTree(kKindMedia));
  for (int i = 0; i < 60 && (a->hasQueuedWork() || i < 30); ++i) {
    a->agePaneMemos(true);
    a->frame();
  }
  ASSERT_EQ(a->MediaThumbs()->Count(), 3) << "the thumbnails are up";
  expectQuietFramesAllocateNothing(*a);
  a.reset();
}

}  // namespace
}  // namespace app
