// The Project pane's requests in the shell: which one runs, the pivot and
// orientation steps, forgetting a recent project, and resizing the canvas
// (a seeded property test against an independent crop and count).
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "app/test_app.h"
#include "project/folder.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Swaps are replaced by recorders, so new, open and browse requests only append to calls instead
// of replacing the document.
class ProjectShell : public WithApp {
 protected:
  void SetUp() override {
    WithApp::SetUp();
    fakeSwaps();
  }
  void fakeSwaps() {
    App::swapTargets& t = a->SwapTargets();
    t.newDocument = [this] { calls += "new;"; };
    t.openPickedProject = [this](const std::string& d) { calls += "open " + d + ";"; };
    t.browseForProject = [this] { calls += "browse;"; };
  }
  std::string calls;
};

TEST_F(ProjectShell, OnlyTheFirstRequestRuns) {
  const std::string folder = dir.Path() + "/proj";
  auto d = doc::New(16, 16);
  ASSERT_TRUE(project::SaveTo(folder, *d));
  a->OpenProject(folder);
  a->Config().NoteRecentProject("/gone/away", "Away");
  a->refreshRecents();
  // Each row sets its request and every one after it.
  const char* names[] = {"save", "save as", "new", "browse", "forget", "resize", "open"};
  // Each request is set in round first and in every later round, so a round proves that the first
  // set request runs and all later ones are ignored.
  for (int first = 0; first < 7; ++first) {
    SCOPED_TRACE(names[first]);
    calls.clear();
    a->FolderPicker().Close();
    // Marked saved so new, open and browse run their swap directly rather than waiting on the
    // unsaved-changes dialog.
    a->Doc().MarkSaved();
    // Removed so that only the save round can bring the file back.
    fs::remove(folder + "/project.vorle");
    views::ProjectAction act;
    act.Save = first <= 0;
    act.SaveAs = first <= 1;
    act.NewDoc = first <= 2;
    act.OpenBrowse = first <= 3;
    act.Forget = first <= 4 ? "/gone/away" : "";
    if (first <= 5) act.ResizeW = act.ResizeH = 20;
    // Open is set in every round; as the last in the order it runs only in round 6.
    act.Open = "/some/where";
    const int w = a->Doc().W;
    a->applyProject(act);
    // Only the faked swaps record a call; save, save as, forget and resize show up in the file,
    // picker, configuration and width checked below.
    const std::string want[] = {"", "", "new;", "browse;", "", "", "open /some/where;"};
    EXPECT_EQ(calls, want[first]);
    EXPECT_EQ(fs::exists(folder + "/project.vorle"), first == 0) << "saved";
    EXPECT_EQ(a->DirPickerOpen(), first == 1) << "save as asks where";
    EXPECT_EQ(a->Config().RecentProjects.size() == 1, first == 4) << "forgotten";
    EXPECT_EQ(a->Doc().W != w, first == 5) << "resized";
    // The forgotten entry is put back so later rounds still hold two recents.
    if (first == 4) {
      EXPECT_EQ(a->RecentProjects().size(), 1u) << "the list is rebuilt";
      a->Config().NoteRecentProject("/gone/away", "Away");
      a->refreshRecents();
    }
    // The resize is undone so later rounds compare against the original width.
    if (first == 5) a->Doc().Undo();
  }
}

TEST_F(ProjectShell, PivotSteppedThreeTimesComesBack) {
  const doc::Pivot start = a->Doc().Pivot;
  views::ProjectAction act;
  act.CyclePivot = true;
  act.CycleOrientation = true;
  act.NewDoc = true;
  const uint64_t shape = a->Doc().ShapeRev();
  a->applyProject(act);
  // The pivot and orientation steps leave the document dirty, so NewDoc waits on the
  // unsaved-changes dialog.
  EXPECT_TRUE(a->UnsavedOpen()) << "a step goes with the first request, which asks about the steps";
  EXPECT_GT(a->Doc().ShapeRev(), shape) << "the model is rebuilt";
  EXPECT_EQ(a->Doc().Orientation, doc::Orientation::Stacked);
  act = {};
  act.CyclePivot = true;
  a->applyProject(act);
  a->applyProject(act);
  EXPECT_EQ(a->Doc().Pivot, start);
  // Three pivot steps and one orientation step, each its own undo step.
  EXPECT_EQ(a->Doc().HistoryUse().steps, 4) << "one step each (and the orientation's)";
  a->Doc().Undo();
  // Undoing the third pivot step leaves the pivot two steps past the start, e.g. from 0 it is 2.
  EXPECT_EQ(int(a->Doc().Pivot), (int(start) + 2) % 3);
}

