/*
 * Tests the shell around the application object. The pure tables come first: kinds with their
 * slugs, names, icons and menu groups, then the built-in layouts and how a layout becomes a spec.
 * The idle nap is driven by FakeMachine, whose clock moves only when the nap sleeps or waits, and
 * frame statistics are fed known frame times. AppTest builds App::New headless in a fresh
 * temporary configuration folder, with the first argument as a language flag and the second true
 * for a scripted run. Each test then reads the config file back directly or through jq. AppFrame
 * draws whole frames and inspects the recorded draw calls.
 */
#include "app/app.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/idle.h"
#include "app/kinds.h"
#include "app/layouts.h"
#include "app/test_app.h"
#include "gpu/registry.h"
#include "i18n/i18n.h"
#include "rl/headless.h"
#include "rl/rl.h"
#include "testsupport.h"
#include "theme/theme.h"
#include "ui/font.h"
#include "views/common/pane.h"

namespace app {
namespace {

// kKindRetired, -1 and kKinds (one past the last kind) all share the unknown answer: empty slug,
// name "?" and icon 0.
TEST(Kinds, Table) {
  i18n::Set("en");
  struct Case {
    Kind k;
    std::string_view slug, name;
    ui::Icon icon;
  } cases[] = {
      {kKindCanvas, "canvas2d", "2D Canvas", ui::IconCanvas},
      {kKindView3D, "view3d", "3D View", ui::IconCube},
      {kKindOutliner, "outliner", "Outliner", ui::IconOutliner},
      {kKindLayout, "layout", "Layouts", ui::IconWindow},
      {kKindTheme, "theme", "Appearance", ui::IconContrast},
      {kKindChoose, "choose", "Choose", ui::IconHelp},
      {kKindRig3D, "rig3d", "Rig 3D", ui::IconRig3D},
      {kKindAnim, "animation", "Animation", ui::IconPlay},
      {kKindRetired, "", "?", 0},
      {-1, "", "?", 0},
      {kKinds, "", "?", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.k);
    EXPECT_EQ(kindSlug(c.k), c.slug);
    EXPECT_EQ(kindName(c.k), c.name);
    EXPECT_EQ(kindIcon(c.k), c.icon);
    // Only rows with a slug can go back through kindFromSlug; the empty slug is checked on its own
    // below.
    if (!c.slug.empty()) {
      EXPECT_EQ(kindFromSlug(c.slug), c.k);
    }
  }
  // Every kind that knownKind accepts must round-trip through its slug, so a new kind without a
  // unique slug fails here.
  for (Kind k = 0; k < kKinds; ++k)
    if (knownKind(k)) {
      EXPECT_EQ(kindFromSlug(kindSlug(k)), k) << k;
    }
  EXPECT_FALSE(kindFromSlug(""));
  EXPECT_FALSE(kindFromSlug("nope"));
  // Only the retired kind is migrated, to the choose card; a live kind and an arbitrary number
  // such as 40 come back unchanged.
  EXPECT_EQ(migrateRetiredKind(kKindRetired), kKindChoose);
  EXPECT_EQ(migrateRetiredKind(kKindProject), kKindProject);
  EXPECT_EQ(migrateRetiredKind(40), 40);
  // Names follow the current language; English is set again afterwards so that later tests see
  // English names.
  i18n::Set("de");
  EXPECT_EQ(kindName(kKindCanvas), "2D-Leinwand");
  i18n::Set("en");
}

TEST(Kinds, GroupsNeverOfferRetiredOrChoose) {
  i18n::Set("en");
  auto groups = kindGroups();
  std::vector<std::string> names;
  int total = 0;
  for (const auto& g : groups) {
    names.push_back(g.Name);
    for (const Kind k : g.Kinds) {
      EXPECT_NE(k, kKindRetired);
      EXPECT_NE(k, kKindChoose);
      EXPECT_TRUE(knownKind(k));
    }
    total += int(g.Kinds.size());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"ARTWORK", "LAYERS", "PAINTING", "SETUP"}));
  // Every kind but the retired one and the choose card, each group in the
  // order kinds.h gives it.
  int offered = 0;
  // Adding the bool counts 0 or 1, so offered is the number of known kinds other than the choose
  // card.
  for (Kind k = 0; k < kKinds; ++k) offered += knownKind(k) && k != kKindChoose;
  EXPECT_EQ(total, offered);
  // The groups mirror kKindMenu one to one, in the same order and with the same kinds.
  ASSERT_EQ(groups.size(), std::size(kKindMenu));
  for (size_t i = 0; i < groups.size(); ++i)
    EXPECT_EQ(groups[i].Kinds, (std::vector<Kind>(kKindMenu[i].kinds.begin(), kKindMenu[i].kinds.end())))
        << groups[i].Name;
  // The canvas and the 3D view lead the menu; the project leads SETUP.
  EXPECT_EQ(groups[0].Kinds[0], kKindCanvas);
  EXPECT_EQ(groups[0].Kinds[1], kKindView3D);
  EXPECT_EQ(groups[3].Kinds[0], kKindProject);

