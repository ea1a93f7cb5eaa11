// The Shaders pane's shell side, in a configuration folder of its own read
// back with jq: values stored clamped, writes only on a real change and once
// per gesture, menu picks that reach the pane that asked (and are dropped
// when it is gone), the colour picker that changes nothing until a colour
// is chosen, and moving or still effects waking or resting the window.
#include <filesystem>

#include "app/overlays.h"
#include "app/test_config.h"
#include "base/file.h"
#include "views/setup/shaderpane.h"
#include "views/view3d/grid3d.h"

namespace app {
namespace {

// Two Shaders panes side by side, in an editor (not scripted) run.
class ShadersShell : public ConfigShell {
 protected:
  void SetUp() override {
    ConfigShell::SetUp();
    start(false, "", R"({"ratio": 0.5, "a": {"kind": 14}, "b": {"kind": 14}})");
  }
  std::string cfgText() const { return base::ReadFileText(cfgFile()).value_or(""); }
  // The shaders panes' ids, in tree order.
  std::vector<int> panes() {
    std::vector<int> ids;
    for (ui::Node* n : a->Spaces().Leaves())
      if (n->Kind == kKindShaders) ids.push_back(n->ID());
    return ids;
  }
  views::ShaderPane* pane(int id) {
    return dynamic_cast<views::ShaderPane*>(a->PaneStates().Find(id, kKindShaders));
  }
  static views::ShaderAction setFloat(std::string_view id, std::string_view key, float v) {
    views::ShaderAction act;
    act.SetFloat = true;
    act.ShaderID = id;
    act.Key = key;
    act.Value = v;
    return act;
  }
  static views::ShaderAction reset(std::string_view id) {
    views::ShaderAction act;
    act.Reset = true;
    act.ShaderID = id;
    return act;
  }
  // The modification time and content of config.json, to tell a write.
  std::pair<std::filesystem::file_time_type, std::string> stamp() const {
    std::error_code ec;
    return {std::filesystem::last_write_time(cfgFile(), ec), cfgText()};
  }
};

TEST_F(ShadersShell, ValuesAreStoredClampedAndOnlyRealChangesWrite) {
  if (!testsupport::HaveTool("jq")) GTEST_SKIP() << "jq is not installed";
  const int p = panes().at(0);
  views::ShaderPane& st = *pane(p);
  a->applyShaders(p, st, setFloat("mist", "height", 99));
  EXPECT_EQ(jq(".shaderParams.mist.height"), "3\n");
  a->applyShaders(p, st, reset("mist"));
  EXPECT_EQ(jq("has(\"shaderParams\")"), "false\n");
  const uint64_t gen = a->CfgGen();
  std::filesystem::remove(cfgFile());
  a->applyShaders(p, st, reset("mist"));  // nothing stored: nothing written
  a->applyShaders(p, st, setFloat("mist", "speed", std::nanf("")));  // refused
  EXPECT_FALSE(std::filesystem::exists(cfgFile()));
  EXPECT_EQ(a->CfgGen(), gen + 2);  // the panes still redraw

  // A typed or clicked value writes at once; a toggle too.
  views::ShaderAction t;
  t.SetToggle = true;
  t.ShaderID = "grid-surface";
  t.Key = "lines";
  a->applyShaders(p, st, t);
  EXPECT_EQ(jq(".shaderParams[\"grid-surface\"].lines"), "0\n");
}

TEST_F(ShadersShell, AFailedWriteSaysSoAndTheValueStillActs) {
  const int p = panes().at(0);
  // A folder where the file should be: no write can replace it.
  std::filesystem::remove(cfgFile());
  std::filesystem::create_directories(cfgFile() + "/in-the-way");
  a->applyShaders(p, *pane(p), setFloat("mist", "height", 2));
  EXPECT_EQ(a->Status().rfind("settings not saved: ", 0), 0u) << a->Status();
  EXPECT_EQ(gpu::ParamValueOf("mist", "height"), 2.0f);
  EXPECT_TRUE(std::filesystem::is_directory(cfgFile()));
}

TEST_F(ShadersShell, ADraggedSliderAppliesEveryFrameAndWritesOnceWhenLetGo) {
  if (!testsupport::HaveTool("jq")) GTEST_SKIP() << "jq is not installed";
  const int p = panes().at(0);
  std::filesystem::remove(cfgFile());
  a->Ctx().SetDrag("pane1.p4", 0, 0, 0, false);
  for (int i = 1; i <= 30; ++i) {
    a->applyShaders(p, *pane(p), setFloat("mist", "speed", float(i)));
    EXPECT_EQ(gpu::ParamValueOf("mist", "speed"), float(i));  // in effect in its own frame
    a->frame();
    ASSERT_FALSE(std::filesystem::exists(cfgFile())) << "written while held, frame " << i;
  }
  // Let go: the release ends the drag, and a frame after it writes.
  rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 1);
  a->frame();
  rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 0);
  for (int i = 0; i < 5 && !std::filesystem::exists(cfgFile()); ++i) a->frame();
  EXPECT_EQ(jq(".shaderParams.mist.speed"), "30\n");
  const auto once = stamp();
  for (int i = 0; i < 3; ++i) a->frame();
  EXPECT_EQ(stamp(), once);
}

