// The Export pane, headless with scripted input: what each card shows and
// disables with and without a project, a desktop tool and bones; the
// switches' actions; both size rows; the Prefix field; where a menu opens.
#include "views/export/exportpane.h"

#include <gtest/gtest.h>

#include <optional>

#include "doc/rig.h"
#include "i18n/i18n.h"
#include "keys/keys.h"
#include "panedriver.h"

namespace views {
namespace {

// Four documents cover every branch: none at all, a rig with a part but no bone, a bone at rest,
// and a copy of that rig with the bone turned 30.
TEST(WhyNoPosedExport, FirstReasonThatHolds) {
  i18n::Set("en");
  auto bare = doc::New(4, 4);
  auto partsOnly = doc::New(4, 4);
  partsOnly->Rig = std::make_unique<doc::Rig>();
  partsOnly->Rig->AddPart("arm", {{partsOnly->Layers[0]->ID, 0}});
  auto atRest = doc::New(4, 4);
  atRest->Rig = std::make_unique<doc::Rig>();
  const int bone = atRest->Rig->AddBone(0, "arm", {1, 1, 0, 0}, 2);
  auto posed = doc::New(4, 4);
  // A copy of the resting rig, so the bone index returned by AddBone also names the bone in the
  // posed rig.
  posed->Rig = std::make_unique<doc::Rig>(*atRest->Rig);
  ASSERT_TRUE(posed->Rig->SetPoseAngle(bone, 30, true));
  struct Case {
    const char* name;
    const doc::Document* d;
    const char* why;
  } cases[] = {
      {"no document", nullptr, "this drawing has no bones yet"},
      {"no rig", bare.get(), "this drawing has no bones yet"},
      {"parts but no bones", partsOnly.get(), "this drawing has no bones yet"},
      {"every bone at rest", atRest.get(), "nothing is off its rest"},
      {"a bone posed", posed.get(), ""},
  };
  // Each case is compared against the first reason that holds. Switching to German then shows that
  // the reason is translated at the moment of the call, and English is set again for the tests
  // that follow.
  for (const Case& c : cases) EXPECT_EQ(WhyNoPosedExport(c.d), c.why) << c.name;
  i18n::Set("de");
  EXPECT_EQ(WhyNoPosedExport(atRest.get()), "nichts ist aus der Ruhelage bewegt");
  i18n::Set("en");
}

TEST(ImageSizes, LabelsInMenuOrder) {
  i18n::Set("en");
  EXPECT_EQ(ImageSizeNames(), (std::vector<std::string>{"512 px", "1024 px", "2048 px", "4096 px"}));
  EXPECT_EQ(ImageSizeLabel(777), "777 px");
}

constexpr rl::Rectangle kPane{0, 0, 460, 2400};
// The pane's kNoProject text, which the tooltips in DisabledControlsSayWhy expect after " — ".
constexpr std::string_view kNoProject = "save the project first — its exports live in its folder";

class ExportPane : public testsupport::PaneDriver<ExportAction> {
 protected:
  // Each test starts from a saved 16 x 16 document titled "Hero", with a project folder, a file
  // manager and no bones. The shot size gives the 3D view readout "1024 x 768".
  void SetUp() override {
    PaneDriver::SetUp();
    i18n::Set("en");
    map = keys::NewMap(keys::Defaults("linux"));
    ui::SetKeymap(&map);
    d = doc::New(16, 16);
    d->SetTitle("Hero");
    d->MarkSaved();
    m.Dir = "/p";
    m.CanReveal = true;
    m.WhyNoPosed = "this drawing has no bones yet";
    m.ShotW = 1024;
    m.ShotH = 768;
  }
  ExportAction DrawPane() override { return p.Draw(ctx, "exp", kPane, *d, lastExport, m); }
  // Clicks the Prefix field, found by its slug or, when the slug is empty, by the "untitled"
  // placeholder. It then presses End, presses Backspace once for each character plus two with an
  // idle frame after each, and types the text in one frame. The field is left uncommitted, so the
  // caller chooses the key that ends it.
  void Type(std::string_view text) {
    Run(At(0, 0));
    ClickAt(On(d->Slug.empty() ? "untitled" : d->Slug));
    Run(Key(keys::KeyEnd));
    for (size_t i = 0; i < d->Slug.size() + 2; ++i) {
      Run(Key(keys::KeyBackspace));
      Run(At(0, 0));
    }
    input::Frame f = At(0, 0);
    for (char ch : text) f.Chars.push_back(char32_t(ch));
    Run(f);
  }
  keys::Map map;
  std::unique_ptr<doc::Document> d;
  Export p;
  ExportModel m;
  std::string lastExport;
};

// Each title must lie lower on screen than the one before it, which checks the stacking order of
// the cards.
TEST_F(ExportPane, EightCardsInOrder) {
  Run(At(0, 0));
  const char* titles[] = {"EXPORT", "3D MODEL", "FOR EDITORS", "3D PRINT", "ARTWORK", "LINE ART", "3D VIEW", "SHARE"};
  float y = -1;
  for (const char* t : titles) {
    const auto c = Text(t);
    ASSERT_TRUE(c) << t;
    EXPECT_GT(c->rec.y, y) << t << " lies under the card before it";
    y = c->rec.y;
  }
  EXPECT_TRUE(Shows("1024 x 768"));
  // The line art card and the 3D view card each show the stored size, so the label appears twice.
  EXPECT_EQ(Count("1024 px"), 2) << "both size rows";
  EXPECT_TRUE(Shows("Same as the view"));
  EXPECT_TRUE(Shows("(follows the name; edit it to detach)"));
  EXPECT_TRUE(Shows("no 3D view here — holding the last angle"));
  m.Following = true;
  m.ImageSize = 777;
  m.Shape = ShotWide;
  Run(At(0, 0));
  EXPECT_TRUE(Shows("following the 3D view in this workspace"));
  EXPECT_EQ(Count("777 px"), 2) << "a hand-stored size shows as it is";
  EXPECT_TRUE(Shows("Wide (16:9)"));
}

// The size rows say what they size: the PNG pictures, not the SVG, which
// is written at the drawing's own size.
TEST_F(ExportPane, TheSizeRowsSayTheyAreForThePictures) {
  const std::string sizeTip =
      "the long edge of the PNG pictures of the line art and the 3D view — the SVG and the artwork keep the "
      "drawing's own size";
  EXPECT_EQ(Tip("1024 px"), sizeTip);
  EXPECT_EQ(Tip("Export line art (SVG)"),
            "write the model as line art at the drawing's own size, with the Vector pane's settings");
}

// What is disabled, and why, in each situation.
TEST_F(ExportPane, DisabledControlsSayWhy) {
  struct Case {
    const char* name;
    std::string_view dir;
    bool canReveal;
    std::string_view whyNoPosed;
    const char* control;
    std::string tip;  // "" when it works
  } cases[] = {
      {"no project: GLB", "", true, "", "Export 3D model (GLB)", "write the model, ready for a game to load — " + std::string(kNoProject)},
      {"no project: STL", "", true, "", "Export for printing (STL)", "write the model as a solid a slicer takes as-is — " + std::string(kNoProject)},
      {"no project: 3D view", "", true, "", "Export 3D view (PNG)", "write the model as it is on screen, with no ground under it — " + std::string(kNoProject)},
      {"no project: Show folder", "", true, "", "Show folder", "open the exports folder in your file manager — " + std::string(kNoProject)},
      {"no project: pack", "", true, "", "Pack for sharing...", "copy this project and everything it uses into a folder you can send — save the project first — a pack is a copy of its folder"},
      {"no file manager: Show folder", "/p", false, "", "Show folder", "open the exports folder in your file manager — this machine has no file manager the app can ask"},
      {"a project: GLB works", "/p", true, "", "Export 3D model (GLB)", "write the model, ready for a game to load"},
  };
  // The model is not reset between cases, so each case sets all three fields that it depends on.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m.Dir = c.dir;
    m.CanReveal = c.canReveal;
    m.WhyNoPosed = c.whyNoPosed;
    EXPECT_EQ(Tip(c.control), c.tip);
    const ExportAction a = Click(c.control);
    // Only the four requests that the listed controls can raise are checked.
    const bool any = a.Format || a.ViewPNG || a.ShowFolder || a.Pack;
    // A tooltip containing " — " marks a disabled control with its reason appended, and clicking
    // such a control must request nothing.
    EXPECT_EQ(any, c.tip.find(" — ") == std::string::npos) << "a disabled control asks for nothing";
  }
}

TEST_F(ExportPane, ButtonsAndMenus) {
  // Each button asks for one thing: a model format's button for its row.
  struct Case {
    const char* label;
    bool ExportAction::*flag;
    std::string_view format = {};  // the row's slug, for a model format
  } cases[] = {
      {"Export 3D model (GLB)", nullptr, "glb"},     {"Export for Blockbench (BBMODEL)", nullptr, "bbmodel"},
      {"Export 3D model (OBJ)", nullptr, "obj"},     {"Export for printing (STL)", nullptr, "stl"},
      {"Export artwork (PNG)", &ExportAction::PNG},   {"Export line art (SVG)", &ExportAction::SVG},
      {"Export line art (PNG)", &ExportAction::VectorPNG}, {"Export 3D view (PNG)", &ExportAction::ViewPNG},
      {"Show folder", &ExportAction::ShowFolder},     {"Pack for sharing...", &ExportAction::Pack},
  };
  // For each button, the set count adds 1 for a Format and 1 for each flag in the table that is
  // raised. Exactly one may be set, so a model button never also raises a flag, and a flag button
  // never sets a Format.
  for (const Case& c : cases) {
    const ExportAction a = Click(c.label);
    EXPECT_EQ(a.Format ? a.Format->Slug : "", c.format) << c.label;
    int set = a.Format != nullptr;
    for (const Case& o : cases) set += o.flag && a.*o.flag;
    if (c.flag) {
      EXPECT_TRUE(a.*c.flag) << c.label;
    }
    EXPECT_EQ(set, 1) << c.label << " asks for one thing";
  }
  // Each size row and the shape button open their menu at the button;
  // without a project too.
  m.Dir = "";
  // nth 0 is the line art card's size row and nth 1 is the 3D view card's. With no project folder
  // these menus still open, because only the export buttons need one.
  for (int nth : {0, 1}) {
    Run(At(0, 0));
    const rl::Vector2 at = On("1024 px", nth);
    const ExportAction a = Click("1024 px", nth);
    EXPECT_TRUE(a.PickSize);
    EXPECT_TRUE(rl::CheckCollisionPointRec(at, a.PickAt)) << "the menu's anchor is the clicked button";
    EXPECT_GT(a.PickAt.width, 40);
  }
  const rl::Vector2 at = On("Same as the view");
  const ExportAction a = Click("Same as the view");
  EXPECT_TRUE(a.PickShape);
  EXPECT_FALSE(a.PickSize);
  EXPECT_TRUE(rl::CheckCollisionPointRec(at, a.PickAt));
}

TEST_F(ExportPane, SwitchesCarryTheirValuesAndOnlyAToggleChangesThem) {
  m.RevealAfter = false;
  m.Transparent = true;
  m.Unlit = true;
  m.Posed = true;
  // An idle frame carries the model's values and raises no Changed flag.
  ExportAction a = Run(At(0, 0));
  EXPECT_FALSE(a.RevealAfter);
  EXPECT_TRUE(a.Transparent && a.Unlit && a.Posed);
  EXPECT_FALSE(a.RevealAfterChanged || a.TransparentChanged || a.UnlitChanged || a.PosedChanged);
  // The model is never updated between clicks, so each frame starts again from its values: Unlit
  // goes from true to false, and RevealAfter from false to true.
  a = Click("Unlit material");
  EXPECT_TRUE(a.UnlitChanged);
  EXPECT_FALSE(a.Unlit);
  a = Click("Transparent background");
  EXPECT_TRUE(a.TransparentChanged);
  EXPECT_FALSE(a.Transparent);
  a = Click("Show the folder afterwards");
  EXPECT_TRUE(a.RevealAfterChanged);
  EXPECT_TRUE(a.RevealAfter);
  // The pose: disabled without bones, even when stored as on.
  a = Click("Write the pose");
  EXPECT_FALSE(a.PosedChanged);
  EXPECT_FALSE(ShowsStart("the pose does not reach this one:"));
  m.WhyNoPosed = "";
  m.Posed = false;
  a = Click("Write the pose");
  EXPECT_TRUE(a.PosedChanged);
  EXPECT_TRUE(a.Posed);
  EXPECT_TRUE(ShowsStart("the pose does not reach this one:"))
      << "the print card reads the toggled value in the same frame";
  m.CanReveal = false;
  EXPECT_EQ(Tip("Show the folder afterwards"),
            "the folder is shown with the file it just wrote picked out, where your desktop can do that — this "
            "machine has no file manager the app can ask");
}

TEST_F(ExportPane, TheLastExportLine) {
  Run(At(0, 0));
  const float shareWithout = Text("3D MODEL")->rec.y;
  // With a last-export line, the first card grows by a note, and every card under it moves down.
  lastExport = "wrote hero.glb (1 meshes, 12 tris)";
  Run(At(0, 0));
  EXPECT_TRUE(Shows("wrote hero.glb (1 meshes, 12 tris)"));
  EXPECT_GT(Text("3D MODEL")->rec.y, shareWithout) << "an empty line takes no room";
}

// The cases run in order on one document, and each begins with MarkSaved, so Dirty reflects only
// that case. The slug carries over: after the detaching case it is "my_knight" and set by hand, so
// typing it again changes nothing.
TEST_F(ExportPane, ThePrefixField) {
  d->Slug = "hero";
  d->SlugAuto = true;
  struct Case {
    const char* name;
    std::string typed;
    int end;
    std::string slug;
    bool auto_;
    bool dirty;
  } cases[] = {
      {"escape cancels", "Other", keys::KeyEscape, "hero", true, false},
      {"only dropped characters keep the slug", "!!!", keys::KeyEnter, "hero", true, false},
      {"empty keeps the slug", "", keys::KeyEnter, "hero", true, false},
      {"a new prefix is slugified and detaches", "My Knight", keys::KeyEnter, "my_knight", false, true},
      {"the same prefix again changes nothing", "my_knight", keys::KeyEnter, "my_knight", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    d->MarkSaved();
    Type(c.typed);
    // Escape or Enter ends the edit, and the idle frame that follows lets the change show.
    Run(Key(c.end));
    Run(At(0, 0));
    EXPECT_EQ(d->Slug, c.slug);
    EXPECT_EQ(d->SlugAuto, c.auto_);
    EXPECT_EQ(d->Dirty(), c.dirty);
    // No case may add an undo step, not even the one that changes the slug.
    EXPECT_EQ(d->HistoryUse().steps, 0) << "no undo step";
  }
  // After the detaching case, the note under the field reads as set by hand.
  EXPECT_TRUE(Shows("(set by hand)"));
}

}  // namespace
}  // namespace views
