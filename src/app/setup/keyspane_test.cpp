// The Keys pane on the shell's side: the model's clash partners and
// reserved chords, what applyKeys writes (read back with jq), the new map
// installed at the next frame, and a capture that owns the keyboard.
#include <filesystem>
#include <fstream>

#include "app/kindrow.h"
#include "app/test_config.h"
#include "base/file.h"
#include "ui/keyroles.h"
#include "views/dialogs/help.h"
#include "views/setup/keyspane.h"

namespace app {
namespace {

const views::KeyRow* rowOf(const views::KeysModel& m, std::string_view action) {
  for (const auto& rows : m.Rows)
    for (const views::KeyRow& r : rows)
      if (r.Action == action) return &r;
  return nullptr;
}

TEST(KeysModel, PartnersComeInConflictOrderAndSuperMayBeReserved) {
  keys::Bindings b = keys::Defaults("linux");
  // Two actions on F9 in the same context, and one on Super+K.
  b["tool.brush"].Chord = keys::MustParse("F9");
  b["tool.bucket"].Chord = keys::MustParse("F9");
  b["tool.texture"].Chord = keys::MustParse("Super+K");
  const keys::Map map = keys::NewMap(b);
  const views::KeysModel m = views::buildKeysModel(map);
  const auto pairs = keys::Conflicts(&map);
  ASSERT_FALSE(pairs.empty());
  for (const auto& [x, y] : pairs) {
    // Each side's partner is the first pair it appears in.
    for (const auto& [p, q] : pairs) {
      if (p == x || q == x) {
        EXPECT_EQ(rowOf(m, x)->Clash, p == x ? q : p);
        break;
      }
    }
    (void)y;
  }
  EXPECT_EQ(rowOf(m, "tool.brush")->Clash, "tool.bucket");
  EXPECT_EQ(rowOf(m, "tool.bucket")->Clash, "tool.brush");
  EXPECT_TRUE(rowOf(m, "tool.texture")->MaybeReserved);
  EXPECT_TRUE(rowOf(m, "tool.texture")->Changed);
  EXPECT_FALSE(rowOf(m, "app.save")->Changed);
  EXPECT_TRUE(rowOf(m, "app.save")->Clash.empty());
  // Sorted by name within a context, byte-wise.
  for (const auto& rows : m.Rows)
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_LE(rows[i - 1].Name, rows[i].Name);
  EXPECT_EQ(m.Roles.size(), 10u);
  EXPECT_EQ(m.Roles.front().Role, "mouse.orbit3d");
}

class KeysShell : public ConfigShell {
 protected:
  void start(bool scripted, std::string_view keysJSON = "") {
    ConfigShell::start(scripted, keysJSON, R"({"ratio": 0.5, "a": {"kind": 11}, "b": {"kind": 0}})");
  }
  views::KeysState* pane() {
    for (ui::Node* n : a->Spaces().Leaves())
      if (n->Kind == kKindKeys) return dynamic_cast<views::KeysState*>(a->PaneStates().Find(n->ID(), kKindKeys));
    return nullptr;
  }
  std::string chordOf(std::string_view action) {
    const auto b = a->keysModel().Map->Binding(action);
    return b ? b->Chord.String() : "?";
  }
};

TEST_F(KeysShell, ApplyKeysWritesTheOverridesAndTheMapChangesAtTheNextFrame) {
  if (!testsupport::HaveTool("jq")) GTEST_SKIP() << "jq is not installed";
  start(false);
  struct Case {
    const char* name;
    views::KeysAction act;
    std::string filter, want;
    std::string status;
  };
  views::KeysAction bind;
  bind.Bind = true;
  bind.On = "tool.swapColours";
  bind.Chord = keys::MustParse("F7");
  views::KeysAction take;
  take.Bind = true;
  take.On = "tool.swapColours";
  take.Chord = keys::MustParse("B");
  take.TakeFrom = {"tool.brush"};
  views::KeysAction unbind;
  unbind.Bind = true;
  unbind.On = "app.exportPNG";
  views::KeysAction reset;
  reset.Reset = "tool.swapColours";
  views::KeysAction all;
  all.ResetAll = true;
  views::KeysAction nobody;
  nobody.Bind = true;
  const Case cases[] = {
      {"bind", bind, ".keys.bindings[\"tool.swapColours\"]", "\"F7\"\n", ""},
      {"take", take, "[.keys.bindings[\"tool.swapColours\"], .keys.bindings[\"tool.brush\"]]", "[\"B\",\"\"]\n", ""},
      {"unbind", unbind, ".keys.bindings[\"app.exportPNG\"]", "\"\"\n", ""},
      // The shipped chord is stored, then tidied away as the default.
      {"reset one", reset, ".keys.bindings[\"tool.swapColours\"]", "null\n", ""},
      {"nobody", nobody, ".keys.bindings[\"tool.swapColours\"]", "null\n", ""},
      {"reset all", all, ".keys.bindings | length", "0\n", "every shortcut is back to what it ships with"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    a->frame();
    const std::string status = a->Status();
    a->applyKeys(c.act);
    EXPECT_EQ(jq(c.filter), c.want);
    EXPECT_EQ(a->Status(), c.status.empty() ? status : c.status);
  }
  // The map the frame uses is replaced only at the start of the next one.
  a->applyKeys(bind);
  EXPECT_EQ(chordOf("tool.swapColours"), "X");
  a->frame();
  EXPECT_EQ(chordOf("tool.swapColours"), "F7");
  EXPECT_EQ(ui::Keymap()->Binding("tool.swapColours")->Chord, keys::MustParse("F7"));
}

TEST_F(KeysShell, WhileCapturingCtrlSIsCapturedAndDoesNotSave) {
  start(true);
  views::KeysState* st = pane();
  ASSERT_TRUE(st);
  st->StartCapture("app.exportPNG");
  a->frame();
  ASSERT_TRUE(a->anyKeysCapturing());
  const std::string before = a->Status();
  Chord(*a, {rl::KEY_LEFT_CONTROL, rl::KEY_S});
  // Ctrl+S is the save's: the capture offers to take it, and nothing saved.
  EXPECT_EQ(st->mode, views::KeysState::Offer);
  EXPECT_EQ(st->victims, std::vector<keys::Action>{"app.save"});
  EXPECT_EQ(a->Status(), before);
  // A free chord binds, for the run only; the new map acts from the frame
  // after the one that took the chord.
  Chord(*a, {rl::KEY_F7});
  EXPECT_FALSE(a->anyKeysCapturing());
  a->frame();
  EXPECT_EQ(chordOf("app.exportPNG"), "F7");
}

TEST_F(KeysShell, TheCanvasHelpCardShowsARebindingInTheNextFrame) {
  start(true);
  const auto shows = [](std::string_view text) {
    const views::HelpContent c = kindRowOf(kKindCanvas)->help();
    for (const views::HelpKey& k : c.Keys)
      if (keys::SegsText(k.Keys) == text) return true;
    return false;
  };
  EXPECT_TRUE(shows("M"));
  views::KeysAction bind;
  bind.Bind = true;
  bind.On = "tool.mirrorCycle";
  bind.Chord = keys::MustParse("F9");
  a->applyKeys(bind);
  a->frame();
  EXPECT_TRUE(shows("F9"));
  EXPECT_FALSE(shows("M"));
}

TEST_F(KeysShell, BadStoredBindingsFallBackToTheDefaults) {
  start(true, R"(, "keys": {"bindings": {"no.such.action": "F2", "app.save": "Ctrl+Nope", "tool.brush": "F6"},
                  "mouse": {"mouse.orbit3d": "garbage+++"}})");
  EXPECT_EQ(chordOf("app.save"), "Ctrl+S");
  EXPECT_EQ(chordOf("tool.brush"), "F6");
  const views::KeysModel& m = a->keysModel();
  EXPECT_EQ(rowOf(m, "no.such.action"), nullptr);
  EXPECT_TRUE(rowOf(m, "tool.brush")->Changed);
}

}  // namespace
}  // namespace app
