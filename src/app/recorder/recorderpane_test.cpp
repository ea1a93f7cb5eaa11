// The Recorder pane on the shell's side, in a configuration folder of its
// own read back with jq: the model read from each stored key, what the
// pane's answers store (and only when something changed, once per
// gesture), the order in which requests win, the seven menus and their
// setters, the background wheel opened, moved and cancelled, and the
// encoder note.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/recorder/recorderpane.h"
#include "app/test_config.h"
#include "base/file.h"
#include "movie/encoder.h"
#include "movie/test_fakes.h"
#include "rl/headless.h"
#include "theme/theme.h"
#include "views/anim/anim.h"
#include "views/recorder/record.h"

namespace app {
namespace {

namespace fs = std::filesystem;

class RecorderShell : public ConfigShell {
 protected:
  // The machine's encoder is not probed: a probe would run on after the
  // test and, landing in the middle of it, change what the pane shows.
  movie::testing::UseEncoder encoder{"/usr/bin/ffmpeg"};
  void start(bool scripted, std::string_view members = "") {
    ConfigShell::start(scripted, members, R"({"kind": 19})");
  }
  // The pane's untouched answer: the model's values, nothing asked.
  views::RecorderAction untouched() { return views::recorderActionFor(a->recorderModel()); }
  bool written() const { return fs::exists(cfgFile()); }
  // A text the pane drew in the last frame.
  std::optional<rl::Call> drawn(std::string_view s) const {
    for (const rl::Call& c : rl::RecordedCalls())
      if (c.kind == rl::CallKind::Text && c.text == s) return c;
    return std::nullopt;
  }
  // A frame with the pointer at p and the left button as given.
  void frameWith(rl::Vector2 p, int button) {
    rl::InjectMouseMove(p);
    if (button >= 0) rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, button);
    a->frame();
  }
};

TEST_F(RecorderShell, TheModelReadsEachKeyByItsRules) {
  if (!testsupport::HaveTool("jq")) GTEST_SKIP() << "jq is not installed";
  start(true,
        R"(, "recordSource": "sideways", "recordSize": -3, "recordShape": "round", "recordMotion": "drift",)"
        R"( "recordQuality": "best", "recordLoops": 30, "recordCanvasMaxMins": 99, "recordWindowSize": 777,)"
        R"( "recordMp4": true, "recordKeysInFooter": true, "recordBackground": "no colour")");
  const views::RecorderModel m = a->recorderModel();
  EXPECT_EQ(int(m.Source), 0) << "an unknown source reads as the model";
  EXPECT_EQ(m.Size, 512);
  EXPECT_EQ(int(m.Shape), 0);
  EXPECT_EQ(int(m.Motion), 2);
  EXPECT_EQ(m.Quality.step, 2);
  EXPECT_EQ(m.Loops, 30) << "not capped here";
  EXPECT_LE(m.LoopsFitted, 16);
  EXPECT_EQ(m.Canvas.Mins, 10);
  EXPECT_EQ(m.WindowSize, 777);
  EXPECT_TRUE(m.MP4);
  EXPECT_TRUE(m.GIF) << "absent reads as on";
  EXPECT_TRUE(m.Fit);
  EXPECT_TRUE(m.FooterKeys);
  EXPECT_EQ(m.Background, "no colour") << "kept as stored: it matches no swatch";
  const rl::Color bg = views::ParseRecordBackground(m.Background);
  EXPECT_EQ((std::array{bg.r, bg.g, bg.b}), (std::array{theme::Bg.r, theme::Bg.g, theme::Bg.b}));
  EXPECT_FALSE(m.Busy.has_value());
  EXPECT_EQ(m.WhyNoPause, "this recording is a fixed number of frames, so there is nothing to pause");
  EXPECT_EQ(m.WhyNoLoops, "only an animation loops — everything else is filmed for as long as you ask");
  EXPECT_TRUE(m.WhyNoSecs.empty());
  a->Config().RecordBackground.clear();
  EXPECT_EQ(a->recorderModel().Background, "view") << "none stored";
  // Reading writes nothing back.
  EXPECT_EQ(jq(".recordSize"), "-3\n");
}

TEST_F(RecorderShell, AChangeStoresEveryValueOnceAndOnlyARealOne) {
  if (!testsupport::HaveTool("jq")) GTEST_SKIP() << "jq is not installed";
  start(false, R"(, "recordSecs": 7)");
  fs::remove(cfgFile());
  views::RecorderAction act = untouched();
  a->applyRecorder(act);
  EXPECT_FALSE(written()) << "nothing moved";
  act.FPS = 12;
  act.Changed = true;
  a->applyRecorder(act);
  ASSERT_TRUE(written());
  // The first change stores the effective, clamped plan values (a switch
  // that is off is left out of the file).
  EXPECT_EQ(jq("[.recordSecs, .recordFps, .recordTurns, .recordLoops, .recordGif, .recordMp4, .recordFrames]"),
            "[7,12,1,1,true,null,null]\n");
  EXPECT_EQ(jq("[.recordFit, .recordCanvasMaxMins, .recordWindowFps, .recordWindowMaxMins, .recordWindowCursor,"
               " .recordWindowClicks, .recordKeysInFooter]"),
            "[true,10,30,10,true,true,null]\n");
  // The same values again, or a slider dragged back to where it was:
  // nothing written.
  fs::remove(cfgFile());
  a->applyRecorder(act);
  EXPECT_FALSE(written());
}

// The model says when one play of the animation outlasts the 20 seconds a
// recording can run: 2 bars of 4/4 at 120 bpm fit; 16 bars at 40 bpm do not.
TEST_F(RecorderShell, TheModelSaysWhenTheAnimationIsCut) {
  start(true);
  EXPECT_FALSE(a->recorderModel().PhraseCut) << "no animation";
  doc::Anim& anim = views::ensureAnim(a->Doc());
  doc::Phrase walk;
  walk.Name = "walk";
  walk.Bars = 2;
  anim.Phrases.push_back(walk);
  anim.Active = 0;
  EXPECT_FALSE(a->recorderModel().PhraseCut);
  anim.Timing = doc::Timing{40, 4};
  anim.Phrases[0].Bars = 16;
  EXPECT_TRUE(a->recorderModel().PhraseCut) << "64 beats at 40 a minute: 96 seconds";
  EXPECT_EQ(a->recorderModel().LoopsFitted, 1);
}

// The animation's length is not a setting: with the phrase source chosen, a
// switch leaves the user's own seconds alone.
TEST_F(RecorderShell, ThePhraseSourceNeverStoresItsLengthAsTheSeconds) {
  if (!testsupport::HaveTool("jq")) GTEST_SKIP() << "jq is not installed";
  start(false, R"(, "recordSource": "phrase", "recordSecs": 3)");
  views::RecorderAction act = untouched();
  act.Secs = 12;  // what the plan says for the animation
  act.Frames = true;
  act.Changed = true;
  a->applyRecorder(act);
  EXPECT_EQ(jq("[.recordSecs, .recordFrames]"), "[3,true]\n");
  a->setRecordSource(0);
  act = untouched();
  act.Secs = 9;
  act.Changed = true;
  a->applyRecorder(act);
  EXPECT_EQ(jq(".recordSecs"), "9\n") << "the model's seconds are the user's";
}

TEST_F(RecorderShell, TheFirstRequestWins) {
  constexpr std::string_view kNoProject = "save the project first — its exports live in its folder";
  struct Case {
    const char* name;
    std::vector<bool views::RecorderAction::*> flags;
    const char* menu;  // the menu that opens, "" for none
    bool wheel = false;
    bool started = false;  // Record was tried: its refusal is the status
  } cases[] = {
      {"start over a menu", {&views::RecorderAction::Start, &views::RecorderAction::PickSource}, "", false, true},
      {"start over cancel", {&views::RecorderAction::Start, &views::RecorderAction::Cancel}, "", false, true},
      {"cancel over a menu", {&views::RecorderAction::Cancel, &views::RecorderAction::PickSource}, ""},
      {"pause over a menu", {&views::RecorderAction::Pause, &views::RecorderAction::PickSize}, ""},
      {"source", {&views::RecorderAction::PickSource, &views::RecorderAction::PickSize}, "recordsourcemenu"},
      {"size", {&views::RecorderAction::PickSize, &views::RecorderAction::PickShape}, "recordsizemenu"},
      {"shape", {&views::RecorderAction::PickShape, &views::RecorderAction::PickQuality}, "recordshapemenu"},
      {"quality", {&views::RecorderAction::PickQuality, &views::RecorderAction::PickWindowSize}, "recordqualitymenu"},
      {"window size",
       {&views::RecorderAction::PickWindowSize, &views::RecorderAction::PickWindowQuality},
       "recordwindowsizemenu"},
      {"window quality",
       {&views::RecorderAction::PickWindowQuality, &views::RecorderAction::PickMotion},
       "recordwindowqualitymenu"},
      {"motion", {&views::RecorderAction::PickMotion, &views::RecorderAction::PickBackground}, "recordmotionmenu"},
      {"a menu over the folder", {&views::RecorderAction::PickMotion, &views::RecorderAction::ShowFolder},
       "recordmotionmenu"},
      {"wheel over the folder", {&views::RecorderAction::PickBackground, &views::RecorderAction::ShowFolder}, "", true},
  };
  const char* menus[] = {"recordsourcemenu",  "recordsizemenu",       "recordshapemenu",        "recordqualitymenu",
                         "recordmotionmenu", "recordwindowsizemenu", "recordwindowqualitymenu"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    a.reset();
    start(true);
    views::RecorderAction act = untouched();
    for (auto f : c.flags) act.*f = true;
    act.PickAt = {100, 100, 80, 24};
    a->applyRecorder(act);
    for (const char* id : menus) EXPECT_EQ(a->recorderMenuOpen(id), std::string_view(c.menu) == id) << id;
    EXPECT_EQ(a->PickerOpen(), c.wheel);
    // Without a project both Record and Show folder say the same: only the
    // request carried out says it.
    EXPECT_EQ(a->Status() == kNoProject, c.started);
    if (c.started) {
      EXPECT_EQ(a->LastRecord(), kNoProject) << "on both lines";
    }
  }
  // Show folder alone, without a project: the exports folder's own failure.
  views::RecorderAction act = untouched();
  act.ShowFolder = true;
  a->applyRecorder(act);
  EXPECT_EQ(a->Status(), kNoProject);
}

TEST_F(RecorderShell, MenusAndTheirSetters) {
  if (!testsupport::HaveTool("jq")) GTEST_SKIP() << "jq is not installed";
  start(false);
  struct Case {
    const char* id;
    void (App::*open)(rl::Rectangle);
    void (App::*set)(int);
    const char* key;
    std::vector<std::string> stored;  // jq's answer for each index
  } cases[] = {
      {"recordsourcemenu", &App::openRecordSourceMenu, &App::setRecordSource, ".recordSource",
       {"\"model\"", "\"vector\"", "\"canvas\"", "\"window\"", "\"phrase\""}},
      {"recordsizemenu", &App::openRecordSizeMenu, &App::setRecordSize, ".recordSize", {"256", "512", "720", "1080"}},
      {"recordshapemenu", &App::openRecordShapeMenu, &App::setRecordShape, ".recordShape",
       {"\"view\"", "\"square\"", "\"wide\"", "\"tall\""}},
      {"recordmotionmenu", &App::openRecordMotionMenu, &App::setRecordMotion, ".recordMotion",
       {"\"turntable\"", "\"still\"", "\"drift\""}},
      {"recordqualitymenu", &App::openRecordQualityMenu, &App::setRecordQuality, ".recordQuality",
       {"\"smaller\"", "\"balanced\"", "\"best\""}},
      {"recordwindowsizemenu", &App::openRecordWindowSizeMenu, &App::setRecordWindowSize, ".recordWindowSize",
       {"0", "720", "1080", "1440"}},
      {"recordwindowqualitymenu", &App::openRecordWindowQualityMenu, &App::setRecordWindowQuality,
       ".recordWindowQuality", {"\"smaller\"", "\"balanced\"", "\"best\""}},
  };
  const rl::Rectangle at{200, 150, 120, 24};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    (a.get()->*c.open)(at);
    ui::Menu* m = a->recorderMenu(c.id);
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->popup().IsOpen());
    EXPECT_EQ(m->Items().size(), c.stored.size());
    const rl::Vector2 corner = a->menuCorner(at, m->Items());
    EXPECT_EQ(corner.x, at.x) << "hangs under the button";
    m->popup().Close();
    // Out of the list: nothing stored, nothing written.
    const std::string before = jq(c.key);
    fs::remove(cfgFile());
    (a.get()->*c.set)(-1);
    (a.get()->*c.set)(int(c.stored.size()));
    EXPECT_FALSE(written());
    for (size_t i = 0; i < c.stored.size(); ++i) {
      (a.get()->*c.set)(int(i));
      if (i == 0 && !written()) continue;  // the first entry may be what was stored
      EXPECT_EQ(jq(c.key), c.stored[i] + "\n") << i;
    }
    // The same pick again writes nothing.
    fs::remove(cfgFile());
    (a.get()->*c.set)(int(c.stored.size()) - 1);
    EXPECT_FALSE(written());
    (a.get()->*c.set)(0);
    (void)before;
  }
}

