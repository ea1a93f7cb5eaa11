#pragma once
// The Recorder pane: one settings column for every recording — what is
// filmed, how the camera moves and for how long, the frame and what it sits
// on, which files come out — ending in Record, or, while a take runs, its
// progress with Pause and Stop. The pane reads a model the shell builds and
// answers an action the shell carries out; it touches neither the
// configuration nor the recording.
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "movie/encoder.h"
#include "rl/core/types.h"
#include "views/pane.h"
#include "views/panescroll.h"
#include "views/record.h"
#include "views/shot.h"

namespace ui {
class Context;
class Section;
struct Stack;
}  // namespace ui

namespace views {

// How far a running recording or its write has come.
struct RecordProgress {
  int Done = 0;    // frames taken or written
  int Total = 0;
  float Frac = 0;  // Done / Total, 0 when Total is not positive
  bool Writing = false;  // the take is being encoded into its files
};

// What the shell hands the pane each time it is drawn. The texts are views
// of the catalogue or of strings the shell keeps, valid for the draw.
struct RecorderModel {
  RecordPlan Plan;
  RecordSource Source;
  std::string_view Background;
  std::string_view BackgroundNote;
  int Size = 512;
  ShotShape Shape = ShotView;
  bool Fit = true;
  std::string_view WhyNoFit;
  RecordMotion Motion;
  std::string_view WhyNoMotion;
  std::string_view WhyNoTurns;
  std::string_view WhyNoSecs;
  int Loops = 1;
  std::string_view WhyNoLoops;
  int LoopsFitted = 1;
  bool PhraseCut = false;  // one play of the animation outlasts the longest recording
  movie::Quality Quality;
  int W = 0, H = 0;
  bool GIF = true, MP4 = false, Frames = false;
  std::string_view WhyNoGIF;
  bool HaveFFmpeg = false;
  bool Following = false;
  std::string_view WhyNot;
  std::optional<RecordProgress> Busy;  // none while idle
  std::string_view Last;
  CanvasPlan Canvas;
  WindowPlan Window;
  int WindowSize = 0;
  std::string_view Encoder;
  std::string_view WhyNoPause;
  bool Paused = false;
  bool FooterKeys = false;
};

// The pane's answer for one draw. Every value starts as the model's and
// each slider and switch edits it in place, so the set is always whole;
// Changed says whether one of them moved this frame.
struct RecorderAction {
  bool Start = false;
  bool Cancel = false;
  bool PickSource = false;
  bool PickSize = false;
  bool PickShape = false;
  bool PickBackground = false;
  rl::Rectangle PickAt{};
  bool SetBackground = false;
  std::string_view Background;  // the clicked swatch's key
  bool Changed = false;
  float Secs = 0;
  int FPS = 0;
  float Turns = 0;
  int Loops = 1;
  bool GIF = false, MP4 = false, Frames = false, Fit = false;
  bool PickQuality = false;
  bool PickMotion = false;
  bool ShowFolder = false;
  bool Pause = false;
  int CanvasMins = 0;
  bool PickWindowSize = false, PickWindowQuality = false;
  int WindowFPS = 0, WindowMins = 0;
  bool WindowCursor = false, WindowClicks = false;
  bool FooterKeys = false;
};

// The action a draw starts from: the plan's seconds, rate and turns, the
// model's loops and switches, the canvas's and the window's plan values;
// nothing asked.
RecorderAction recorderActionFor(const RecorderModel& m);

// The name of a window recording size: the list's own names, else "%d px".
std::string_view windowSizeLabel(int n);
// The Loops slider's tooltip.
std::string_view loopsTip(const RecorderModel& m);
// n + 1 equal cells across r, a gap between them (frame scratch).
std::span<const rl::Rectangle> recordSwatchCells(int n, rl::Rectangle r);
// One background swatch in the chosen or the plain look (hot under the
// pointer).
void drawRecordSwatch(const RecordSwatch& s, rl::Rectangle r, bool chosen, bool hot);
// The Pause button's width: the wider of "Pause" and "Resume", so it keeps
// its width when its label flips.
float recordPauseW();
std::string_view recordPauseLabel(bool paused);
// The progress row's boxes, left to right: the bar, Pause, Stop.
struct recordRowBoxes {
  rl::Rectangle bar, pause, stop;
};
recordRowBoxes recordProgressRow(rl::Rectangle r);

struct Recorder : PaneState {
  PaneScroll scroll;

  RecorderAction Draw(ui::Context& ctx, std::string_view id, rl::Rectangle r, RecorderModel m);

 private:
  void drawSourceCard(ui::Context& ctx, std::string_view id, ui::Stack& st, const RecorderModel& m,
                      RecorderAction& act);
  void drawWindowCard(ui::Context& ctx, std::string_view id, ui::Stack& st, const RecorderModel& m,
                      RecorderAction& act);
  void drawTurnCard(ui::Context& ctx, std::string_view id, ui::Stack& st, const RecorderModel& m,
                    RecorderAction& act);
  void drawCanvasCard(ui::Context& ctx, std::string_view id, ui::Stack& st, const RecorderModel& m,
                      RecorderAction& act);
  void drawFrameCard(ui::Context& ctx, std::string_view id, ui::Stack& st, const RecorderModel& m,
                     RecorderAction& act);
  void drawBackgroundCard(ui::Context& ctx, std::string_view id, ui::Stack& st, const RecorderModel& m,
                          RecorderAction& act);
  void drawOutputCard(ui::Context& ctx, std::string_view id, ui::Stack& st, const RecorderModel& m,
                      RecorderAction& act);
  void recordRow(ui::Context& ctx, std::string_view id, ui::Section& s, const RecorderModel& m,
                 RecorderAction& act);
};

// The head aside of OUTPUT: what is being done, or the last outcome.
void recordAside(ui::Section& s, const RecorderModel& m);

std::unique_ptr<Recorder> NewRecorder();

}  // namespace views