  // The current kinds include three that the menu never offers (retired, choose and kKinds), so
  // for them no row may be marked.
  for (Kind current : {kKindCanvas, kKindTheme, kKindRetired, kKindChoose, kKinds}) {
    int marked = 0, rows = 0;
    for (const ui::MenuGroup& g : kindMenuGroups(current)) {
      for (const ui::MenuItem& it : g.Items) {
        ++rows;
        EXPECT_NE(it.ID, kKindRetired);
        EXPECT_NE(it.ID, kKindChoose);
        EXPECT_EQ(it.Label, kindName(it.ID));
        EXPECT_EQ(it.Icon, kindIcon(it.ID));
        marked += it.Current;
        if (it.Current) {
          EXPECT_EQ(it.ID, current);
        }
      }
    }
    EXPECT_EQ(rows, offered);
    // Exactly one row is marked when the current kind is offered, and none otherwise.
    EXPECT_EQ(marked, knownKind(current) && current != kKindChoose ? 1 : 0) << current;
  }
}

// Counts leaf panes by recursing into both children of each split, and a leaf counts as 1; for
// example, Split(Leaf, Split(Leaf, Leaf)) gives 1 + (1 + 1) = 3.
int leaves(const config::PaneLayout& p) { return p.IsLeaf() ? 1 : leaves(*p.A) + leaves(*p.B); }

TEST(Layouts, Builtins) {
  auto all = builtinLayouts();
  ASSERT_EQ(all.size(), 4u);
  // The built-ins must come in this order of IDs, and builtinIDs must give the same order; the
  // number is each one's leaf count.
  const std::pair<std::string_view, int> want[] = {{"focus", 6}, {"default", 2}, {"full", 5}, {"vask-full", 8}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(all[i].ID, want[i].first);
    EXPECT_EQ(builtinIDs()[i], want[i].first);
    EXPECT_TRUE(all[i].Builtin);
    ASSERT_TRUE(all[i].Set);
    ASSERT_EQ(all[i].Set->Workspaces.size(), 1u);
    EXPECT_EQ(leaves(*all[i].Set->Workspaces[0].Panes), want[i].second);
  }
  EXPECT_EQ(all[0].Name, "Focus 11");
  EXPECT_EQ(all[3].Set->Workspaces[0].Name, "Design");
  // An exact float comparison, so the ratio must be stored exactly as written.
  EXPECT_EQ(all[0].Set->Workspaces[0].Panes->Ratio, 0.6776f);
  EXPECT_FALSE(findBuiltin("nope"));
  EXPECT_EQ(findBuiltin("full")->ID, "full");
}

TEST(Layouts, ToSpecMigratesRetiredKinds) {
  config::PaneLayout p;
  p.Dir = 1;
  p.Ratio = 0.3f;
  p.A = std::make_unique<config::PaneLayout>();
  p.A->Kind = kKindRetired;
  p.B = std::make_unique<config::PaneLayout>();
  p.B->Kind = kKindPalette;
  p.B->Collapsed = true;
  // The kinds are compared as raw numbers. The collapsed flag and the ratio must pass through
  // layoutToSpec untouched.
  ui::Spec s = layoutToSpec(p);
  EXPECT_EQ(s.A->Kind, 17);
  EXPECT_EQ(s.B->Kind, 4);
  EXPECT_TRUE(s.B->Collapsed);
  EXPECT_EQ(s.Ratio, 0.3f);
}

