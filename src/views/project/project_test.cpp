// The Project pane, headless: the header status, the name field, the recent
// projects list and its action button, one undo step per slider drag, and
// stored values outside a slider's range.
#include "views/project/project.h"

#include <algorithm>
#include <optional>

#include "i18n/i18n.h"
#include "keys/keys.h"
#include "panedriver.h"

namespace views {
namespace {

constexpr rl::Rectangle kPane{0, 0, 420, 1400};

class ProjectPane : public testsupport::PaneDriver<ProjectAction> {
 protected:
  void SetUp() override {
    PaneDriver::SetUp();
    map = keys::NewMap(keys::Defaults("linux"));
    ui::SetKeymap(&map);
    d = doc::New(32, 32);
    d->MarkSaved();
  }
  ProjectModel model() const {
    ProjectModel m;
    m.Dir = dir;
    m.Dirty = d->Dirty();
    m.ReadOnly = readOnly;
    m.OpenElsewhere = elsewhere;
    m.Recents = recents;
    return m;
  }
  ProjectAction DrawPane() override { return p.Draw(ctx, "proj", kPane, *d, lastWrite, model()); }
  // Clicks the name field, empties it and types text.
  void Type(std::string_view text) {
    ClickAt(On(d->Title.empty() ? "untitled" : d->Title));
    Run(Key(keys::KeyEnd));
    for (size_t i = 0; i < d->Title.size(); ++i) {
      Run(Key(keys::KeyBackspace));
      Run(At(0, 0));
    }
    input::Frame f = At(0, 0);
    for (char ch : text) f.Chars.push_back(char32_t(ch));
    Run(f);
  }
  keys::Map map;
  std::unique_ptr<doc::Document> d;
  Project p;
  std::string dir, lastWrite;
  bool readOnly = false, elsewhere = false;
  std::vector<RecentEntry> recents;
};

// Another window holds the project: the header says so before anything
// else, and its note names Save as.
TEST_F(ProjectPane, AProjectOpenInAnotherWindowSaysSo) {
  dir = "/home/me/art";
  elsewhere = readOnly = true;
  d->TouchDisplay();
  Run(At(0, 0));
  EXPECT_TRUE(Shows("Open in another window"));
  EXPECT_FALSE(Shows("Read-only folder"));
  EXPECT_FALSE(Shows("Unsaved changes"));
  std::string note;
  for (const rl::Call& c : calls)
    if (c.kind == rl::CallKind::Text && (!note.empty() || c.text.starts_with("this project is open"))) note += c.text + " ";
  EXPECT_TRUE(note.starts_with("this project is open in another window — Save as... keeps your changes in another "
                               "folder"))
      << note;
}

TEST_F(ProjectPane, HeaderStatus) {
  Run(At(0, 0));
  EXPECT_TRUE(Shows("Not saved yet"));
  EXPECT_TRUE(Shows("—")) << "no folder: a dash for the location";
  dir = "/home/me/art";
  Run(At(0, 0));
  EXPECT_FALSE(Shows("Not saved yet"));
  EXPECT_FALSE(Shows("Unsaved changes")) << "a folder and a clean document";
  EXPECT_TRUE(Shows("/home/me/art"));
  d->TouchDisplay();
  Run(At(0, 0));
  EXPECT_TRUE(Shows("Unsaved changes"));
  // A folder that cannot be written to says so first, and where Save as is.
  readOnly = true;
  Run(At(0, 0));
  EXPECT_TRUE(Shows("Read-only folder"));
  EXPECT_FALSE(Shows("Unsaved changes"));
  // The note, wrapped to the pane: its words in order.
  std::string note;
  for (const rl::Call& c : calls)
    if (c.kind == rl::CallKind::Text && (!note.empty() || c.text.starts_with("changes cannot"))) note += c.text + " ";
  EXPECT_TRUE(note.starts_with("changes cannot be saved in this folder — Save as... keeps them in another one"))
      << note;
  EXPECT_TRUE(Shows("Save as..."));
}

TEST_F(ProjectPane, TheNameField) {
  dir = "/p";
  d->SetTitle("Sprite");
  d->MarkSaved();
  Run(At(0, 0));
  struct Case {
    const char* name;
    std::string typed;
    int end;  // the key that ends the edit: Enter or Escape
    std::string title;
    bool dirty;
  } cases[] = {
      {"the same title", "Sprite", keys::KeyEnter, "Sprite", false},
      {"escape discards", "Other", keys::KeyEscape, "Sprite", false},
      {"all spaces", "   ", keys::KeyEnter, "Sprite", false},
      {"empty", "", keys::KeyEnter, "Sprite", false},
      {"a new name, trimmed", "  Hero  ", keys::KeyEnter, "Hero", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Type(c.typed);
    Run(Key(c.end));
    Run(At(0, 0));
    EXPECT_EQ(d->Title, c.title);
    EXPECT_EQ(d->Dirty(), c.dirty);
    EXPECT_EQ(d->HistoryUse().steps, 0) << "no undo step";
    EXPECT_EQ(Shows("Unsaved changes"), c.dirty);
  }
}

TEST_F(ProjectPane, RecentProjects) {
  Run(At(0, 0));
  EXPECT_TRUE(Shows("RECENT PROJECTS  (0)"));
  EXPECT_TRUE(Shows("no projects opened yet — Open project... above finds one"));
  for (int i = 0; i < 7; ++i)
    recents.push_back({"/p/proj" + std::to_string(i), "Project " + std::to_string(i), i != 2});
  Run(At(0, 0));
  EXPECT_TRUE(Shows("RECENT PROJECTS  (7)"));
  EXPECT_FALSE(Shows("no projects opened yet — Open project... above finds one"));
  // Six rows show; the seventh is below the list's edge until it scrolls.
  EXPECT_TRUE(Shows("Project 5"));
  EXPECT_FALSE(Shows("Project 6"));
  const rl::Vector2 over = On("Project 3");
  input::Frame wheel = At(over.x, over.y);
  wheel.Wheel = {0, -5};
  Run(wheel);
  Run(At(over.x, over.y));
  EXPECT_TRUE(Shows("Project 6")) << "the list scrolls";
  EXPECT_GT(p.listScroll, 0);
  EXPECT_TRUE(Shows("(missing)"));
  EXPECT_TRUE(Shows("proj1/"));
  // A reachable row: selected, its button opens it.
  EXPECT_TRUE(Click("Project 3").Open.empty());
  EXPECT_EQ(p.selected, "/p/proj3");
  EXPECT_EQ(Click("Open proj3").Open, "/p/proj3");
  // A missing row: its button forgets it and the selection goes.
  Click("Project 2");
  const ProjectAction a = Click("Forget proj2");
  EXPECT_EQ(a.Forget, "/p/proj2");
  EXPECT_TRUE(a.Open.empty());
  EXPECT_TRUE(p.selected.empty());
}

TEST_F(ProjectPane, AShadeDragIsOneUndoStep) {
  Run(At(0, 0));
  const auto label = Text("Shade");
  ASSERT_TRUE(label);
  // The slider's track lies right of its caption on the same row.
  const float y = label->rec.y + 6;
  float x = kPane.width * 0.55f;
  Run(Press(x, y));
  for (int i = 0; i < 30; ++i) {
    x += 3;
    Run(Hold(x, y));
  }
  Run(Release(x, y));
  Run(At(x, y));
  Run(At(x, y));
  EXPECT_NE(d->Shade, 0.65f);
  EXPECT_EQ(d->HistoryUse().steps, 1);
  d->Undo();
  EXPECT_FLOAT_EQ(d->Shade, 0.65f);
}

TEST_F(ProjectPane, StoredValuesOutsideTheSlidersStayUntilMoved) {
  d->PixelsPerUnit = 1e30f;
  d->Shade = 0.25f;
  Run(At(0, 0));
  EXPECT_TRUE(Shows("64")) << "pixels per unit shown clamped";
  EXPECT_TRUE(Shows("canvas 32x32 = 0.00 x 0.00 units"));
  for (int i = 0; i < 5; ++i) Run(At(0, 0));
  EXPECT_EQ(d->PixelsPerUnit, 1e30f) << "not rewritten by drawing";
  EXPECT_EQ(d->Shade, 0.25f);
  EXPECT_FALSE(d->Dirty());
  d->PixelsPerUnit = std::numeric_limits<float>::quiet_NaN();
  Run(At(0, 0));
  EXPECT_TRUE(Shows("canvas 32x32 = 32.00 x 32.00 units")) << "a value that is no number divides as 1";
}

TEST_F(ProjectPane, PivotAndOrientationAsk) {
  Run(At(0, 0));
  EXPECT_TRUE(Click("Bottom centre").CyclePivot);
  EXPECT_TRUE(Click("Layers bottom to top").CycleOrientation);
  EXPECT_TRUE(Click("Save").Save);
  EXPECT_TRUE(Click("Save as...").SaveAs);
  EXPECT_TRUE(Click("New project...").NewDoc);
  EXPECT_TRUE(Click("Open project...").OpenBrowse);
}

TEST_F(ProjectPane, CanvasCardAppliesThePendingSize) {
  Run(At(0, 0));
  EXPECT_TRUE(Shows("32 x 32"));
  EXPECT_TRUE(Click("Apply").ResizeW == 0) << "disabled while nothing is pending";
  Click("64");
  EXPECT_TRUE(Shows("32x32 -> 64x64"));
  EXPECT_TRUE(Shows("no pixels lost"));
  const ProjectAction a = Click("Apply");
  EXPECT_EQ(a.ResizeW, 64);
  EXPECT_EQ(a.ResizeH, 64);
  EXPECT_EQ(a.ResizeAnchor, doc::Anchor::TopLeft);
  Click("Revert");
  EXPECT_FALSE(p.canvas.pending(*d));
  // The undo note at this size and at the largest.
  EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const rl::Call& c) {
    return c.text.find("about 500 strokes at 32x32") != std::string::npos;
  }));
  d = doc::New(256, 256);
  Run(At(0, 0));
  EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const rl::Call& c) {
    return c.text.find("about 128 strokes at 256x256") != std::string::npos;
  }));
}

}  // namespace
}  // namespace views
