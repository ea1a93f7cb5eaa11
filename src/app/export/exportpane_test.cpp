// The Export pane's answers carried out: the switches stored (true as well
// as false), the first request of the priority order, each model writer's
// failure prefix, the picture size and shape menus, and the model the pane
// is handed.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/app.h"
#include "app/test_programs.h"
#include "base/file.h"
#include "export/fixture_test.h"
#include "rl/headless.h"
#include "testsupport.h"
#include "theme/theme.h"

namespace app {
namespace {

using exporter::testing::oneBlock;

class ExportPaneApp : public WithPrograms {
 protected:
  void SetUp() override {
    WithPrograms::SetUp();
    useProject(oneBlock());
  }
};

// Each switch is applied only when its Changed flag is set. It is then stored as an explicit
// value, so a false is kept rather than left unset, and a later true replaces it rather than
// erasing it. A value sent without its flag changes nothing.
TEST_F(ExportPaneApp, SwitchesAreStoredExplicitly) {
  config::Config& c = a->Config();
  EXPECT_FALSE(c.RevealExports.has_value());
  EXPECT_FALSE(c.ShotTransparent.has_value());
  views::ExportAction off;
  // All four Changed flags are raised so the second apply can flip every switch. The first apply
  // stores both false and true values.
  off.RevealAfterChanged = off.TransparentChanged = off.UnlitChanged = off.PosedChanged = true;
  off.RevealAfter = off.Transparent = false;
  off.Unlit = off.Posed = true;
  a->applyExport(off);
  EXPECT_EQ(c.RevealExports, false);
  EXPECT_EQ(c.ShotTransparent, false);
  EXPECT_TRUE(c.ExportUnlitOn());
  EXPECT_TRUE(c.ExportPosedOn());
  views::ExportAction on = off;
  on.RevealAfter = on.Transparent = true;
  on.Unlit = on.Posed = false;
  a->applyExport(on);
  EXPECT_EQ(c.RevealExports, true) << "stored as true, not removed";
  EXPECT_EQ(c.ShotTransparent, true);
  EXPECT_FALSE(c.ExportUnlitOn());
  // A value carried without its Changed flag stores nothing.
  views::ExportAction carried;
  carried.RevealAfter = false;
  a->applyExport(carried);
  EXPECT_EQ(c.RevealExports, true);
  // latest() lists the files an export wrote. Switches alone write nothing, so it stays empty.
  EXPECT_TRUE(latest().empty()) << "switches export nothing";
}

// The model format of that slug (null for none).
const exporter::formatRow* format(std::string_view slug) {
  // This is a linear search of kFormatRows by slug. An empty slug returns null quietly, while an
  // unknown non-empty slug fails the test and also returns null.
  for (const exporter::formatRow& f : exporter::kFormatRows)
    if (f.Slug == slug) return &f;
  EXPECT_TRUE(slug.empty()) << "no format " << slug;
  return nullptr;
}

// Several requests are raised at once and only one is carried out. The expected files show the
// order: a model format beats PNG, SVG and the pictures; PNG beats SVG; SVG beats the line-art
// picture.
TEST_F(ExportPaneApp, TheFirstRequestWins) {
  // Reveal is turned off so a written file is not opened in the file manager during the run.
  a->Config().SetRevealExports(false);
  struct Case {
    const char* name;
    std::string_view format;  // the model format asked for, if any
    // These are pointers to bool members of ExportAction, each set on the action through act.*f.
    std::vector<bool views::ExportAction::*> flags;
    std::vector<std::string> files;  // under latest/ afterwards
    // True when the request leaves a picture waiting instead of writing a file at once. The
    // expected file list is then empty.
    bool queued = false;
  } cases[] = {
      {"GLB before everything", "glb", {&views::ExportAction::PNG, &views::ExportAction::SVG, &views::ExportAction::ViewPNG}, {"block.glb", "block.meshes.json"}},
      {"Blockbench", "bbmodel", {&views::ExportAction::ShowFolder}, {"block.bbmodel"}},
      {"OBJ", "obj", {}, {"block.atlas.png", "block.mtl", "block.obj"}},
      {"STL with PNG: STL only", "stl", {&views::ExportAction::PNG}, {"block.stl"}},
      {"PNG before SVG", "", {&views::ExportAction::PNG, &views::ExportAction::SVG}, {"block.png"}},
      {"SVG before the pictures", "", {&views::ExportAction::SVG, &views::ExportAction::VectorPNG}, {"block.svg"}},
      {"the line-art picture is queued", "", {&views::ExportAction::VectorPNG, &views::ExportAction::ViewPNG}, {}, true},
      {"the view picture is queued", "", {&views::ExportAction::ViewPNG, &views::ExportAction::ShowFolder}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The exports folder is removed first so latest() shows only this case's files.
    std::filesystem::remove_all(project + "/exports");
    views::ExportAction act;
    act.Format = format(c.format);
    for (auto f : c.flags) act.*f = true;
    a->applyExport(act);
    EXPECT_EQ(latest(), c.files) << a->Status();
    EXPECT_EQ(a->PictureQueued(), c.queued);
    // Running the queued picture clears the queue first, so the next case starts with nothing
    // waiting.
    a->runPendingImage();
    EXPECT_FALSE(a->PictureQueued());
  }
}

// Blocking exports/ with a plain file makes every writer fail on creating it. The status then
// reads the writer's own prefix, then "creating the exports folder: " and the reason.
TEST_F(ExportPaneApp, EachModelWriterNamesItsFailure) {
  // An exports folder blocked by a file.
  ASSERT_TRUE(base::WriteFileAtomic(project + "/exports", std::string_view("not a folder")).has_value());
  struct Case {
    std::string_view format;
    // This is null for the model formats, which the Format alone selects.
    bool views::ExportAction::*flag;
    const char* prefix;
  } cases[] = {{"glb", nullptr, "export failed: "},
               {"bbmodel", nullptr, "Blockbench export failed: "},
               {"obj", nullptr, "OBJ export failed: "},
               {"stl", nullptr, "STL export failed: "},
               {"", &views::ExportAction::PNG, "PNG export failed: "},
               {"", &views::ExportAction::SVG, "SVG export failed: "}};
  for (const Case& c : cases) {
    views::ExportAction act;
    act.Format = format(c.format);
    if (c.flag) act.*c.flag = true;
    a->applyExport(act);
    EXPECT_TRUE(a->Status().starts_with(std::string(c.prefix) + "creating the exports folder: ")) << a->Status();
    // For these failures, the pane's line is the same text as the status.
    EXPECT_EQ(a->LastExport(), a->Status());
  }
}

TEST_F(ExportPaneApp, TheMenus) {
  const rl::Rectangle at{100, 200, 120, 26};
  views::ExportAction size;
  size.PickSize = true;
  size.PickAt = at;
  a->applyExport(size);
  EXPECT_TRUE(a->exportMenuOpen("imagesizemenu"));
  const std::vector<std::string> items = views::ImageSizeNames();
  // The menu opens under the asking button, at its bottom-left corner. For {100, 200, 120, 26}
  // that corner is (100, 226).
  const rl::Vector2 corner = a->menuCorner(at, items);
  EXPECT_EQ(corner.x, at.x);
  EXPECT_EQ(corner.y, at.y + at.height);
  views::ExportAction shape;
  shape.PickShape = true;
  shape.PickAt = at;
  a->applyExport(shape);
  EXPECT_TRUE(a->exportMenuOpen("shotshapemenu"));

  config::Config& c = a->Config();
  const std::string status = a->Status();
  struct Case {
    int i;
    int size;
    const char* shape;
  } cases[] = {{-1, 0, ""}, {0, 512, "view"}, {1, 1024, "square"}, {2, 2048, "wide"}, {3, 4096, "tall"}, {4, 4096, "tall"}};
  for (const Case& k : cases) {
    a->setImageSize(k.i);
    a->setShotShape(k.i);
    EXPECT_EQ(c.ImageSize, k.size) << k.i;
    EXPECT_EQ(c.ShotShape3D(), k.shape) << k.i;
  }
  // Neither setter touches the status line.
  EXPECT_EQ(a->Status(), status) << "no status";
  EXPECT_FALSE(base::Exists(dir.Path() + "/cfg/vorlie/config.json")) << "a scripted run writes nothing";
}

// exportModel reads the stored settings. A size of 0 or -5 shows as 1024 and 777 is kept, while an
// unknown shape shows as the view shape.
TEST_F(ExportPaneApp, TheModel) {
  // A workspace of one Export pane: no 3D view to follow.
  a->setActiveTree(a->Spaces().NewTree(kKindExport));
  config::Config& c = a->Config();
  struct Case {
    int stored;
    const char* shape;
    int want;
    views::ShotShape parsed;
  } cases[] = {{0, "", 1024, views::ShotView},     {-5, "round", 1024, views::ShotView},
               {777, "wide", 777, views::ShotWide}, {4096, "tall", 4096, views::ShotTall}};
  for (const Case& k : cases) {
    c.ImageSize = k.stored;
    c.SetShotShape3D(k.shape);
    const views::ExportModel m = a->exportModel();
    EXPECT_EQ(m.ImageSize, k.want);
    EXPECT_EQ(m.Shape, k.parsed);
    EXPECT_EQ(m.Dir, project);
    EXPECT_EQ(m.WhyNoPosed, "this drawing has no bones yet");
    EXPECT_FALSE(m.Following) << "no 3D view in this workspace";
  }
  // With the view shape and no sized view seen yet, the shot is ImageSize by ImageSize: 1024 ×
  // 1024.
  c.ImageSize = 1024;
  c.SetShotShape3D("view");
  const views::ExportModel m = a->exportModel();
  EXPECT_EQ(m.ShotW, 1024);
  EXPECT_EQ(m.ShotH, 1024) << "no view with a size seen yet: square";
}

}  // namespace
}  // namespace app