// A machine whose clock moves only when it sleeps.
struct FakeMachine {
  // t starts at the clock's epoch, so time_since_epoch reads the fake time that has passed.
  std::chrono::steady_clock::time_point t{};
  // With -1 the wake test stays false for the whole nap.
  int sleeps = 0, polls = 0, wakeAfter = -1;  // wake test true once this many polls happened
  // The lambdas capture this, so the FakeMachine must outlive the Machine it returns. Only the
  // sleep hook moves t; the poll hook only counts.
  Machine machine() {
    return Machine{
        [this] { return wakeAfter >= 0 && polls >= wakeAfter; },
        [this](std::chrono::milliseconds d) {
          ++sleeps;
          t += d;
        },
        [this] { ++polls; },
        [this] { return t; },
        nullptr,
    };
  }
};

TEST(Naps, StepsAndWakes) {
  {
    FakeMachine m;
    // With wakeAfter 0 the wake test is true before any poll, so the nap ends before its first
    // sleep.
    m.wakeAfter = 0;
    FrameStats s;
    s.napAgainst(m.machine());
    EXPECT_EQ(m.sleeps, 0);
    EXPECT_FALSE(s.napped);
  }
  {
    FakeMachine m;
    FrameStats s;
    s.napAgainst(m.machine());
    // 500 / 8 = 62.5, so the nap needs 63 sleeps of 8 ms before reaching its limit, and each sleep
    // is followed by one poll.
    EXPECT_EQ(m.sleeps, 63);  // 8 ms steps up to 500 ms
    EXPECT_EQ(m.polls, 63);
    EXPECT_TRUE(s.napped);
  }
  {
    FakeMachine m;
    m.wakeAfter = 3;
    FrameStats s;
    s.napAgainst(m.machine());
    // Three sleep-and-poll rounds bring polls to 3, and the next wake check stops the nap, so the
    // sleeps also stop at 3.
    EXPECT_EQ(m.sleeps, 3) << "a wake ends the nap within one step";
  }
}

// A machine that can wait for input sleeps through a quiet nap in one
// wait, and a wait that input ends early is the nap's last.
TEST(Naps, WaitsForInputInsteadOfStepping) {
  struct Case {
    int inputAtMs;  // -1: none
    int waits;
    int endMs;
  };
  // No input means one wait running for the whole limit (500 ms); input at 120 ms cuts that single
  // wait short at 120 ms; input already there at 0 means no wait at all.
  for (const Case c : {Case{-1, 1, 500}, Case{120, 1, 120}, Case{0, 0, 0}}) {
    FakeMachine m;
    bool input = c.inputAtMs == 0;
    Machine mm = m.machine();
    // The fake's wake test is replaced by a local flag, so only the wait lambda, or the case at 0
    // ms, can raise input.
    mm.wake = [&] { return input; };
    int waits = 0;
    mm.wait = [&](std::chrono::milliseconds d) {
      ++waits;
      EXPECT_EQ(d, kNapLimit) << "one wait for the whole nap";
      // Input that arrives before the wait's full length moves the clock only to the input's time.
      if (c.inputAtMs > 0 && std::chrono::milliseconds(c.inputAtMs) < d) {
        m.t += std::chrono::milliseconds(c.inputAtMs);
        input = true;
      } else {
        m.t += d;
      }
    };
    FrameStats s;
    s.napAgainst(mm);
    EXPECT_EQ(waits, c.waits) << c.inputAtMs;
    // sleeps and polls count the fake's 8 ms stepping, so zero proves the wait path replaced
    // stepping entirely.
    EXPECT_EQ(m.sleeps + m.polls, 0) << "no 8 ms steps";
    EXPECT_EQ(m.t.time_since_epoch(), std::chrono::milliseconds(c.endMs));
    // napped is set exactly when some wait happened.
    EXPECT_EQ(s.napped, c.waits > 0);
  }
}