// A menu picked after its pane closed still stores its pick: the value
// belongs to the configuration.
TEST_F(RecorderShell, APickOutlivesThePane) {
  if (!testsupport::HaveTool("jq")) GTEST_SKIP() << "jq is not installed";
  start(false);
  a->openRecordSizeMenu({100, 100, 80, 24});
  a->setActiveTree(a->Spaces().NewTree(kKindView3D));
  a->frame();
  a->setRecordSize(0);
  EXPECT_EQ(jq(".recordSize"), "256\n");
}

TEST_F(RecorderShell, TheWheelOpensOnTheStoredBackground) {
  start(true);
  struct Case {
    const char* stored;
    rl::Color opens;
  } cases[] = {
      {"", theme::Bg},
      {"view", theme::Bg},
      {"none", {0, 0, 0, 0}},
      {"check", theme::CheckerTones().first},
      {"#336699", {0x33, 0x66, 0x99, 255}},
      {"not a colour", theme::Bg},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    a->Config().RecordBackground = c.stored;
    a->openRecordBackgroundWheel({300, 200, 40, 24});
    ASSERT_TRUE(a->PickerOpen());
    EXPECT_EQ(a->Picker().Target(), views::ColorTarget::Record);
    const rl::Color got = views::ParseRecordBackground(a->recordBackgroundKey());
    EXPECT_EQ((std::array{got.r, got.g, got.b, got.a}), (std::array{c.opens.r, c.opens.g, c.opens.b, c.opens.a}));
    // The picker's first frame reports that colour, and stores nothing.
    a->frame();
    EXPECT_EQ(a->Config().RecordBackground, c.stored);
  }
}