TEST_F(ProjectShell, ForgettingWritesTheConfiguration) {
  // The written configuration is read back with jq, so the test is skipped where it is missing.
  if (!testsupport::HaveTool("jq")) GTEST_SKIP() << "jq is not installed";
  a = App::New("en", false);
  a->Config().NoteRecentProject("/gone/away", "Away");
  a->Config().NoteRecentProject("/gone/too", "Too");
  a->saveConfig();
  a->refreshRecents();
  views::ProjectAction act;
  act.Forget = "/gone/away";
  const std::string before = a->Status();
  a->applyProject(act);
  // Forgetting writes the configuration but leaves the status line as it was.
  EXPECT_EQ(a->Status(), before) << "no status";
  std::string out;
  testsupport::Run("jq -c '[.recentProjects[].dir]' " + testsupport::ShellQuote(dir.Path() + "/cfg/vorlie/config.json"),
                   &out);
  EXPECT_EQ(out, "[\"/gone/too\"]\n");
  ASSERT_EQ(a->RecentProjects().size(), 1u);
  EXPECT_EQ(a->RecentProjects()[0].Dir, "/gone/too");
}

// The document's layers cropped and placed by hand: cell (x, y) of the new
// canvas comes from (x - dx, y - dy) of the old when that lies inside it.
std::vector<doc::Color> placed(const std::vector<doc::Color>& old, int ow, int oh, int nw, int nh, int dx, int dy) {
  std::vector<doc::Color> out(size_t(nw) * size_t(nh));
  for (int y = 0; y < nh; ++y)
    for (int x = 0; x < nw; ++x) {
      const int sx = x - dx, sy = y - dy;
      // Cells whose source lies outside the old canvas stay default-constructed.
      if (sx >= 0 && sy >= 0 && sx < ow && sy < oh) out[size_t(y * nw + x)] = old[size_t(sy * ow + sx)];
    }
  return out;
}

TEST_F(ProjectShell, ResizeIsOneStepThatCropsWhatItSays) {
  // A fixed seed makes each failing round repeatable.
  std::mt19937 rng(20261212);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 150; ++round) {
    const int ow = pick(1, 40), oh = pick(1, 40);
    auto d = doc::New(ow, oh);
    const int layers = pick(1, 4);
    while (int(d->Layers.size()) < layers) d->AddLayer("l" + std::to_string(d->Layers.size()), 1);
    for (auto& l : d->Layers) {
      // About a quarter of the layers are hidden; the resize must crop them the same as visible
      // ones.
      l->Visible = pick(0, 3) != 0;
      for (doc::Color& c : l->Pixels)
        if (pick(0, 2) == 0) c = {uint8_t(pick(0, 255)), uint8_t(pick(0, 255)), 7, uint8_t(pick(1, 255))};
    }
    d->MarkSaved();
    std::vector<std::vector<doc::Color>> before;
    for (auto& l : d->Layers) before.push_back(l->Pixels);
    a->adoptDocument(std::move(d));
    // Anchors 0 to 8: an % 3 picks the column (left, middle, right), an / 3 the row.
    const int nw = pick(1, 48), nh = pick(1, 48), an = pick(0, 8);
    SCOPED_TRACE(testing::Message() << ow << "x" << oh << " -> " << nw << "x" << nh << " anchor " << an);
    // The offsets by hand: left, middle (cut toward zero) or right.
    auto off = [](int k, int o, int n) { return k == 0 ? 0 : k == 1 ? (n - o) / 2 : n - o; };
    const int dx = off(an % 3, ow, nw), dy = off(an / 3, oh, nh);
    int64_t lost = 0;
    for (const auto& px : before)
      for (int y = 0; y < oh; ++y)
        for (int x = 0; x < ow; ++x) {
          const int nx = x + dx, ny = y + dy;
          // Counts, over every layer, hidden ones included, each cell with nonzero alpha whose new
          // place falls outside the new canvas.
          if (px[size_t(y * ow + x)].a != 0 && (nx < 0 || ny < 0 || nx >= nw || ny >= nh)) ++lost;
        }
    a->resizeCanvas(nw, nh, doc::Anchor(an));
    doc::Document& r = a->Doc();
    ASSERT_EQ(r.W, nw);
    ASSERT_EQ(r.H, nh);
    for (size_t i = 0; i < before.size(); ++i)
      ASSERT_EQ(r.Layers[i]->Pixels, placed(before[i], ow, oh, nw, nh, dx, dy)) << "layer " << i;
    // An unchanged size leaves no undo step and sets no status.
    if (nw == ow && nh == oh) {
      EXPECT_EQ(r.HistoryUse().steps, 0);
      continue;
    }
    std::string want = "canvas " + std::to_string(ow) + "x" + std::to_string(oh) + " -> " + std::to_string(nw) + "x" +
                       std::to_string(nh) + ", " + doc::String(doc::Anchor(an));
    if (lost > 0) want += " — " + std::to_string(lost) + " painted pixels cropped, Ctrl+Z to undo";
    EXPECT_EQ(a->Status(), want);
    EXPECT_EQ(r.HistoryUse().steps, 1);
    // One undo must restore both the size and every layer's pixels.
    ASSERT_TRUE(r.Undo());
    ASSERT_EQ(r.W, ow);
    for (size_t i = 0; i < before.size(); ++i) ASSERT_EQ(r.Layers[i]->Pixels, before[i]) << "undo, layer " << i;
  }
}

}  // namespace
}  // namespace app