TEST(Naps, FrameStatistics) {
  FrameStats s;
  // Five frames of 1/60 s give 60 fps, and fpsAt records the five frames counted.
  for (int i = 0; i < 5; ++i) s.countFrame(1.0 / 60);
  EXPECT_EQ(s.fps, 60);
  EXPECT_EQ(s.fpsAt, 5);
  s.napped = true;
  s.countFrame(0.5);  // the frame after a nap is not counted
  EXPECT_FALSE(s.napped);
  EXPECT_EQ(s.fpsAt, 5);
  // A zero-length frame is also left out, so fpsAt stays at 5.
  s.countFrame(0);
  EXPECT_EQ(s.fpsAt, 5);
  // 40 frames overflow the 30-frame window, so none of the five 1/60 s frames still count toward
  // fps.
  for (int i = 0; i < 40; ++i) s.countFrame(1.0 / 30);
  EXPECT_EQ(s.fps, 30) << "only the last 30 frames count";
}

TEST(Views, RollSeedNeverZero) {
  int calls = 0;
  // The source yields 0, 0, then 7; the two zeros are passed over and 7 is returned after three
  // calls.
  uint64_t seq[] = {0, 0, 7};
  EXPECT_EQ(views::RollSeedFrom([&] { return seq[calls++]; }), 7u);
  EXPECT_NE(views::RollSeed(), 0u);
}