TEST_F(ShadersShell, MenuPicksReachThePaneThatAskedAndAreDroppedOnceItIsGone) {
  const std::vector<int> ids = panes();
  ASSERT_EQ(ids.size(), 2u);
  const auto reg = gpu::Registry();
  auto indexOf = [&](std::string_view id) {
    for (size_t i = 0; i < reg.size(); ++i)
      if (reg[i].ID == id) return int(i);
    return -1;
  };
  views::ShaderAction pick;
  pick.PickShader = true;
  pick.PickAt = {10, 10, 100, 24};
  a->applyShaders(ids[1], *pane(ids[1]), pick);
  EXPECT_EQ(pointerOwner(openIn(*a)), "shadermenu");
  a->setShaderFromMenu(indexOf("smoke"));
  a->setShaderFromMenu(int(reg.size()));  // out of range: nothing
  a->setShaderFromMenu(-1);
  EXPECT_EQ(pane(ids[1])->Selected(), "smoke");
  EXPECT_EQ(pane(ids[0])->Selected(), "lampula");

  // The pane shows another kind now: the pick goes nowhere.
  for (ui::Node* n : a->Spaces().Leaves())
    if (n->ID() == ids[1]) a->setKind(*n, kKindView3D);
  a->frame();
  a->setShaderFromMenu(indexOf("mist"));
  EXPECT_EQ(pane(ids[0])->Selected(), "lampula");
  EXPECT_EQ(pane(ids[1]), nullptr);
}