// Opening and cancelling the wheel changes nothing; a colour moved through
// applies in memory and is written once, when the wheel closes.
TEST_F(RecorderShell, TheWheelLiveAndCancelled) {
  if (!testsupport::HaveTool("jq")) GTEST_SKIP() << "jq is not installed";
  for (const char* key : {"view", "check", "none"}) {
    SCOPED_TRACE(key);
    start(false, std::string(R"(, "recordBackground": ")") + key + "\"");
    fs::remove(cfgFile());
    a->openRecordBackgroundWheel({300, 200, 40, 24});
    for (int i = 0; i < 3; ++i) a->frame();  // the picker reports its opening colour
    EXPECT_EQ(a->Config().RecordBackground, key);
    EXPECT_FALSE(written());
    Chord(*a, {rl::KEY_ESCAPE});
    EXPECT_FALSE(a->PickerOpen());
    EXPECT_EQ(a->Config().RecordBackground, key);
    EXPECT_FALSE(written()) << "cancelled without a change";
    a.reset();
  }
  // Three colours passed through (as the picker reports them while open),
  // then cancelled: the opening key is back.
  start(false, R"(, "recordBackground": "check")");
  fs::remove(cfgFile());
  a->openRecordBackgroundWheel({300, 200, 40, 24});
  a->frame();
  for (rl::Color c : {rl::Color{255, 0, 0, 255}, rl::Color{0, 255, 0, 255}, rl::Color{0, 0, 255, 255}}) {
    a->colorIntoRecord(views::ColorTarget::Record, c);
    a->flushRecorderWrite();
    EXPECT_EQ(a->Config().RecordBackground, views::RecordBackgroundKey(c)) << "applies at once";
    EXPECT_FALSE(written()) << "not before the wheel closes";
  }
  a->colorIntoRecord(views::ColorTarget::Record, views::ParseRecordBackground("check"));
  a->colorCancelledInRecord(views::ColorTarget::Record, views::ParseRecordBackground("check"));
  EXPECT_EQ(a->Config().RecordBackground, "check");
  EXPECT_FALSE(written()) << "the file still holds the opening key";
  // Kept: the colour is written once, when the wheel closes.
  a->colorIntoRecord(views::ColorTarget::Record, {0x12, 0x34, 0x56, 255});
  a->flushRecorderWrite();
  EXPECT_FALSE(written());
  a->colorKeptInRecord(views::ColorTarget::Record, {0x12, 0x34, 0x56, 255});
  EXPECT_EQ(jq(".recordBackground"), "\"#123456\"\n");
}