// The application object in a fresh configuration folder, no window.
class AppTest : public HeadlessApp {
 protected:
  void SetUp() override {
    // LC_ALL, LC_MESSAGES and LANGUAGE would take precedence over LANG, so they are removed to let
    // LANG alone give the guessed language ("pl" in FirstRun).
    env.Set("LANG", "pl_PL.UTF-8");
    env.Unset("LC_ALL");
    env.Unset("LC_MESSAGES");
    env.Unset("LANGUAGE");
    HeadlessApp::SetUp();
  }
  std::string cfgFile() const { return dir.Path() + "/cfg/vorlie/config.json"; }
  void writeCfg(const std::string& text) {
    std::filesystem::create_directories(dir.Path() + "/cfg/vorlie");
    // The ofstream is a temporary, so it closes and flushes at the end of this statement, before
    // App::New reads the file.
    std::ofstream(cfgFile()) << text;
  }
  static std::string read(const std::string& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  // jq's answer to a filter on the configuration file.
  std::string jq(const std::string& filter) const {
    std::string out;
    // Both the filter and the path are shell-quoted, and stderr is merged so that a jq error
    // appears in the compared string.
    testsupport::Run("jq -c " + testsupport::ShellQuote(filter) + " " + testsupport::ShellQuote(cfgFile()) + " 2>&1",
                     &out);
    return out;
  }
};

TEST_F(AppTest, FirstRun) {
  // Not scripted, but the config file is written by the loop, so after New alone the folder is
  // still empty.
  auto a = App::New("", false);
  EXPECT_EQ(i18n::Current(), "pl");
  EXPECT_EQ(a->Status(), i18n::T("click a pane's title to change what it shows"));
  EXPECT_EQ(a->Spaces().Len(), 1);
  auto leaves = a->Spaces().Leaves();
  ASSERT_EQ(leaves.size(), 6u);
  EXPECT_EQ(leaves[0]->Kind, 0);
  EXPECT_EQ(a->Spaces().Panes().Focused, leaves[0]) << "the canvas is focused";
  EXPECT_EQ(a->ThemeID(), "night-wave-soft");
  EXPECT_EQ(a->Config().LanguageCode(), "pl") << "guessed from the environment";
  EXPECT_FALSE(std::filesystem::exists(cfgFile())) << "written by the loop, not by New";
  auto names = a->ThemeNames();
  ASSERT_GE(names.size(), 7u);
  EXPECT_EQ(names[0], "organic");
  EXPECT_EQ(names[1], "night-wave");
}

TEST_F(AppTest, InvalidConfigKeepsDefaultsAndSaysWhy) {
  writeCfg("{ not json");
  auto a = App::New("", false);
  // A broken file keeps the default six-pane layout and stays on disk byte for byte.
  EXPECT_NE(a->Status().find("config"), std::string::npos) << a->Status();
  EXPECT_EQ(a->Spaces().Leaves().size(), 6u);
  EXPECT_EQ(read(cfgFile()), "{ not json");
}

TEST_F(AppTest, ScriptedSaveWritesNothing) {
  writeCfg(R"({"version": 3, "language": "de", "activeTheme": "organic"})");
  const std::string before = read(cfgFile());
  // Scripted: saveConfig still raises CfgGen by one, but the file on disk is left as it was.
  auto a = App::New("", true);
  EXPECT_EQ(i18n::Current(), "de");
  EXPECT_EQ(a->ThemeID(), "organic");
  uint64_t gen = a->CfgGen();
  a->Config().SetLanguage("es");
  a->saveConfig();
  EXPECT_EQ(a->CfgGen(), gen + 1);
  EXPECT_EQ(read(cfgFile()), before);
}

TEST_F(AppTest, UnwritableFolderSaysSettingsNotSaved) {
  // The config home lies beneath a path that is a plain file, so its folder cannot be created and
  // the save must fail.
  env.Set("XDG_CONFIG_HOME", dir.Path() + "/plain/cfg");
  std::ofstream(dir.Path() + "/plain") << "a file\n";
  auto a = App::New("en", false);
  a->saveConfig();
  // rfind with position 0 tests that the status starts with this prefix.
  EXPECT_EQ(a->Status().rfind("settings not saved: ", 0), 0u) << a->Status();
}

TEST_F(AppTest, LanguageFlag) {
  writeCfg(R"({"version": 3, "language": "de"})");
  // An unknown flag falls back to English for this run and leaves the saved language alone.
  auto a = App::New("xx", false);
  EXPECT_EQ(i18n::Current(), "en");
  EXPECT_EQ(a->Status(), "unknown language xx; using English");
  EXPECT_EQ(a->Config().LanguageCode(), "de") << "the flag holds for this run only";
  // A known flag on a second App is used at once, and the saved "de" still stands.
  auto b = App::New("es", false);
  EXPECT_EQ(i18n::Current(), "es");
  EXPECT_EQ(b->Config().LanguageCode(), "de");
}

TEST_F(AppTest, SavedThemeThatNamesNothing) {
  writeCfg(R"({"version": 3, "language": "en", "activeTheme": "gone"})");
  auto a = App::New("", false);
  // An unknown saved theme falls back to the default one without rewriting ActiveTheme.
  EXPECT_EQ(a->ThemeID(), "night-wave-soft");
  EXPECT_TRUE(a->UseTheme("organic"));
  EXPECT_EQ(a->ThemeID(), "organic");
  EXPECT_EQ(a->Config().ActiveTheme, "gone") << "a theme worn by flag is not saved";
  EXPECT_FALSE(a->UseTheme("nope"));
}

TEST_F(AppTest, LayoutsToolsAndWorkspaces) {
  auto a = App::New("en", true);
  EXPECT_FALSE(a->UseBuiltinLayout("nope"));
  EXPECT_EQ(a->Spaces().Leaves().size(), 6u);
  EXPECT_TRUE(a->UseBuiltinLayout("vask-full"));
  EXPECT_EQ(a->Spaces().Leaves().size(), 8u);
  EXPECT_EQ(a->Spaces().All()[0].Name, "Design");
  // Asking for 20 workspaces leaves 12, with the last one (index 11) active and without panes.
  a->ShowWorkspaces(20);
  EXPECT_EQ(a->Spaces().Len(), 12);
  EXPECT_EQ(a->Spaces().ActiveIndex(), 11);
  EXPECT_TRUE(a->Spaces().Panes().Empty());

  EXPECT_FALSE(a->UseTool("nope"));
  EXPECT_EQ(a->Doc().Tool.Kind, doc::ToolKind::Brush);
  EXPECT_TRUE(a->UseTool("generator"));
  EXPECT_EQ(a->Doc().Tool.Kind, doc::ToolKind::Generator);
  // Picking the generator rolls a nonzero seed, and picking it again keeps a seed that is already
  // set, such as 42.
  EXPECT_NE(a->Doc().Tool.GenSeed, 0u);
  a->Doc().Tool.GenSeed = 42;
  EXPECT_TRUE(a->UseTool("generator"));
  EXPECT_EQ(a->Doc().Tool.GenSeed, 42u);
}

}  // namespace
}  // namespace app

