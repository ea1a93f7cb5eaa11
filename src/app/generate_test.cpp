// The Generator's settings in the application: the generator in use, the
// values kept only where they differ from the defaults, the shelves as hex
// texts, the choice menu and the shelf's colour target, with the
// configuration file read back by jq.
#include <filesystem>
#include <fstream>
#include <string>

#include "app/test_app.h"
#include "doc/palette.h"
#include "generate/generate.h"
#include "views/tools.h"

namespace app {
namespace {

class GenerateSettings : public HeadlessApp {
 protected:
  void SetUp() override {
    HeadlessApp::SetUp();
    if (!testsupport::HaveTool("jq")) GTEST_SKIP() << "jq is not installed";
  }
  std::string cfgFile() const { return dir.Path() + "/cfg/vorlie/config.json"; }
  void writeCfg(const std::string& text) {
    std::filesystem::create_directories(dir.Path() + "/cfg/vorlie");
    std::ofstream(cfgFile()) << text;
  }
  std::string jq(const std::string& filter) const {
    std::string out;
    testsupport::Run("jq -c " + testsupport::ShellQuote(filter) + " " + testsupport::ShellQuote(cfgFile()) + " 2>&1",
                     &out);
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  void apply(App& a, const views::GenerateAction& g) {
    views::ToolsAction t;
    t.Generate = g;
    a.applyTools(t);
  }
};

TEST_F(GenerateSettings, TheGeneratorInUseAndPicking) {
  writeCfg(R"({"version": 3, "language": "en", "generator": "no-such"})");
  auto a = App::New("", false);
  EXPECT_EQ(a->generator().ID(), "grass");  // an unknown id gives grass
  EXPECT_EQ(a->generateModel().Gen->ID(), "grass");
  // Picking another generator ignores the rest of the action.
  views::GenerateAction g;
  g.Pick = "rock";
  g.Reroll = true;
  g.AddColour = true;
  g.Colour = {1, 2, 3, 255};
  const uint64_t seed = a->Doc().Tool.GenSeed;
  apply(*a, g);
  EXPECT_EQ(a->Doc().Tool.GenID, "rock");
  EXPECT_EQ(jq(".generator"), "\"rock\"");
  EXPECT_EQ(jq(".generatorShelves"), "null");
  EXPECT_EQ(a->Doc().Tool.GenSeed, seed);
  EXPECT_EQ(a->generateModel().Gen->ID(), "rock");
  // Picking the one in use lets the rest run.
  apply(*a, g);
  EXPECT_EQ(jq(".generatorShelves"), R"({"rock":["#010203"]})");
  EXPECT_NE(a->Doc().Tool.GenSeed, 0u);
  EXPECT_NE(a->Doc().Tool.GenSeed, seed);
}

TEST_F(GenerateSettings, ValuesAreKeptOnlyWhereTheyDifferFromTheDefaults) {
  writeCfg(R"({"version": 3, "language": "en", "generator": "rock"})");
  auto a = App::New("", false);
  const generate::Generator& rock = generate::ByID("rock");
  const float def = generate::ParamOf(rock, "spacing")->Def;
  struct step {
    std::string key;
    float value;
    std::string want;  // jq of .generatorParams
  };
  const step steps[] = {
      {"spacing", def + 3, R"({"rock":{"spacing":)" + std::to_string(int(def + 3)) + "}}"},
      {"spacing", 1e9f, R"({"rock":{"spacing":)" + std::to_string(int(generate::ParamOf(rock, "spacing")->Max)) + "}}"},
      {"no-such-key", 5, R"({"rock":{"spacing":)" + std::to_string(int(generate::ParamOf(rock, "spacing")->Max)) + "}}"},
      // Back at the default: the entry and then the whole key go.
      {"spacing", def, "null"},
  };
  for (const step& s : steps) {
    views::GenerateAction g;
    g.SetParam = true;
    g.ParamKey = s.key;
    g.ParamValue = s.value;
    apply(*a, g);
    EXPECT_EQ(jq(".generatorParams"), s.want) << s.key << "=" << s.value;
  }
  EXPECT_EQ(a->generateModel().Values.at("spacing"), def);
}

// A slider dragged through several values applies each at once and writes
// the file once, with the last value, when the drag ends; shutdown writes a
// drag still held.
TEST_F(GenerateSettings, ADragWritesOnceWhenItEnds) {
  const std::string cfg = R"({"version": 3, "language": "en", "generator": "rock", "confirmQuit": false})";
  writeCfg(cfg);
  const generate::Generator& rock = generate::ByID("rock");
  const int def = int(generate::ParamOf(rock, "spacing")->Def);
  for (bool shutdown : {false, true}) {
    SCOPED_TRACE(shutdown ? "ended by shutdown" : "released");
    auto a = App::New("", false);
    const std::string before = jq(".generatorParams");
    a->Ctx().SetDrag("tools.gen.spacing", 0, 0, 0, false);
    for (int step = 1; step <= 4; ++step) {
      views::GenerateAction g;
      g.SetParam = true;
      g.ParamKey = "spacing";
      g.ParamValue = float(def + step);
      apply(*a, g);
      EXPECT_EQ(a->generateModel().Values.at("spacing"), float(def + step)) << "applied at once";
      a->flushGeneratorWrite();
      EXPECT_EQ(jq(".generatorParams"), before) << "nothing written while the slider is held";
    }
    const std::string want = R"({"rock":{"spacing":)" + std::to_string(def + 4) + "}}";
    if (shutdown) {
      a->requestQuit();  // no question asked: the loop ends before its first frame
      a->Run();
    } else {
      a->Ctx().SetDrag("", 0, 0, 0, false);
      a->flushGeneratorWrite();
    }
    EXPECT_EQ(jq(".generatorParams"), want);
    writeCfg(cfg);
  }
}

TEST_F(GenerateSettings, ShelvesAreHexTextsAndBadOnesAreSkipped) {
  writeCfg(R"({"version": 3, "language": "en", "generator": "rock",
               "generatorShelves": {"rock": ["#203040", "#12345", "zz", "#6080A0", "#E0F0FF80"]}})");
  auto a = App::New("", false);
  const std::vector<doc::Color> want = {{0x20, 0x30, 0x40, 255}, {0x60, 0x80, 0xA0, 255}, {0xE0, 0xF0, 0xFF, 0x80}};
  EXPECT_EQ(a->generatorShelf("rock"), want);
  EXPECT_EQ(a->generateModel().Shelf, want);
  views::GenerateAction g;
  g.RemoveColour = true;
  g.ColourAt = 7;  // out of range: nothing
  apply(*a, g);
  EXPECT_EQ(a->generatorShelf("rock").size(), 3u);
  g.ColourAt = 0;
  apply(*a, g);
  EXPECT_EQ(jq(".generatorShelves.rock"), R"(["#6080A0","#E0F0FF80"])");
  for (int i = 0; i < 2; i++) apply(*a, g);
  EXPECT_EQ(jq(".generatorShelves"), "null");
  // The model follows at once; without a shelf the canvas uses the brush.
  EXPECT_TRUE(a->generateModel().Shelf.empty());
  // A kept colour of the picker's shelf target goes at the end.
  views::GenerateAction w;
  w.OpenWheel = true;
  w.WheelAt = {100, 100, 80, 24};
  apply(*a, w);
  EXPECT_TRUE(a->PickerOpen());
}

TEST_F(GenerateSettings, TheChoiceMenuSetsTheRememberedKey) {
  writeCfg(R"({"version": 3, "language": "en", "generator": "mushroom"})");
  auto a = App::New("", false);
  const generate::Generator& gen = generate::ByID("mushroom");
  std::string key;
  for (const generate::Param& p : gen.Params())
    if (p.Kind == generate::kChoice) key = p.Key;
  ASSERT_FALSE(key.empty()) << "the mushroom has a choice parameter";
  a->setGenerateChoice(1);  // nothing remembered yet: nothing
  EXPECT_EQ(jq(".generatorParams"), "null");
  views::GenerateAction g;
  g.PickChoice = true;
  g.ChoiceKey = "no-such";
  apply(*a, g);
  EXPECT_FALSE(a->GenMenuOpen());
  g.ChoiceKey = key;
  g.PickAt = {50, 60, 100, 24};
  apply(*a, g);
  EXPECT_TRUE(a->GenMenuOpen());
  const int n = int(generate::ParamOf(gen, key)->Choices.size());
  const int pick = n - 1;
  a->setGenerateChoice(pick);
  const float def = generate::ParamOf(gen, key)->Def;
  EXPECT_EQ(jq(".generatorParams.mushroom." + key), pick == int(def) ? "null" : std::to_string(pick));
}

}  // namespace
}  // namespace app