TEST_F(RecorderShell, ASwatchIsStoredOnlyWhenItDiffers) {
  if (!testsupport::HaveTool("jq")) GTEST_SKIP() << "jq is not installed";
  start(false);
  fs::remove(cfgFile());
  views::RecorderAction act = untouched();
  act.SetBackground = true;
  act.Background = "view";
  a->applyRecorder(act);
  EXPECT_FALSE(written()) << "the view's own is what none stored means";
  act.Background = "#000000";
  a->applyRecorder(act);
  EXPECT_EQ(jq(".recordBackground"), "\"#000000\"\n");
}

// A slider dragged over 20 frames applies each frame and writes once, when
// it is let go.
TEST_F(RecorderShell, ADragWritesOnceAtTheRelease) {
  if (!testsupport::HaveTool("jq")) GTEST_SKIP() << "jq is not installed";
  start(false);
  fs::remove(cfgFile());
  a->forgetPaneMemos();
  frameWith({5, 5}, -1);
  const auto label = drawn("Seconds");
  ASSERT_TRUE(label);
  const float y = label->rec.y + 6;
  float x = 700;
  frameWith({x, y}, -1);
  frameWith({x, y}, 1);
  float last = a->Config().RecordSecs;
  for (int i = 0; i < 20; ++i) {
    x += 6;
    frameWith({x, y}, -1);
    EXPECT_FALSE(written()) << "frame " << i;
    last = a->Config().RecordSecs;
  }
  EXPECT_GT(last, 4) << "applied while held";
  frameWith({x, y}, 0);
  for (int i = 0; i < 3 && !written(); ++i) frameWith({x, y}, -1);
  ASSERT_TRUE(written());
  EXPECT_EQ(std::stof(jq(".recordSecs")), a->Config().RecordSecs) << "what the drag left";
  fs::remove(cfgFile());
  for (int i = 0; i < 3; ++i) frameWith({x, y}, -1);
  EXPECT_FALSE(written()) << "once";
}