namespace app {
namespace {

TEST_F(AppTest, ModelSyncKinds) {
  auto a = App::New("en", true);
  doc::Document& d = a->Doc();
  // syncKind reads 0 when the model is in step, 1 for a colour-only change that keeps the atlas,
  // and 2 when the model must be rebuilt.
  EXPECT_EQ(a->syncKind(), 2) << "no model yet";
  EXPECT_TRUE(a->hasQueuedWork()) << "a model out of step keeps the loop awake";
  a->syncModelBudgeted();
  EXPECT_EQ(a->syncKind(), 0);
  EXPECT_FALSE(a->hasQueuedWork());
  const uint64_t gen = a->ModelGen();

  d.BeginStroke();
  d.Paint(3, 3, doc::Color{200, 10, 10, 255});
  d.Commit();
  EXPECT_EQ(a->syncKind(), 2) << "a new cell changes the shape";
  a->syncModel();
  EXPECT_EQ(a->ModelGen(), gen + 1);
  const auto* atlas = a->Model()->Atlas.get();

  d.BeginStroke();
  d.Paint(3, 3, doc::Color{10, 200, 10, 255});
  d.Commit();
  EXPECT_EQ(a->syncKind(), 1) << "a colour-only paint";
  a->syncModel();
  EXPECT_EQ(a->Model()->Atlas.get(), atlas) << "no rebuild";
  EXPECT_EQ(a->syncKind(), 0);

  // A held edit after a slow rebuild waits for its commit.
  a->SetLastRebuildForTest(0.020);
  d.BeginStroke();
  d.Paint(5, 5, doc::Color{10, 10, 200, 255});
  ASSERT_EQ(a->syncKind(), 2);
  a->syncModelBudgeted();
  EXPECT_EQ(a->syncKind(), 2) << "deferred while the edit is open";
  EXPECT_TRUE(a->hasQueuedWork());
  d.Commit();
  a->syncModelBudgeted();
  EXPECT_EQ(a->syncKind(), 0);

  // Changing the layout, or making a new active tree holding a 3D view, asks for a full rebuild
  // again.
  a->UseBuiltinLayout("default");
  EXPECT_EQ(a->syncKind(), 2) << "new views start from a fresh model";
  a->syncModel();
  a->setActiveTree(a->Spaces().NewTree(kKindView3D));
  EXPECT_EQ(a->syncKind(), 2);
}

}  // namespace
}  // namespace app

