// The Media pane headless: the result line and the empty notes, the side by
// side and stacked layouts, the gallery's notes and bands, the check-box
// rules, the double click, the inspector drawn in the frame a tile is
// clicked, its three cards, the two-click Delete and its hand-over, and an
// idle frame that allocates nothing.
#include "views/media/mediapane.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rl/rl.h"
#include "rl/core/image.h"
#include "ui/buttons.h"
#include "ui/context.h"
#include "ui/section.h"
#include "ui/test_idle.h"
#include "ui/test_window.h"
#include "views/media/mediathumbs.h"
#include "theme/theme.h"
#include "ui/test_util.h"
#include "panedriver.h"
#include "views/common/filterbar.h"

namespace views {
namespace {

using ui::testing::UiTest;

MediaEntry row(std::string id) {
  MediaEntry e;
  e.ID = std::move(id);
  return e;
}
MediaEntry gone(std::string id) {
  MediaEntry e = row(std::move(id));
  e.Missing = e.Pinned = true;
  return e;
}

TEST(MediaTexts, ResultLineAndEmptyNotes) {
  struct Case {
    const char* name;
    int rows, missing, total, pending;
    std::string_view want;
  } cases[] = {
      {"all pass, two missing", 10, 2, 10, 0, "12 of 10 items"},
      {"all pass", 10, 0, 10, 0, "10 items"},
      {"some pass", 4, 0, 10, 0, "4 of 10 items"},
      {"drawing", 10, 0, 10, 3, "10 items  ·  drawing 3 more"},
      {"drawing one", 10, 2, 10, 1, "12 of 10 items  ·  drawing 1 more"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MediaModel m;
    m.Total = c.total;
    m.Pending = c.pending;
    for (int i = 0; i < c.rows; ++i) m.Entries.push_back(row("p" + std::to_string(i)));
    for (int i = 0; i < c.missing; ++i) m.Entries.push_back(gone("gone" + std::to_string(i)));
    EXPECT_EQ(mediaCountText(m), c.want);
  }
  MediaModel empty;
  userlib::Filter f;
  EXPECT_EQ(emptyMediaNote(f, empty), "nothing here yet — the + tile adds a picture");
  empty.Total = 3;
  EXPECT_EQ(emptyMediaNote(f, empty), "nothing matches — widen the filter above");
  f.Scope = userlib::Scope::Missing;
  EXPECT_EQ(emptyMediaNote(f, empty), "nothing is missing — every reference this project makes resolves");
  // A scan error outranks them; rows silence them, missing rows too.
  empty.Err = "userlib: reading /x: no access";
  EXPECT_EQ(galleryEmptyNote(empty, f), "userlib: reading /x: no access");
  empty.Err.clear();
  empty.Entries.push_back(gone("gone"));
  EXPECT_EQ(galleryEmptyNote(empty, f), "");
  EXPECT_EQ(observedText(0), "this project has not been seen using anything yet");
  EXPECT_EQ(observedText(1), "seen using 1 thing so far");
  EXPECT_EQ(observedText(7), "seen using 7 things so far");
}

class MediaPaneTest : public testsupport::PaneDriver<MediaAction> {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    for (const char* id : {"a", "b", "c", "d", "e", "f", "g", "h"}) add(id);
  }
  void add(const std::string& id, int role = 1, std::vector<std::string> tags = {}) {
    auto it = std::make_unique<media::Item>();
    it->ID = id;
    it->Name = "pic " + id;
    it->Role = role;
    it->Tags = tags;
    it->Texture->W = 16;
    it->Texture->H = 8;
    lib.push_back(std::move(it));
    sync();
  }
  // The model of the whole library, as the shell makes it.
  void sync() {
    items.clear();
    m.Entries.clear();
    for (const auto& it : lib) {
      items.push_back(it.get());
      m.Entries.push_back({it->ID, it->Name, shownRole(it->Role), 16, 8, it->Tags, false, m.Pinned.contains(it->ID)});
    }
    m.Total = int(lib.size());
  }
  MediaAction DrawPane() override { return DrawMediaPane(ctx, "media4", area, m, items, nullptr, st); }
  // The middle of a tile's picture, found by its caption.
  rl::Vector2 tile(std::string_view id) {
    Run(At(0, 0));
    const std::optional<rl::Rectangle> t = Where("pic " + std::string(id));
    EXPECT_TRUE(t) << id;
    return t ? rl::Vector2{t->x + t->width / 2, t->y - 40} : rl::Vector2{};
  }

  rl::Rectangle area{0, 0, 900, 640};
  std::vector<std::unique_ptr<media::Item>> lib;
  std::vector<const media::Item*> items;
  MediaModel m;
  MediaState st;
};

TEST_F(MediaPaneTest, SideBySideUntilOnePixelTooNarrow) {
  EXPECT_EQ(browseMinW(), 352);
  const float need = browseMinW() + theme::Gap + inspectorMinW();
  EXPECT_FALSE(mediaColumns({0, 0, need, 400}).Stacked);
  EXPECT_TRUE(mediaColumns({0, 0, need - 1, 400}).Stacked);
  const mediaColumnsPlan p = mediaColumns({10, 0, need + 50, 400});
  EXPECT_EQ(p.Inspect.width, inspectorMinW());
  EXPECT_EQ(p.Inspect.x + p.Inspect.width, 10 + need + 50);
  EXPECT_EQ(p.Browse.width, browseMinW() + 50);
  // Stacked and short: the browser keeps one row of tiles and its note, and
  // the inspector is reached by scrolling.
  area = {0, 0, need - 1 + 2 * theme::Pad, 300};
  Run(At(0, 0));
  const std::optional<rl::Rectangle> caption = Where("pic a"), card = Where("NOTHING PICKED");
  ASSERT_TRUE(caption && card);
  // The tile's foot (its caption row) inside the shelf's insets.
  EXPECT_LE(caption->y + caption->height + ui::TextSlack(theme::RowH), card->y - theme::GapSection - galleryInset())
      << "the first row shows whole";
  EXPECT_GT(st.scroll.contentH, 300 - 2 * theme::Pad);
}

TEST_F(MediaPaneTest, TheGalleryNotesAndBands) {
  struct Case {
    const char* name;
    int pictures;
    userlib::Scope scope;
    std::string text;
    bool missingRow;
    std::string_view note;  // "" for none
    bool memory;
  } cases[] = {
      {"empty library", 0, userlib::Scope::Everything, "", false, "nothing here yet — the + tile adds a picture",
       false},
      {"filter hides all", 3, userlib::Scope::Everything, "zzz", false, "nothing matches — widen the filter above",
       false},
      {"nothing missing", 3, userlib::Scope::Missing, "", false,
       "nothing is missing — every reference this project makes resolves", false},
      {"missing rows silence the note", 3, userlib::Scope::Missing, "", true, "", false},
      {"this project", 3, userlib::Scope::Project, "", false, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lib.clear();
    for (int i = 0; i < c.pictures; ++i) add("p" + std::to_string(i));
    sync();
    st.Filter = {};
    st.Filter.Scope = c.scope;
    st.Filter.Text = c.text;
    if (!c.text.empty() || c.scope != userlib::Scope::Everything) {
      // The shell's filter passes nothing here.
      items.clear();
      m.Entries.clear();
    }
    if (c.scope == userlib::Scope::Project) sync();
    if (c.missingRow) m.Entries.push_back(gone("gone"));
    Run(At(0, 0));
    EXPECT_TRUE(Shows("Add...")) << "the + tile is always there";
    EXPECT_EQ(Shows("missing: gone"), c.missingRow);
    EXPECT_EQ(Shows("Forget these"), c.memory);
    for (std::string_view note : {"nothing here yet — the + tile adds a picture",
                                  "nothing matches — widen the filter above",
                                  "nothing is missing — every reference this project makes resolves"}) {
      bool shown = false;
      for (const rl::Call& call : CallsOf(rl::CallKind::Text)) shown |= note.starts_with(call.text) && call.text.size() > 6;
      EXPECT_EQ(shown, note == c.note) << note;
    }
  }
  // The memory line's button says why it is idle, and works once there is a use.
  m.Observed = 0;
  const MediaAction idle = Click("Forget these");
  EXPECT_FALSE(idle.Forget);
  EXPECT_TRUE(Shows("this project has not been seen using anything yet"));
  m.Observed = 2;
  EXPECT_TRUE(Click("Forget these").Forget);
  EXPECT_TRUE(Shows("seen using 2 things so far"));
}

TEST_F(MediaPaneTest, NothingPickedFillsTheColumnWithoutScrolling) {
  // Scrolled down over a picture, then the selection goes: the card starts
  // at the top again and fits the column.
  ClickAt(tile("a"));
  area = {0, 0, 900, 300};
  Run(At(0, 0));
  st.inspect.off = 40;
  ClickAt({300, 280});
  for (int i = 0; i < 3; ++i) Run(At(0, 0));
  EXPECT_TRUE(Shows("NOTHING PICKED"));
  EXPECT_LE(st.inspect.contentH, st.inspect.region.height);
  EXPECT_EQ(st.inspect.off, 0);
}

TEST_F(MediaPaneTest, ANarrowColumnStillHasOneColumnOfTiles) {
  area = {0, 0, 200, 900};
  Run(At(0, 0));
  const std::optional<rl::Rectangle> a = Where("pic a"), b = Where("pic b");
  ASSERT_TRUE(a && b);
  EXPECT_NEAR(a->x + a->width / 2, b->x + b->width / 2, 1) << "one column";
  EXPECT_NEAR(b->y - a->y, kGalleryPitch, 1);
}

TEST_F(MediaPaneTest, ClicksSelectDoubleClicksActAndTheInspectorFollowsAtOnce) {
  const rl::Vector2 p = tile("c");
  Run(At(p.x, p.y));
  Run(Press(p.x, p.y));
  MediaAction a = Run(Release(p.x, p.y));
  EXPECT_FALSE(a.Act);
  EXPECT_EQ(st.SelectedID, "c");
  EXPECT_TRUE(Shows("PICTURE")) << "the same frame";
  EXPECT_TRUE(Shows("pic c"));
  EXPECT_TRUE(Shows("Paint with this"));
  a = Run(Press(p.x, p.y));
  EXPECT_TRUE(a.Act) << "the second press";
  EXPECT_EQ(a.ActID, "c");
  // The background clears the selection.
  const MediaAction bg = ClickAt({300, 600});
  EXPECT_FALSE(bg.Act);
  EXPECT_EQ(st.SelectedID, "");
  // A reference's main action places it.
  lib[3]->Role = 2;
  sync();
  ClickAt(tile("d"));
  EXPECT_TRUE(Shows("Place on the canvas"));
  EXPECT_EQ(Click("Place on the canvas").ActID, "d");
}

TEST_F(MediaPaneTest, CheckBoxesShowOnTheHoveredTileUntilOneIsChecked) {
  const rl::Vector2 a = tile("a"), b = tile("b");
  const float dx = -50 + theme::GapTight + theme::WidgetHSmall / 2, dy = -39 + theme::GapTight + 9;
  // Hovered: its box toggles without selecting.
  MediaAction act = ClickAt({a.x + dx, a.y + dy});
  EXPECT_TRUE(st.checked("a"));
  EXPECT_EQ(st.SelectedID, "");
  // Now every tile shows its box: b's corner checks b at once.
  act = ClickAt({b.x + dx, b.y + dy});
  EXPECT_TRUE(st.checked("b"));
  EXPECT_TRUE(Shows("PICKED OUT"));
  EXPECT_TRUE(Shows("2"));
  ClickAt({b.x + dx, b.y + dy});
  EXPECT_FALSE(st.checked("b"));
  // One checked picture neither makes a bulk card nor replaces the selection.
  EXPECT_TRUE(Shows("NOTHING PICKED"));
  ClickAt(tile("c"));
  EXPECT_TRUE(Shows("PICTURE"));
  EXPECT_TRUE(Shows("pic c"));
}

TEST_F(MediaPaneTest, TheBulkCard) {
  m.Pinned = {"a", "b", "c"};
  st.Checked.emplace(mediaIDs{"a", "b", "c", "d", "e", "f", "g", "h"});
  Run(At(0, 0));
  EXPECT_TRUE(Shows("PICKED OUT"));
  EXPECT_TRUE(Shows("8"));
  EXPECT_TRUE(Shows("Pin")) << "not every one is pinned";
  EXPECT_TRUE(Shows("Untag…")) << "always there in bulk";
  const MediaAction tag = Click("Tag…");
  EXPECT_TRUE(tag.Tag);
  EXPECT_EQ(tag.TagIDs.size(), 8u);
  st.Checked.emplace(mediaIDs{"a", "b"});
  Run(At(0, 0));
  EXPECT_TRUE(Shows("Unpin"));
  const MediaAction unpin = Click("Unpin");
  EXPECT_TRUE(unpin.Unpin);
  EXPECT_EQ(unpin.TagIDs, (std::vector<std::string>{"a", "b"}));
  Click("Clear");
  Run(At(0, 0));
  EXPECT_FALSE(st.anyChecked());
  EXPECT_TRUE(Shows("NOTHING PICKED"));
}

TEST_F(MediaPaneTest, DeleteTakesTwoClicksAndHandsTheIDsOutOnce) {
  ClickAt(tile("b"));
  EXPECT_FALSE(Shows("Untag…")) << "no tags, nothing to take off";
  EXPECT_FALSE(Click("Delete").Remove);
  Run(At(0, 0));
  EXPECT_TRUE(Shows("Sure?"));
  // Another picture disarms it.
  ClickAt(tile("c"));
  EXPECT_TRUE(Shows("Delete"));
  EXPECT_FALSE(Shows("Sure?"));
  // Armed for c, then confirmed, with a check box set: the checks go too.
  st.Checked.emplace(mediaIDs{"e"});
  Click("Delete");
  const MediaAction gone = Click("Sure?");
  EXPECT_TRUE(gone.Remove);
  EXPECT_EQ(gone.RemoveIDs, std::vector<std::string>{"c"});
  EXPECT_FALSE(st.anyChecked());
  EXPECT_FALSE(Run(At(0, 0)).Remove) << "handed out once";
  // Naming without a change still asks for the rename.
  ClickAt(tile("d"));
  const std::optional<rl::Rectangle> name = Where("pic d");
  ASSERT_TRUE(name);
  Run(At(0, 0));
  const std::optional<rl::Rectangle> field = [&] {
    std::optional<rl::Rectangle> last;
    for (const rl::Call& c : CallsOf(rl::CallKind::Text))
      if (c.text == "pic d") last = c.rec;
    return last;
  }();
  ASSERT_TRUE(field);
  ClickAt({field->x + 4, field->y + field->height / 2});
  input::Frame enter = At(0, 0);
  enter.Pressed.Add(keys::KeyEnter);
  const MediaAction renamed = Run(enter);
  EXPECT_TRUE(renamed.Rename);
  EXPECT_EQ(renamed.RenameID, "d");
  EXPECT_EQ(renamed.NewName, "pic d");
}

// In a real window (the headless layer records every call, which allocates
// by itself): 200 pictures with thumbnails, side by side and stacked, the
// pointer resting over nothing, a tile (its tooltip up), the inspector and
// the filter bar.
class MediaIdle : public ui::testing::WindowTest<1280, 800> {};

TEST_F(MediaIdle, AnIdleFrameAllocatesNothing) {
  ui::Context ctx;
  std::vector<std::unique_ptr<media::Item>> lib;
  std::vector<const media::Item*> items;
  MediaModel m;
  auto thumbs = NewMediaThumbs(nullptr);
  for (int i = 0; i < 200; ++i) {
    auto it = std::make_unique<media::Item>();
    it->ID = "pic-" + std::to_string(i);
    it->Name = "a picture with a long name " + std::to_string(i);
    it->Role = 1 + i % 2;
    it->Tags = {"wood", "tag" + std::to_string(i % 3)};
    it->Texture->W = 32;
    it->Texture->H = 24;
    const rl::Image pic = rl::GenImageColor(32, 24, {uint8_t(i), 90, 200, 255});
    thumbs->upload(it->ID, pic);
    items.push_back(it.get());
    m.Entries.push_back({it->ID, it->Name, shownRole(it->Role), 32, 24, it->Tags, false, i % 3 == 0});
    if (i % 3 == 0) m.Pinned.insert(it->ID);
    lib.push_back(std::move(it));
  }
  m.Total = 200;
  m.Pending = 2;
  m.Observed = 4;
  m.Vocabulary = {{"wood", "wood", 200}, {"tag0", "tag0", 67}, {"tag1", "tag1", 67}, {"tag2", "tag2", 66}};
  MediaState st;
  st.SelectedID = "pic-0";
  st.Filter.Scope = userlib::Scope::Project;
  for (rl::Rectangle r : {rl::Rectangle{0, 0, 860, 640}, rl::Rectangle{0, 0, 560, 640}}) {
    SCOPED_TRACE(r.width);
    const auto body = [&] { DrawMediaPane(ctx, "media4", r, m, items, thumbs.get(), st); };
    ui::testing::IdleAt(ctx, body, {{2, 2}, {60, 220}, {r.width - 100, 300}, {100, 20}},
                        std::chrono::milliseconds(700));
  }
  thumbs->Unload();
}

}  // namespace
}  // namespace views