TEST_F(ShadersShell, OpeningAndCancellingThePickerChangesNothing) {
  if (!testsupport::HaveTool("jq")) GTEST_SKIP() << "jq is not installed";
  const int p = panes().at(0);
  views::ShaderAction open;
  open.OpenWheel = true;
  open.ShaderID = "grid-delicate";
  open.Key = "color";
  open.WheelAt = {100, 100, 22, 20};
  const auto before = stamp();
  const rl::Color themed = gpu::ParamColorOf("grid-delicate", "color");
  a->applyShaders(p, *pane(p), open);
  ASSERT_TRUE(a->PickerOpen());
  for (int i = 0; i < 3; ++i) a->frame();  // the picker reports its opening colour
  rl::InjectKey(rl::KEY_ESCAPE, 1);
  a->frame();
  rl::InjectKey(rl::KEY_ESCAPE, 0);
  a->frame();
  ASSERT_FALSE(a->PickerOpen());
  EXPECT_EQ(stamp(), before);
  EXPECT_FALSE(gpu::StoredValues("grid-delicate"));
  EXPECT_EQ(gpu::ParamColorOf("grid-delicate", "color"), themed);
  // Still unset: the default follows a change of the theme.
  const rl::Color bg = theme::Bg;
  theme::Bg = {250, 10, 10, 255};
  EXPECT_EQ(gpu::ParamColorOf("grid-delicate", "color"), theme::GridSoftDefault());
  EXPECT_NE(gpu::ParamColorOf("grid-delicate", "color"), themed);
  theme::Bg = bg;

  // Changed, then cancelled: the stored table comes back exactly.
  gpu::SetParam("grid-delicate", "brightness", 55);
  a->applyShaders(p, *pane(p), setFloat("grid-delicate", "brightness", 56));
  const std::optional<gpu::Values> stored = gpu::StoredValues("grid-delicate");
  a->applyShaders(p, *pane(p), open);
  a->frame();
  a->setShaderColor({1, 2, 3, 255});
  EXPECT_EQ(gpu::ParamColorOf("grid-delicate", "color"), (rl::Color{1, 2, 3, 255}));
  rl::InjectKey(rl::KEY_ESCAPE, 1);
  a->frame();
  rl::InjectKey(rl::KEY_ESCAPE, 0);
  a->frame();
  EXPECT_EQ(gpu::StoredValues("grid-delicate"), stored);
  EXPECT_EQ(jq(".shaderParams[\"grid-delicate\"]"), "{\"brightness\":56}\n");

  // Kept: the colour applies while the picker is open and is written
  // once, when it closes with "Use it".
  a->applyShaders(p, *pane(p), open);
  a->setShaderColor({0, 255, 0, 255});
  EXPECT_EQ(gpu::ParamColorOf("grid-delicate", "color"), (rl::Color{0, 255, 0, 255}));
  a->flushShaderWrites();
  EXPECT_EQ(jq(".shaderParams[\"grid-delicate\"][\"color.g\"]"), "null\n") << "written while the picker is open";
  a->colorKeptInShader(views::ColorTarget::Shader, {0, 255, 0, 255});
  EXPECT_EQ(jq(".shaderParams[\"grid-delicate\"][\"color.g\"]"), "255\n");
}

TEST_F(ShadersShell, AStillEffectRestsTheWindowAndFollowsEverySliderStep) {
  const std::vector<int> ids = panes();
  for (ui::Node* n : a->Spaces().Leaves())
    if (n->ID() == ids[1]) a->setKind(*n, kKindView3D);
  struct c {
    int style;
    std::string_view shader;
    float speed;
    bool awake;
  };
  for (const c& k : {c{4, "mist", 0, false}, c{4, "mist", 87, true}, c{5, "smoke", 0, false},
                     c{5, "smoke", 16, true}, c{1, "grid-delicate", 0, false}}) {
    SCOPED_TRACE(testing::Message() << k.style << " at " << k.speed);
    a->setGridStyle(k.style);
    gpu::SetParam(k.shader, "speed", k.speed);
    a->frame();
    a->frame();
    EXPECT_EQ(a->liveWantsFrames(), k.awake);
    views::Orbit* o = a->orbitOf(ids[1]);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->pictureCurrent(o->Camera()), !k.awake);
  }
  // Still mist: a slider step makes the kept picture stale, so the view
  // draws it anew in the frame that follows the step.
  a->setGridStyle(4);
  gpu::SetParam("mist", "speed", 0);
  a->frame();
  views::Orbit* o = a->orbitOf(ids[1]);
  ASSERT_TRUE(o->pictureCurrent(o->Camera()));
  a->applyShaders(ids[0], *pane(ids[0]), setFloat("mist", "height", 1.5f));
  EXPECT_FALSE(o->pictureCurrent(o->Camera()));
  a->frame();
  EXPECT_TRUE(o->pictureCurrent(o->Camera()));
}

}  // namespace
}  // namespace app