namespace app {
namespace {

TEST_F(AppTest, ShaderValuesRoundTripAndUnchangedTablesAreNotWritten) {
  // The jq queries below need the jq binary, so the test is skipped without it.
  if (!testsupport::HaveTool("jq")) GTEST_SKIP() << "jq is not installed";
  writeCfg(R"({"version": 3, "language": "en"})");
  {
    auto a = App::New("", false);
    gpu::SetParamColor("lampula", "lamp0", rl::Color{10, 200, 30, 255});
    a->saveShaderValues("lampula");
    // A colour is stored as its r, g and b keys; alpha is not among them, so changing only alpha
    // below stores nothing new.
    EXPECT_EQ(jq(".shaderParams"), "{\"lampula\":{\"lamp0.b\":30,\"lamp0.g\":200,\"lamp0.r\":10}}\n");

    // Setting a value again, or past the end of its range, stores nothing new.
    std::filesystem::remove(cfgFile());
    const uint64_t gen = a->CfgGen();
    gpu::SetParamColor("lampula", "lamp0", rl::Color{10, 200, 30, 7});
    a->saveShaderValues("lampula");
    // 500 is beyond the range and is stored as 128, so 900 clamps to the same 128 and its save
    // writes nothing. CfgGen rises just once across all four saves.
    gpu::SetParam("marshmallow", "sheenPow", 500);
    a->saveShaderValues("marshmallow");
    ASSERT_TRUE(std::filesystem::exists(cfgFile()));
    const std::string once = read(cfgFile());
    gpu::SetParam("marshmallow", "sheenPow", 900);
    a->saveShaderValues("marshmallow");
    a->saveShaderValues("golden-pellam");  // nothing stored, nothing saved
    EXPECT_EQ(a->CfgGen(), gen + 1);
    EXPECT_EQ(read(cfgFile()), once);
    EXPECT_EQ(jq(".shaderParams.marshmallow"), "{\"sheenPow\":128}\n");
  }

  // The next run starts with the saved values.
  gpu::ClearStoreForTesting();
  auto b = App::New("", false);
  EXPECT_EQ(gpu::ParamColorOf("lampula", "lamp0"), (rl::Color{10, 200, 30, 255}));
  EXPECT_EQ(gpu::ParamValueOf("marshmallow", "sheenPow"), 128.0f);

  // A reset shader leaves the file; the last one takes the key with it.
  gpu::ResetShader("lampula");
  b->saveShaderValues("lampula");
  EXPECT_EQ(jq(".shaderParams | keys"), "[\"marshmallow\"]\n");
  gpu::ResetShader("marshmallow");
  b->saveShaderValues("marshmallow");
  EXPECT_EQ(jq("has(\"shaderParams\")"), "false\n");
}

// Restoring clamps through the store and never reads tables the registry
// does not know; a run that changes nothing writes nothing.
TEST_F(AppTest, RestoredShaderValuesAndAnIdleRunLeaveTheFileAlone) {
  writeCfg(R"({"version": 3, "language": "en",
      "shaderParams": {"grid-delicate": {"brightness": 500, "color.g": -5}, "gone": {"brightness": 30}},
      "session": {"workspaces": [{"panes": {"ratio": 0.5, "a": {"kind": 16}, "b": {}}}]}})");
  const std::string before = read(cfgFile());
  auto a = App::New("", false);
  ASSERT_TRUE(a->RestoreWorkspaces());  // the session saved at shutdown is the same
  // 500 is clamped to 100 and -5 to 0 on the way through the store.
  EXPECT_EQ(gpu::ParamValueOf("grid-delicate", "brightness"), 100.0f);
  EXPECT_EQ(gpu::ParamColorOf("grid-delicate", "color").g, 0);
  EXPECT_FALSE(gpu::StoredValues("gone"));
  // A single frame runs and then shuts down; the file must still match because the session saved
  // at shutdown equals the one read.
  a->endAfterFrame();
  ASSERT_TRUE(a->Run());
  EXPECT_EQ(read(cfgFile()), before);
}

TEST_F(AppTest, ScriptedRunWritesNoShaderValues) {
  writeCfg(R"({"version": 3, "language": "en"})");
  const std::string before = read(cfgFile());
  auto a = App::New("", true);
  gpu::SetParam("lampula", "alpha", 0.5f);
  a->saveShaderValues("lampula");
  a->endAfterFrame();
  ASSERT_TRUE(a->Run());
  EXPECT_EQ(read(cfgFile()), before);
  // In a scripted run the values stay in the in-memory config even though nothing is written to
  // disk.
  EXPECT_TRUE(a->Config().ShaderValues("lampula")) << "kept for the rest of the run";
}

// Shutdown releases the model's texture and meshes, and the material styles
// for good: a styled draw afterwards uses the flat program.
TEST_F(AppTest, ShutdownReleasesTheGpuMeshAndTheStyles) {
  auto a = App::New("en", true);
  // Six pixels at indices 0, 33, ..., 165 of the first layer give the model something to mesh.
  for (int i = 0; i < 6; ++i) a->Doc().Layers[0]->Pixels[size_t(i * 33)] = doc::Color{200, 40, 90, 255};
  a->syncModel();
  ASSERT_NE(a->Model(), nullptr);
  gpu::Mesh& gm = a->GpuMesh();
  gm.Update(*a->Model());
  ASSERT_NE(gm.Texture().id, 0u);
  ASSERT_TRUE(gm.PartUp(0));
  const rl::Camera3D cam{{0, 0, 5}, {0, 0, 0}};
  // Returns the shader of the first mesh draw in a styled scene, or 0 if no mesh was drawn.
  const auto drawnShader = [&] {
    rl::ClearRecordedCalls();
    gm.DrawScene(cam, gpu::ModelStyle::Lampula, 0);
    for (const rl::Call& c : rl::RecordedCalls())
      if (c.kind == rl::CallKind::Mesh) return c.shader;
    return 0u;
  };
  // Before shutdown, the styled draw uses a program other than the default one.
  ASSERT_NE(drawnShader(), rl::LoadShaderDefault().id);

  a->endAfterFrame();
  ASSERT_TRUE(a->Run());
  EXPECT_EQ(gm.Texture().id, 0u);
  EXPECT_FALSE(gm.PartUp(0));
  // The third element of SceneBounds tells whether any bounds exist, and after shutdown there are
  // none.
  EXPECT_FALSE(std::get<2>(gm.SceneBounds()));
  gm.Update(*a->Model());
  EXPECT_EQ(drawnShader(), rl::LoadShaderDefault().id);
  gm.Unload();
}

TEST_F(AppTest, UnreadableConfigIsKeptBeforeTheFirstWrite) {
  writeCfg(R"({"version": 99})");
  auto a = App::New("", false);
  EXPECT_FALSE(a->Status().empty());
  a->saveConfig();
  // Version 99 cannot be read, so the first save keeps the original beside it as .unreadable
  // before writing a fresh file.
  EXPECT_EQ(read(cfgFile() + ".unreadable"), R"({"version": 99})");
  EXPECT_EQ(a->Status(), a->Config().KeptNotice());
  EXPECT_NE(read(cfgFile()), R"({"version": 99})");
}

// A configuration that does not read is said in the user's language,
// without the library's name in front.
TEST_F(AppTest, AnUnreadableConfigIsSaidInTheUsersLanguage) {
  writeCfg(R"({"version": 99})");
  auto a = App::New("de", false);
  // The outer message wraps the inner one, and both come from Tf in German.
  EXPECT_EQ(a->Status(), i18n::Tf("your settings could not be read: %s",
                                  i18n::Tf("%s is version %d, newer than this build understands (%d)", cfgFile(), 99,
                                           config::kVersion)));
  EXPECT_EQ(a->Status().find("config: "), std::string::npos) << a->Status();
  // English is restored so that later tests do not inherit German.
  i18n::Set("en");
}

// Headless frames: what the draw calls show of the panes.
class AppFrame : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    a = App::New("en", true);
    a->UseBuiltinLayout("default");
    // Hover is turned on so that these frames react to the injected pointer.
    a->Ctx().NoHover = false;
  }
  void frameWith(rl::Vector2 mouse, bool press) {
    rl::InjectMouseMove(mouse);
    // The button goes down only for this one frame and is released right after it.
    if (press) rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 1);
    rl::ClearRecordedCalls();
    a->frame();
    if (press) rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 0);
  }
  int placeholders(std::string_view name) {
    int n = 0;
    for (const rl::Call& c : rl::RecordedCalls())
      if (c.kind == rl::CallKind::Text && c.text == name && c.color == theme::Dim) ++n;
    return n;
  }
  std::unique_ptr<App> a;
};