TEST_F(RecorderShell, AScriptedRunWritesNothing) {
  start(true);
  const std::string before = base::ReadFileText(cfgFile()).value_or("");
  views::RecorderAction act = untouched();
  act.FPS = 12;
  act.Changed = true;
  act.SetBackground = true;
  act.Background = "none";
  a->applyRecorder(act);
  a->setRecordSource(2);
  a->setRecordSize(0);
  EXPECT_EQ(a->Config().RecordFPS, 12) << "for this run";
  EXPECT_EQ(base::ReadFileText(cfgFile()).value_or(""), before);
}

TEST(RecordEncoderNote, FromTheProbesAnswer) {
  struct Case {
    const char* name;
    std::optional<movie::Capability> cap;
    std::string_view note;
  } cases[] = {
      {"failed", movie::Capability{"/usr/bin/ffmpeg", "", "", "no H.264 encoder works"}, ""},
      {"graphics card", movie::Capability{"/usr/bin/ffmpeg", "h264_nvenc", "libx264", ""},
       "encoded by the graphics card, which costs the app almost nothing"},
      {"processor", movie::Capability{"/usr/bin/ffmpeg", "libx264", "libx264", ""},
       "encoded by the processor — this one shares a core with the app"},
  };
  i18n::Set("en");
  // Before the probe has answered: no note, and asking starts nothing.
  movie::overrideEncoder(std::nullopt);
  if (!movie::Known().second) {
    EXPECT_EQ(recordEncoderNote(), "");
  }
  for (const Case& c : cases) {
    movie::overrideEncoder(c.cap);
    EXPECT_EQ(recordEncoderNote(), c.note) << c.name;
  }
  movie::overrideEncoder(std::nullopt);
}

}  // namespace
}  // namespace app
