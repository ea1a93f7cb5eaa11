// The frame dump of the whole shell, headless: every text the default
// layout and each pane kind draw is in the dump with its box, also in a
// frame whose panes the redraw memo leaves alone, and the line names the
// open dialog, the focused pane and the status line.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/framedump.h"
#include "app/kinds.h"
#include "app/test_app.h"
#include "doc/document.h"
#include "movie/test_fakes.h"
#include "ui/framedump.h"
#include "views/bones/bones.h"

namespace app {
namespace {

using nlohmann::json;

class Dumped : public WithApp {
 protected:
  void SetUp() override {
    WithApp::SetUp();
    file = dir.Join("dump.jsonl");
    dump = std::make_unique<ui::FrameDump>(file);
    ui::SetDumping(dump.get());
  }
  void TearDown() override {
    ui::SetDumping(nullptr);
    dump.reset();
    WithApp::TearDown();
  }
  // The Recorder pane asks what the machine's ffmpeg can do in the
  // background; with none, no probe outlives the test.
  movie::testing::UseEncoder noEncoder{""};
  std::string file;
  std::unique_ptr<ui::FrameDump> dump;
  // The line of the frame just run, whether presented or not.
  void dumpNow() {
    const std::vector<ui::Node*> leaves = a->Spaces().Panes().Leaves();
    writeFrameDump(*a, *dump, {0, true, leaves});
  }
  json last() {
    std::ifstream in(file);
    std::string line, prev;
    while (std::getline(in, line)) prev = line;
    return prev.empty() ? json() : json::parse(prev);
  }
  // The texts a frame drew where they can be seen: each Text call's box,
  // cut by the scissor in force (drawn at twice the size inside the UI
  // layer's texture), with the text.
  struct Drawn {
    std::string text;
    rl::Rectangle box;
  };
  static std::vector<Drawn> visibleTexts() {
    std::vector<Drawn> out;
    float scale = 1;
    std::vector<rl::Rectangle> scissors;
    for (const rl::Call& c : rl::RecordedCalls()) {
      switch (c.kind) {
        case rl::CallKind::BeginTextureMode:
          scale = 2;
          break;
        case rl::CallKind::EndTextureMode:
          scale = 1;
          break;
        case rl::CallKind::BeginScissor:
          scissors.push_back({c.rec.x / scale, c.rec.y / scale, c.rec.width / scale, c.rec.height / scale});
          break;
        case rl::CallKind::EndScissor:
          scissors.clear();
          break;
        case rl::CallKind::Text: {
          if (c.text.empty() || c.rotation != 0) break;
          rl::Rectangle box = c.rec;
          if (!scissors.empty()) box = ui::Intersect(box, scissors.back());
          if (box.width <= 0 || box.height <= 0) break;
          if (box.x >= float(rl::GetScreenWidth()) || box.y >= float(rl::GetScreenHeight())) break;
          out.push_back({c.text, box});
          break;
        }
        default:
          break;
      }
    }
    return out;
  }
  // Every visible text is an item of the line (a text of its own, or part
  // of a control's text) whose box overlaps where it was drawn.
  static void expectListed(const std::vector<Drawn>& drawn, const json& line, const std::string& where) {
    ASSERT_TRUE(line.is_object()) << where;
    for (const Drawn& d : drawn) {
      bool found = false;
      for (const json& it : line["items"]) {
        const std::string text = it["text"];
        if (text.find(d.text) == std::string::npos) continue;
        const auto& r = it["rect"];
        const rl::Rectangle box{r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
        const rl::Rectangle both = ui::Intersect(box, d.box);
        if (both.width > 0 && both.height > 0) {
          found = true;
          break;
        }
      }
      EXPECT_TRUE(found) << where << ": \"" << d.text << "\" drawn at " << d.box.x << "," << d.box.y << " "
                         << d.box.width << "x" << d.box.height << " is not in the dump";
    }
  }
  // A frame with every pane redrawn, the texts it drew and its line; then,
  // once the panes settled, a frame that redraws none, and its line, which
  // must list the same.
  void checkLayout(const std::string& where) {
    for (int i = 0; i < 3; ++i) {
      a->agePaneMemos(true);
      a->frame();
    }
    a->agePaneMemos(true);
    rl::ClearRecordedCalls();
    a->frame();
    const std::vector<Drawn> drawn = visibleTexts();
    EXPECT_GE(drawn.size(), 3u) << where << ": the panes draw their titles at least";
    dumpNow();
    const json full = last();
    expectListed(drawn, full, where);
    // The next frame draws each pane once more to settle (its picture is
    // compared, not shown again); the one after leaves them to their memos.
    a->frame();
    rl::ClearRecordedCalls();
    a->frame();
    dumpNow();
    const json idle = last();
    bool anyKept = false;
    for (const json& p : idle["panes"]) anyKept |= !p["redrawn"].get<bool>();
    EXPECT_TRUE(anyKept) << where << ": some pane should be left to its memo";
    expectListed(drawn, idle, where + " (panes not redrawn)");
    EXPECT_EQ(idle["items"].size(), full["items"].size()) << where;
  }
};

TEST_F(Dumped, EveryTextOfTheDefaultLayoutAndOfEachPaneKindIsListedWhereItIsDrawn) {
  checkLayout("the default layout");
  const json line = last();
  ASSERT_EQ(line["panes"].size(), a->Spaces().Panes().Leaves().size());
  EXPECT_EQ(line["size"], json::array({1280, 800}));
  for (Kind k = 0; k < kKinds; ++k) {
    if (!knownKind(k)) continue;
    ui::Node& n = *a->Spaces().Panes().Leaves()[0];
    a->setKind(n, k);
    checkLayout(std::string(kindSlug(k)));
    const json l = last();
    EXPECT_EQ(l["panes"][0]["kind"], kindSlug(k));
    EXPECT_EQ(l["panes"][0]["id"], n.ID());
  }
}

TEST_F(Dumped, TheLineNamesTheDialogTheFocusAndTheStatus) {
  a->frame();
  dumpNow();
  json l = last();
  EXPECT_EQ(l["modal"], "");
  EXPECT_EQ(l["pointer"], "");
  const ui::Node* focused = a->Spaces().Panes().Focused;
  EXPECT_EQ(l["focus"], focused ? focused->ID() : 0);
  a->requestQuit();
  a->frame();
  dumpNow();
  l = last();
  EXPECT_EQ(l["modal"], "quit");
  EXPECT_NE(l["pointer"], "");
  // The dialog's buttons are there to be clicked.
  int buttons = 0;
  for (const json& it : l["items"])
    if (it["kind"] == "button" && it["pane"] == 0 && !it["text"].get<std::string>().empty()) ++buttons;
  EXPECT_GE(buttons, 2);
  // The status line, whole in the header and as drawn in its item.
  EXPECT_EQ(l["status"], a->Status());
  std::string shown;
  for (const json& it : l["items"])
    if (it["id"] == "status.message") shown = it["text"];
  EXPECT_EQ(shown, a->Status());
}

// A script waits on the line's revision for any change the unsaved mark
// counts: it rises with a bone deleted by the bones pane's Delete key (a
// rig edit), its undo (which brings back what was saved: the mark goes), a
// stroke and a layer chosen (saved without an undo step), and stays while
// nothing changes.
TEST_F(Dumped, TheRevisionRisesWithEveryChangeTheUnsavedMarkCounts) {
  ui::Node& n = *a->Spaces().Panes().Leaves()[0];
  a->setKind(n, kKindBones);
  a->Spaces().Panes().Focused = &n;
  doc::Rig rig;
  const int hip = rig.AddBone(0, "hip", {10, 10, 0, 0}, 4);
  const int elbow = rig.AddBone(hip, "elbow", {4, 0, 0, 0}, 4);
  a->Doc().Rig = std::make_unique<doc::Rig>(rig);
  a->Doc().AddLayer("second", 1);
  a->Doc().MarkSaved();
  a->frame();
  auto* bones = dynamic_cast<views::Bones*>(a->PaneStates().Find(n.ID(), kKindBones));
  ASSERT_NE(bones, nullptr);
  const auto rev = [&] {
    a->frame();
    dumpNow();
    return last()["rev"].get<uint64_t>();
  };
  uint64_t was = rev();
  EXPECT_EQ(rev(), was) << "nothing changed";
  EXPECT_EQ(last()["status"].get<std::string>().rfind("* ", 0), std::string::npos) << "saved";
  struct Case {
    const char* name;
    bool unsaved;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"a bone deleted with the Delete key", true,
       [&] {
         bones->bones.Set(elbow);
         frameAt({5, 5}, false, rl::KEY_DELETE);
         ASSERT_EQ(a->Doc().Rig->Bone(elbow), nullptr);
       }},
      {"its undo (Ctrl+Z)", false,
       [&] {
         Chord(*a, {rl::KEY_LEFT_CONTROL, rl::KEY_Z});
         ASSERT_NE(a->Doc().Rig->Bone(elbow), nullptr);
       }},
      {"a stroke", true,
       [&] {
         a->Doc().BeginStroke();
         a->Doc().Paint(3, 3, {9, 9, 9, 255});
         a->Doc().Commit();
       }},
      {"another layer chosen", true, [&] { ASSERT_TRUE(a->Doc().ChooseActive(a->Doc().Active == 0 ? 1 : 0)); }},
  };
  for (const Case& c : cases) {
    c.change();
    const uint64_t now = rev();
    EXPECT_GT(now, was) << c.name;
    EXPECT_EQ(last()["status"].get<std::string>().rfind("* ", 0) == 0, c.unsaved)
        << c.name << (c.unsaved ? ": shown unsaved" : ": shown saved");
    was = now;
  }
}

}  // namespace
}  // namespace app