TEST_F(AppFrame, FoldedPaneDrawsItsHeaderOnly) {
  frameWith({10, 10}, false);
  auto leaves = a->Spaces().Leaves();
  leaves[1]->SetFolded(true);
  // The memos are forgotten so the next frame redraws every pane instead of reusing a cached body.
  a->forgetPaneMemos();
  frameWith({10, 10}, false);
  int canvasBodies = 0;
  for (const rl::Call& c : rl::RecordedCalls())
    canvasBodies += c.kind == rl::CallKind::Texture && c.texture == a->Surface().Texture().id;
  EXPECT_EQ(canvasBodies, 1) << "the open canvas draws its body";
  EXPECT_EQ(placeholders("3D View"), 0) << "no body for a folded pane";
  for (const rl::Call& c : rl::RecordedCalls()) {
    // Every Panel-coloured fill must start left of the folded pane, so the fold leaves no body
    // fill inside it.
    if (c.kind == rl::CallKind::Rectangle && c.color == theme::Panel) {
      EXPECT_LT(c.rec.x, leaves[1]->Rect.x) << "no body fill inside the folded pane";
    }
  }
}

TEST_F(AppFrame, PressFocusesAPaneUnlessAnotherIdHoldsThePointer) {
  frameWith({10, 10}, false);
  auto leaves = a->Spaces().Leaves();
  ASSERT_EQ(a->Spaces().Panes().Focused, leaves[0]);
  const rl::Rectangle b = leaves[1]->Rect;
  const rl::Vector2 inBody{b.x + b.width / 2, b.y + b.height / 2};
  // While another id holds the pointer, a press over the second pane must not move the focus.
  a->Ctx().GrabMouse("elsewhere");
  frameWith(inBody, true);
  EXPECT_EQ(a->Spaces().Panes().Focused, leaves[0]) << "another id holds the pointer";
  a->Ctx().ReleaseMouse();
  // A frame without the press comes first, so the next press counts as a fresh one.
  frameWith(inBody, false);
  frameWith(inBody, true);
  EXPECT_EQ(a->Spaces().Panes().Focused, leaves[1]);
}

}  // namespace
}  // namespace app
