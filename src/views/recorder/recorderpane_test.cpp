// The Recorder pane, headless with scripted input: which cards each source
// shows and in what order, what every control carries and answers, what a
// disabled control shows and ignores, the OUTPUT head in each state, the
// record row while idle and busy, and where menus and the wheel open.
#include "views/recorder/recorderpane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "i18n/i18n.h"
#include "panedriver.h"
#include "theme/theme.h"
#include "ui/buttons.h"
#include "ui/controls.h"

namespace views {
namespace {

// Every frame draws the pane into this 460 by 2400 rectangle, and the tests find each control by
// where its text was drawn inside it.
constexpr rl::Rectangle kPane{0, 0, 460, 2400};

// Compares channel by channel, alpha included; the tests use it to tell a control's state from the
// colour of its text or stroke.
bool sameColor(rl::Color a, rl::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Drives the Recorder through the pane driver: each Run draws one frame from m, and the tests edit
// m between runs.
class RecorderPane : public testsupport::PaneDriver<RecorderAction> {
 protected:
  // Each test starts from a camera recording (source 0) in English with ffmpeg present;
  // PlanRecording(4, 30, 1) gives the 4 x 30 = 120 frames that the turn card's head reads back.
  void SetUp() override {
    PaneDriver::SetUp();
    i18n::Set("en");
    m.Plan = PlanRecording(4, 30, 1);
    m.Source = RecordSource(0);
    m.Background = "view";
    m.Size = 512;
    m.W = 512;
    m.H = 384;
    m.Loops = 1;
    m.LoopsFitted = 1;
    // Non-empty, so Loops is inert for the camera sources; the phrase-source tests clear it.
    m.WhyNoLoops = "only an animation loops — everything else is filmed for as long as you ask";
    m.HaveFFmpeg = true;
    // 30 frames a second for at most 10 minutes: 30 x 10 x 60 = 18000, the canvas card's "up to
    // 18000 frames".
    m.Canvas = PlanCanvasRecording(30, 10);
    // A 1280 x 800 window at 30 a second, size 0 so the film keeps the window's own size, stopped
    // after 10 minutes, with the pointer and clicks drawn.
    m.Window = PlanWindowRecording(1280, 800, 30, 0, 10, movie::Quality{}, true, true);
    // A non-empty reason disables Pause, so the busy tests start with Pause inert, as they would
    // for a fixed-length take.
    m.WhyNoPause = "this recording is a fixed number of frames, so there is nothing to pause";
  }
  void TearDown() override {
    // Resets the language, since the Pause width test switches through several.
    i18n::Set("en");
    PaneDriver::TearDown();
  }
  // The pane takes the model by value, so edits made to m between runs are what the next frame
  // draws.
  RecorderAction DrawPane() override { return p.Draw(ctx, "rec", kPane, m); }
  // Drawn in the colour of an inert control's words.
  bool Inert(std::string_view s) const {
    const auto c = Text(s);
    EXPECT_TRUE(c) << "no " << s;
    // Either of the two colours counts as inert; a missing caption fails the expectation and
    // returns false.
    return c && (sameColor(c->color, theme::TextNote()) || sameColor(c->color, ui::labelColour(theme::State::Inert)));
  }
  // A point on the track of the slider captioned s (toward its right end
  // when far).
  rl::Vector2 Track(std::string_view s, bool far = false) const {
    const auto c = Text(s);
    EXPECT_TRUE(c) << "no " << s;
    // The point is 200 pixels right of the caption's left edge, or 330 when far, and 6 down; (-1,
    // -1) when the caption was not drawn.
    return c ? rl::Vector2{c->rec.x + (far ? 330.0f : 200.0f), c->rec.y + 6} : rl::Vector2{-1, -1};
  }
  std::string SliderTip(std::string_view s) {
    // An idle frame first, so changes made to m since the last run are on screen before the tip is
    // read.
    Run(At(0, 0));
    return TipAt(Track(s));
  }
  // The titles of the cards, top to bottom.
  std::vector<std::string> Titles() {
    Run(At(0, 0));
    static const char* all[] = {"SOURCE", "THE WINDOW", "THE TURN", "THE LOOP", "THE CANVAS",
                                "THE FRAME", "BACKGROUND", "OUTPUT"};
    std::vector<std::pair<float, std::string>> at;
    // Only titles that were actually drawn are kept, sorted by y, so the result is the card order
    // from top to bottom.
    for (const char* t : all)
      if (auto c = Text(t)) at.emplace_back(c->rec.y, t);
    std::sort(at.begin(), at.end());
    std::vector<std::string> out;
    for (auto& [y, t] : at) out.push_back(t);
    return out;
  }
  // Strokes in the foreground colour: the chosen swatch's ring.
  std::vector<rl::Rectangle> ChosenRings() const {
    std::vector<rl::Rectangle> out;
    // Only stroked rectangles in the foreground colour count; filled shapes are skipped.
    for (const rl::Call& c : calls)
      if ((c.kind == rl::CallKind::RectangleRoundedLines || c.kind == rl::CallKind::RectangleLines) &&
          sameColor(c.color, theme::Fg))
        out.push_back(c.rec);
    return out;
  }

  Recorder p;
  RecorderModel m;
};

TEST_F(RecorderPane, CardsBySource) {
  struct Case {
    int source;
    std::vector<std::string> titles;
  } cases[] = {
      {0, {"SOURCE", "THE TURN", "THE FRAME", "BACKGROUND", "OUTPUT"}},
      {1, {"SOURCE", "THE TURN", "THE FRAME", "BACKGROUND", "OUTPUT"}},
      {2, {"SOURCE", "THE CANVAS", "THE FRAME", "BACKGROUND", "OUTPUT"}},
      {3, {"SOURCE", "THE WINDOW", "OUTPUT"}},
      {4, {"SOURCE", "THE LOOP", "THE FRAME", "BACKGROUND", "OUTPUT"}},
  };
  // Each source draws SOURCE first and OUTPUT last: sources 0 and 1 film the turn, 2 the canvas, 3
  // the window with no frame or background card, and 4 the phrase as THE LOOP.
  for (const Case& c : cases) {
    m.Source = RecordSource(c.source);
    EXPECT_EQ(Titles(), c.titles) << "source " << c.source;
  }
  // The heads: the frame count, the canvas's most frames, the frame and
  // window sizes.
  m.Source = RecordSource(0);
  Run(At(0, 0));
  EXPECT_TRUE(Shows("120 frames"));
  EXPECT_TRUE(Shows("512 x 384"));
  EXPECT_TRUE(Shows("512 px"));
  EXPECT_TRUE(Shows("The 3D View"));
  EXPECT_TRUE(Shows("Keys in the footer"));
  m.Source = RecordSource(2);
  Run(At(0, 0));
  EXPECT_TRUE(Shows("up to 18000 frames"));
  EXPECT_TRUE(Shows("press Record and draw; press Stop when you are done"));
  m.Source = RecordSource(3);
  // 1281 x 801 is made even to 1282 x 802; a 720-line film is then 1282 x 720 / 802 = 1150 wide in
  // whole-number division, already even, so the head reads 1150 x 720.
  m.Window = PlanWindowRecording(1281, 801, 30, 720, 10, movie::Quality{}, true, true);
  Run(At(0, 0));
  EXPECT_TRUE(Shows("1150 x 720"));
  EXPECT_FALSE(Shows("512 x 384"));
}

TEST_F(RecorderPane, UntouchedCarriesTheModelsValues) {
  m.Plan = PlanRecording(6.5f, 24, 2.5f);
  m.Loops = 30;
  m.GIF = false;
  m.MP4 = true;
  m.Frames = true;
  m.Fit = false;
  m.FooterKeys = true;
  m.Canvas = PlanCanvasRecording(24, 7);
  m.Window = PlanWindowRecording(1280, 800, 15, 0, 3, movie::Quality{}, false, true);
  // A frame with no press changes nothing, so the action is the model's values copied over and
  // Changed stays false.
  const RecorderAction a = Run(At(0, 0));
  EXPECT_FALSE(a.Changed);
  EXPECT_EQ(a.Secs, 6.5f);
  EXPECT_EQ(a.FPS, 24);
  EXPECT_EQ(a.Turns, 2.5f);
  EXPECT_EQ(a.Loops, 30) << "a stored count above the slider's end is carried as it is";
  EXPECT_FALSE(a.GIF);
  EXPECT_TRUE(a.MP4 && a.Frames && a.FooterKeys);
  EXPECT_FALSE(a.Fit);
  EXPECT_EQ(a.CanvasMins, 7);
  EXPECT_EQ(a.WindowFPS, 15);
  EXPECT_EQ(a.WindowMins, 3);
  EXPECT_FALSE(a.WindowCursor);
  EXPECT_TRUE(a.WindowClicks);
  EXPECT_FALSE(a.Start || a.Cancel || a.Pause || a.PickSource || a.SetBackground || a.ShowFolder);
}

TEST_F(RecorderPane, SwitchesEditTheActionInPlace) {
  struct Case {
    const char* label;
    // A pointer to the bool each switch edits, so one loop checks them all; the two window
    // switches draw only for source 3.
    bool RecorderAction::*field;
    int source = 0;
  } cases[] = {
      {"Keys in the footer", &RecorderAction::FooterKeys},
      {"Animated GIF", &RecorderAction::GIF},
      {"Video", &RecorderAction::MP4},
      {"Keep the frames", &RecorderAction::Frames},
      {"Keep the model in frame", &RecorderAction::Fit},
      {"Draw the pointer", &RecorderAction::WindowCursor, 3},
      {"Mark clicks", &RecorderAction::WindowClicks, 3},
  };
  for (const Case& c : cases) {
    m.Source = RecordSource(c.source);
    // The value before the click comes from an untouched frame, so the loop needs no knowledge of
    // the model field behind each switch.
    const bool was = Run(At(0, 0)).*c.field;
    const RecorderAction a = Click(c.label);
    EXPECT_TRUE(a.Changed) << c.label;
    EXPECT_EQ(a.*c.field, !was) << c.label;
    // No switch touches FPS, so its value shows that the rest of the action survived the click.
    EXPECT_EQ(a.FPS, m.Plan.FPS) << "the others keep their values";
  }
}

// A disabled switch shows off, even when the stored value is on, and a
// click on it changes nothing.
TEST_F(RecorderPane, DisabledSwitchesAreOffAndDeaf) {
  struct Case {
    const char* label;
    bool RecorderAction::*field;
    std::string tip;
  } cases[] = {
      {"Animated GIF", &RecorderAction::GIF,
       "a GIF counts whole hundredths of a second, so it cannot go above 50 a second"},
      {"Video", &RecorderAction::MP4, "no ffmpeg on this machine"},
      {"Keep the model in frame", &RecorderAction::Fit, "the line art already fits itself to the page"},
  };
  // All three stored values are on and each switch gets a reason, HaveFFmpeg false being Video's,
  // so every switch must draw off yet still carry true.
  m.GIF = m.MP4 = m.Fit = true;
  m.WhyNoGIF = "a GIF counts whole hundredths of a second, so it cannot go above 50 a second";
  m.HaveFFmpeg = false;
  m.WhyNoFit = "the line art already fits itself to the page";
  for (const Case& c : cases) {
    Run(At(0, 0));
    EXPECT_TRUE(Inert(c.label)) << c.label;
    EXPECT_NE(Tip(c.label).find(c.tip), std::string::npos) << c.label;
    // The click lands on a switch bound to a throwaway false, so the action keeps the stored true
    // and Changed stays false.
    const RecorderAction a = Click(c.label);
    EXPECT_FALSE(a.Changed) << c.label;
    EXPECT_TRUE(a.*c.field) << c.label << ": the stored value is carried, untouched";
  }
}

// The quality button follows the model's Video, so it is enabled from the
// frame after Video was switched on.
TEST_F(RecorderPane, QualityFollowsVideoOneFrameLater) {
  m.MP4 = false;
  Run(At(0, 0));
  // With Video off the quality button is disabled, and its tip gives the reason.
  const rl::Vector2 quality = On("Balanced");
  EXPECT_NE(TipAt(quality).find("only the video reads this, and it is switched off"), std::string::npos);
  RecorderAction a = Click("Video");
  ASSERT_TRUE(a.MP4);
  // The quality row reads m.MP4, which a click does not change, so the button stays inert in the
  // very frame that turned Video on.
  EXPECT_TRUE(Inert("Balanced")) << "still disabled in the frame of the switch";
  // Stores the action's value back into the model, so the next frame's model has Video on.
  m.MP4 = a.MP4;
  Run(At(0, 0));
  EXPECT_FALSE(Inert("Balanced"));
  a = ClickAt(quality);
  EXPECT_TRUE(a.PickQuality);
  EXPECT_TRUE(rl::CheckCollisionPointRec(quality, a.PickAt));
  // Without ffmpeg, that reason is named even with Video on, and a click opens nothing.
  m.HaveFFmpeg = false;
  EXPECT_NE(TipAt(quality).find("no ffmpeg on this machine"), std::string::npos);
  EXPECT_FALSE(ClickAt(quality).PickQuality);
}

// The Mark clicks switch follows Draw the pointer of the same frame.
TEST_F(RecorderPane, MarkClicksFollowsThePointerInTheSameFrame) {
  m.Source = RecordSource(3);
  m.Window.Cursor = false;
  Run(At(0, 0));
  EXPECT_TRUE(Inert("Mark clicks"));
  EXPECT_NE(Tip("Mark clicks").find("there is no pointer drawn to mark a click on"), std::string::npos);
  // The reason for Mark clicks is worked out while its row draws, after the row above has set
  // WindowCursor in the same action, so the clicked frame already shows Mark clicks live.
  const RecorderAction a = Click("Draw the pointer");
  EXPECT_TRUE(a.WindowCursor);
  EXPECT_FALSE(Inert("Mark clicks")) << "enabled in the frame the pointer was switched on";
}

TEST_F(RecorderPane, SelectButtonsOpenTheirMenusAtThemselves) {
  struct Case {
    int source;
    const char* label;
    bool RecorderAction::*flag;
  } cases[] = {
      {0, "The 3D View", &RecorderAction::PickSource},  {0, "512 px", &RecorderAction::PickSize},
      {0, "Same as the view", &RecorderAction::PickShape}, {0, "Turntable", &RecorderAction::PickMotion},
      {0, "Balanced", &RecorderAction::PickQuality},      {3, "The window's own size", &RecorderAction::PickWindowSize},
      {3, "Balanced", &RecorderAction::PickWindowQuality},
  };
  // Video is on, so the output card's Balanced button is enabled for its case.
  m.MP4 = true;
  for (const Case& c : cases) {
    m.Source = RecordSource(c.source);
    Run(At(0, 0));
    const rl::Vector2 at = On(c.label);
    const RecorderAction a = ClickAt(at);
    EXPECT_TRUE(a.*c.flag) << c.label;
    // The menu anchor is the clicked button's own rectangle, one widget tall.
    EXPECT_TRUE(rl::CheckCollisionPointRec(at, a.PickAt)) << c.label << ": the menu hangs from the button";
    EXPECT_EQ(a.PickAt.height, theme::WidgetH) << c.label;
    int set = 0;
    // Summing every case's flag checks that one click raises exactly one Pick flag, including both
    // Balanced buttons, whose flags differ by source.
    for (const Case& o : cases) set += a.*o.flag;
    EXPECT_EQ(set, 1) << c.label;
  }
  // A disabled camera motion opens nothing, and says why.
  m.Source = RecordSource(0);
  // A non-empty WhyNoMotion disables the Camera select like any other select row.
  m.WhyNoMotion = "the canvas is filmed as you draw it, so there is no camera to move";
  EXPECT_FALSE(Click("Turntable").PickMotion);
  EXPECT_NE(Tip("Turntable").find(m.WhyNoMotion), std::string::npos);
}

TEST_F(RecorderPane, WindowSizeLabels) {
  struct Case {
    int size;
    const char* label;
  } cases[] = {{0, "The window's own size"}, {720, "720p"}, {1080, "1080p"}, {1440, "1440p"}, {777, "777 px"}};
  // 0 is the window's own size, the listed heights take their names, and any other number, such as
  // 777, falls back to a pixel count.
  for (const Case& c : cases) EXPECT_EQ(windowSizeLabel(c.size), c.label);
  m.Source = RecordSource(3);
  m.WindowSize = 777;
  Run(At(0, 0));
  EXPECT_TRUE(Shows("777 px"));
}

// Seconds and Loops: one of them is the animation's, the other the user's.
TEST_F(RecorderPane, LoopsAndSecondsBySource) {
  const std::string noSecs = "the animation says how long it is — set Loops to film it more than once";
  const std::string noLoops = "only an animation loops — everything else is filmed for as long as you ask";
  // The phrase source: its length is fixed, so Seconds is inert and Loops is live.
  m.Source = RecordSource(4);
  m.WhyNoSecs = noSecs;
  m.WhyNoLoops = "";
  Run(At(0, 0));
  EXPECT_TRUE(Shows("THE LOOP"));
  EXPECT_TRUE(Inert("Seconds"));
  EXPECT_FALSE(Inert("Loops"));
  // A disabled slider's tooltip is its reason alone; the usual tip is dropped.
  EXPECT_EQ(SliderTip("Seconds"), noSecs) << "a disabled slider has only its reason";
  // A camera source is the reverse: Seconds is live and Loops is inert.
  m.Source = RecordSource(1);
  m.WhyNoSecs = "";
  m.WhyNoLoops = noLoops;
  Run(At(0, 0));
  EXPECT_TRUE(Shows("THE TURN"));
  EXPECT_FALSE(Inert("Seconds"));
  EXPECT_TRUE(Inert("Loops"));
  EXPECT_EQ(SliderTip("Loops"), noLoops);
  EXPECT_EQ(SliderTip("Seconds"), "how long the recording runs for");
  EXPECT_EQ(SliderTip("Frames a second"), "above 50 a GIF cannot keep the rate, so a fast recording is video only");
}

TEST_F(RecorderPane, LoopsTipNamesWhatFits) {
  m.Source = RecordSource(4);
  m.WhyNoLoops = "";
  m.Loops = 16;
  m.LoopsFitted = 10;  // a 2-second animation
  // 16 asked for and 10 fitting: the tip names the 10 that fill 2 x 10 = 20 seconds.
  EXPECT_EQ(SliderTip("Loops"),
            "how many times the animation plays — 10 is as many as fits in 20 seconds, which is the longest a "
            "recording runs");
  // Loops equal to the fitted count is not above it, so the plain whole-loops tip returns.
  m.Loops = 10;
  EXPECT_EQ(SliderTip("Loops"), "how many times the animation plays in the file — whole loops, so it ends where it began");
  // An animation longer than a recording can run is cut: no promise of
  // whole loops then.
  m.Loops = 1;
  m.LoopsFitted = 1;
  // PhraseCut is checked before the fitted count, so it wins even with Loops at 1.
  m.PhraseCut = true;
  EXPECT_EQ(SliderTip("Loops"),
            "the animation plays longer than the 20 seconds a recording can last, so the film stops partway through "
            "it");
}

TEST_F(RecorderPane, TurnsTipByMotionAndAStillCameraKeepsItsValue) {
  // Motion 2 takes the drift tip, and any other motion the turning one.
  m.Motion = RecordMotion(2);
  EXPECT_EQ(SliderTip("Turns"),
            "how many little circles the camera makes — a whole number of them ends where it began");
  m.Motion = RecordMotion(0);
  EXPECT_EQ(SliderTip("Turns"),
            "how far the camera goes round — one turn ends where it began, so the file loops without a jump");
  // A still camera: the reason disables Turns, yet the slider still shows the stored 2.5.
  m.Motion = RecordMotion(1);
  m.Plan = PlanRecording(4, 30, 2.5f);
  m.WhyNoTurns = "the camera is holding still, so there is nothing to count";
  Run(At(0, 0));
  EXPECT_TRUE(Inert("Turns"));
  EXPECT_TRUE(Shows("2.50") || Shows("2.5")) << "the last turns value stays in sight";
  // Dragging across the disabled track changes nothing.
  const auto c = Text("Turns");
  ASSERT_TRUE(c);
  const rl::Vector2 at = Track("Turns");
  const float y = at.y;
  // Hover, press, then a frame with the button held 100 pixels to the right, a drag that would
  // move an enabled slider.
  Run(At(at.x, y));
  Run(Press(at.x, y));
  input::Frame drag = At(at.x + 100, y);
  drag.BtnDown.Add(1);
  const RecorderAction a = Run(drag);
  // The disabled slider was bound to a local copy, so the action keeps 2.5 and is not marked
  // changed.
  EXPECT_FALSE(a.Changed);
  EXPECT_EQ(a.Turns, 2.5f);
}

TEST_F(RecorderPane, OutputHeadInEachState) {
  struct Case {
    const char* name;
    std::optional<RecordProgress> busy;
    std::string_view last;
    const char* shows;  // nullptr: nothing at the head's right
  } cases[] = {
      {"taking", RecordProgress{3, 120, 0.025f, false}, "wrote earlier.gif", "3 / 120"},
      {"writing", RecordProgress{60, 120, 0.5f, true}, "wrote earlier.gif", "writing…"},
      {"idle after a take", std::nullopt, "wrote hero.view.gif", "wrote hero.view.gif"},
      {"idle, nothing yet", std::nullopt, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m.Busy = c.busy;
    m.Last = c.last;
    Run(At(0, 0));
    const auto title = Text("OUTPUT");
    ASSERT_TRUE(title);
    // Counts any text level with the title, within 8 pixels, and to its right, so the case with
    // nothing to show proves that the head's right side is empty.
    int inHead = 0;
    for (const rl::Call& k : calls)
      if (k.kind == rl::CallKind::Text && k.rec.y < title->rec.y + 8 && k.rec.y > title->rec.y - 8 &&
          k.rec.x > title->rec.x + title->rec.width)
        ++inHead;
    if (!c.shows) {
      EXPECT_EQ(inHead, 0);
      continue;
    }
    const auto aside = Text(c.shows);
    ASSERT_TRUE(aside);
    EXPECT_NEAR(aside->rec.y, title->rec.y, 8) << "in the head";
    // Writing is drawn in the accent colour and an idle last result in the dim one; the colour of
    // the taking count is not checked.
    if (c.busy && c.busy->Writing) {
      EXPECT_TRUE(sameColor(aside->color, theme::Accent));
    }
    if (!c.busy) {
      EXPECT_TRUE(sameColor(aside->color, theme::Dim));
    }
  }
}

TEST_F(RecorderPane, RecordRowIdleAndBusy) {
  // Idle: Record and Show folder.
  RecorderAction a = Click("Record", 1);
  EXPECT_TRUE(a.Start);
  a = Click("Show folder");
  EXPECT_TRUE(a.ShowFolder);
  EXPECT_FALSE(a.Start);
  // A reason disables Record but not Show folder, whose tip stays its own.
  m.WhyNot = "save the project first — its exports live in its folder";
  EXPECT_EQ(Tip("Show folder"), "open the exports folder this lands in") << "offered without a project too";
  Run(At(0, 0));
  const rl::Vector2 record = On("Record", 1);
  // A disabled button's tip is its own text, a dash, then the reason.
  EXPECT_EQ(TipAt(record),
            "turn the model and write it out, one frame at a time — save the project first — its exports live in "
            "its folder");
  EXPECT_FALSE(ClickAt(record).Start);
  // Busy from the first frame: the bar, Pause and Stop.
  m.WhyNot = "";
  // A busy model, from its very first frame, swaps the idle row for the bar, Pause and Stop.
  m.Busy = RecordProgress{30, 120, 0.25f, false};
  Run(At(0, 0));
  EXPECT_FALSE(Shows("Show folder"));
  EXPECT_TRUE(Shows("Pause"));
  EXPECT_EQ(Tip("Stop"), "no more frames — the file is written from what has been taken");
  EXPECT_TRUE(Click("Stop").Cancel);
  // A fixed-length take cannot pause; one that runs until stopped can.
  EXPECT_FALSE(Click("Pause").Pause);
  EXPECT_EQ(Tip("Pause"), "the paused stretch is left out of the film rather than held as a still — this recording "
                          "is a fixed number of frames, so there is nothing to pause");
  // Sources 2 and 3 run until stopped; with the reason cleared, Pause answers.
  for (int src : {2, 3}) {
    m.Source = RecordSource(src);
    m.WhyNoPause = "";
    EXPECT_TRUE(Click("Pause").Pause) << src;
  }
  m.Paused = true;
  Run(At(0, 0));
  EXPECT_TRUE(Shows("Resume"));
  EXPECT_FALSE(Shows("Pause"));
  // Writing: Stop keeps its label, its tooltip changes.
  m.Paused = false;
  // Writing keeps the Stop label; only the tooltip switches to the one about a half-written file.
  m.Busy = RecordProgress{60, 120, 0.5f, true};
  m.WhyNoPause = "the frames are all taken — this is the file being written";
  EXPECT_EQ(Tip("Stop"), "throws away the file that is half written");
}

// The Pause button keeps its width when its label flips, in every language.
TEST_F(RecorderPane, PauseBoxIsAsWideAsTheWiderLabel) {
  // The canvas source with no reason, so Pause is live and shows each label in turn.
  m.Busy = RecordProgress{1, 10, 0.1f, false};
  m.Source = RecordSource(2);
  m.WhyNoPause = "";
  for (const char* lang : {"en", "de", "es", "pl", "pt"}) {
    SCOPED_TRACE(lang);
    i18n::Set(lang);
    // widths[0] holds the Pause box and widths[1] the Resume box.
    float widths[2] = {0, 0};
    for (bool paused : {false, true}) {
      m.Paused = paused;
      Run(At(0, 0));
      const std::string label(paused ? i18n::TV("Resume") : i18n::TV("Pause"));
      // The box is the widest filled shape under the label's top-left corner; anything 300 wide or
      // more is left out, so larger filled areas beneath the button are not counted.
      const auto t = Text(label);
      ASSERT_TRUE(t) << label;
      // The button's face: the widest filled shape under its label.
      for (const rl::Call& c : calls)
        if ((c.kind == rl::CallKind::RectangleRounded || c.kind == rl::CallKind::Rectangle) &&
            rl::CheckCollisionPointRec({t->rec.x + 1, t->rec.y + 1}, c.rec) && c.rec.width < 300)
          widths[paused] = std::max(widths[paused], c.rec.width);
      EXPECT_GE(widths[paused], t->rec.width) << label << " fits";
    }
    EXPECT_GT(widths[0], 0);
    EXPECT_EQ(widths[0], widths[1]);
    // Both boxes are as wide as the wider label's button, so neither label changes the button's
    // width.
    EXPECT_EQ(widths[0], std::max(ui::ButtonW(i18n::TV("Pause")), ui::ButtonW(i18n::TV("Resume"))));
  }
}

TEST_F(RecorderPane, SwatchesAndTheWheel) {
  // The fixture's "view" background chooses the swatch at index 0.
  Run(At(0, 0));
  const std::vector<rl::Rectangle> view = ChosenRings();
  ASSERT_EQ(view.size(), 1u) << "one chosen swatch";
  // The chosen one follows the stored key; a colour that is no swatch
  // leaves them all plain.
  m.Background = "#000000";
  Run(At(0, 0));
  const std::vector<rl::Rectangle> black = ChosenRings();
  ASSERT_EQ(black.size(), 1u);
  EXPECT_GT(black[0].x, view[0].x) << "Black comes after the view's own";
  // A key that matches no swatch leaves every ring plain.
  m.Background = "#123456";
  Run(At(0, 0));
  EXPECT_TRUE(ChosenRings().empty());
  // Each swatch answers its key, with its name as tooltip; the last cell
  // opens the wheel there.
  const std::array<RecordSwatch, 5> list = RecordSwatches();
  ASSERT_EQ(list.size(), 5u);
  // The cells are equal, so the gap between two chosen rings' x positions is the step from one
  // cell to the next.
  const float step = black[0].x - view[0].x;
  const rl::Vector2 first{view[0].x + view[0].width / 2, view[0].y + view[0].height / 2};
  for (size_t i = 0; i < list.size(); ++i) {
    const rl::Vector2 at{first.x + step * float(i), first.y};
    EXPECT_EQ(TipAt(at), list[i].Name);
    const RecorderAction a = ClickAt(at);
    EXPECT_TRUE(a.SetBackground) << list[i].Key;
    EXPECT_EQ(a.Background, list[i].Key);
    EXPECT_FALSE(a.PickBackground);
  }
  // The sixth cell, after the five swatches, is the colour-wheel button.
  const rl::Vector2 pick{first.x + step * 5, first.y};
  EXPECT_EQ(TipAt(pick), "any other colour");
  const RecorderAction a = ClickAt(pick);
  EXPECT_TRUE(a.PickBackground);
  EXPECT_FALSE(a.SetBackground);
  // The wheel's cell matches a swatch's width within a pixel, because the strip is split evenly.
  EXPECT_NEAR(a.PickAt.width, view[0].width, 1) << "equal cells, to the pixel";
  EXPECT_TRUE(rl::CheckCollisionPointRec(pick, a.PickAt));
  // The note under the strip, only when there is one.
  m.BackgroundNote = "the line art's own Paper is opaque";
  Run(At(0, 0));
  EXPECT_TRUE(Shows("the line art's own Paper is opaque"));
}

TEST_F(RecorderPane, SlidersSetChanged) {
  struct Case {
    int source;
    const char* label;
  } cases[] = {{0, "Seconds"}, {0, "Frames a second"}, {0, "Turns"}, {2, "Stop after"}, {3, "Frames a second"},
               {3, "Stop after"}};
  // Frames a second appears twice because the turn card and the window card each draw their own
  // rate slider.
  for (const Case& c : cases) {
    m.Source = RecordSource(c.source);
    Run(At(0, 0));
    const auto t = Text(c.label);
    ASSERT_TRUE(t) << c.label;
    // The track is right of the caption; a press far right sets a high value.
    const rl::Vector2 at = Track(c.label, true);
    Run(At(at.x, at.y));
    const RecorderAction a = Run(Press(at.x, at.y));
    EXPECT_TRUE(a.Changed) << c.label;
    // The shell stores the values; the next model carries them.
    m.Plan = PlanRecording(a.Secs, a.FPS, a.Turns);
    // The canvas plan reuses FPS, because the canvas card's rate slider edits the same field as
    // the turn card's.
    m.Canvas = PlanCanvasRecording(a.FPS, a.CanvasMins);
    m.Window.FPS = a.WindowFPS;
    m.Window.Mins = a.WindowMins;
    // A release in place moves nothing, so Changed stays false.
    const RecorderAction b = Run(Release(at.x, at.y));
    EXPECT_FALSE(b.Changed) << c.label << ": only a frame that moved it";
  }
}

}  // namespace
}  // namespace views
