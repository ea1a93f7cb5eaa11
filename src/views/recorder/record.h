#pragma once
// The vocabulary of recordings: what can be filmed, how the camera moves,
// which sizes and backgrounds exist, how the user's settings become a plan
// (frames, rate, turns, seconds), where the camera stands on each frame, how
// an animation phrase is sampled into poses, how a window recording sizes
// its input and output, and the one sentence shown for every setting that
// does not apply. Pure values and free functions: no state, no files, no GPU.
//
// The reasons and notes are views of the translation catalog (i18n::TV), so
// a pane or the status bar can ask for them every frame without touching the
// heap; an empty view means "applies".
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "doc/xform.h"
#include "movie/encoder.h"
#include "rl/core/types.h"
#include "views/view3d/backdrop.h"
#include "views/view3d/orbit.h"

namespace doc {
class Document;
}

namespace views {

// ---- what is filmed ------------------------------------------------------------------------

// What a recording films ("recordSource"). Converts to and from its integer
// value; the predicates and Key are defined for 0 to 4.
struct RecordSource {
  enum : int { Model = 0, Vector = 1, Canvas = 2, Window = 3, Phrase = 4 };
  static constexpr int Count = 5;

  int value = Model;
  constexpr RecordSource() = default;
  constexpr RecordSource(int v) : value(v) {}  // NOLINT: an enumeration value
  constexpr operator int() const { return value; }

  // Model, vector and phrase: a camera looks at the model.
  bool FilmsTheCamera() const { return value == Model || value == Vector || value == Phrase; }
  bool FilmsTheWindow() const { return value == Window; }
  bool FilmsThePhrase() const { return value == Phrase; }
  // Canvas and window: no fixed length, the user stops them.
  bool RunsUntilStopped() const { return value == Canvas || value == Window; }
  // "model", "vector", "canvas", "window", "phrase"; anything else gives
  // "model".
  std::string_view Key() const;
};
// Exact match of a key; empty or unknown gives Model.
RecordSource ParseRecordSource(std::string_view key);

// How the camera moves ("recordMotion").
struct RecordMotion {
  enum : int { Turntable = 0, Still = 1, Drift = 2 };
  static constexpr int Count = 3;

  int value = Turntable;
  constexpr RecordMotion() = default;
  constexpr RecordMotion(int v) : value(v) {}  // NOLINT: an enumeration value
  constexpr operator int() const { return value; }

  // "turntable", "still", "drift"; anything else gives "turntable".
  std::string_view Key() const;
};
// Exact match of a key; empty or unknown gives Turntable.
RecordMotion ParseRecordMotion(std::string_view key);

// ---- sizes -----------------------------------------------------------------------------------

// The long edges offered for a recorded frame, in pixels.
inline constexpr std::array<int, 4> RecordSizes{256, 512, 720, 1080};
// A stored size in pixels: 0 or less means 512, anything else is used as it
// is (the film refuses sides above its limit).
int RecordSizePx(int stored);
// The output heights offered for a window recording; 0 is the window's own.
inline constexpr std::array<int, 4> WindowRecordSizes{0, 720, 1080, 1440};

// The names shown for each list, translated, in value (or list) order.
std::vector<std::string> RecordSourceNames();
std::vector<std::string> RecordMotionNames();
std::vector<std::string> RecordQualityNames();
std::vector<std::string> RecordSizeNames();
std::vector<std::string> WindowRecordSizeNames();
// The catalog keys of the fixed names, in value order, for drawing code that
// translates with i18n::TV every frame.
const std::array<std::string_view, RecordSource::Count>& RecordSourceNameKeys();
const std::array<std::string_view, RecordMotion::Count>& RecordMotionNameKeys();
const std::array<std::string_view, 3>& RecordQualityNameKeys();

// ---- fixed-length recordings -----------------------------------------------------------------

// The plan of a model, vector or phrase recording (a canvas recording takes
// its rate).
struct RecordPlan {
  int Frames = 0;   // at least 2
  int FPS = 0;      // 5 to 240
  float Turns = 0;  // 0.25 to 4: turntable turns or drift circles
  float Secs = 0;   // 1 to 20

  // The camera of frame i. A turntable never reaches frame Frames, so the
  // last frame stops one step short of the first and the film loops without
  // a repeated frame; drift starts 5 degrees above the base pitch.
  OrbitAngles AnglesAt(const OrbitAngles& base, RecordMotion motion, int i) const;
  // The scene time of frame i in seconds (animated grounds and shaders).
  double TimeAt(int i) const;
};
// Seconds, rate and turns of 0 or less (or not a number) take 4, 30 and 1;
// then clamped to 1..20, 5..240 and 0.25..4; Frames = fps × secs rounded in
// single precision, at least 2.
RecordPlan PlanRecording(float secs, int fps, float turns);

// ---- the canvas, as it is drawn --------------------------------------------------------------

struct CanvasPlan {
  int FPS = 0;        // the recording rate, from the RecordPlan
  int Mins = 0;       // the cap in minutes of film, 1 to 60
  int MaxFrames = 0;  // FPS × Mins × 60
};
// Minutes outside 1..60 become 10.
CanvasPlan PlanCanvasRecording(int fps, int mins);

// ---- an animation phrase ---------------------------------------------------------------------

// The active phrase's length in seconds at its tempo in force; 0 when there
// is no active phrase.
float PhraseSeconds(const doc::Document& d);
// The seconds filmed for loops of a phrase: whole loops only (1 to 16,
// dropped one by one while over 20 seconds), 0 for a phrase of no length.
float PhraseRecordSecs(float phraseSecs, int loops);
// Why the phrase source has nothing to film; empty when it has. d may be
// null.
std::string_view WhyNoPhraseToFilm(const doc::Document* d);
// The placement of every rig part (in part order) on each of frames frames
// at fps, sampled from the active phrase on a copy of the rig: the
// document's own rig is never touched. A tick without a pose keeps the
// previous one. Empty without an active phrase, a rig, frames or a rate.
std::vector<std::vector<doc::Xform>> PhrasePoses(const doc::Document& d, int frames, int fps);

// ---- the window ------------------------------------------------------------------------------

// v made even: below 2 gives 2, an odd value goes up by one (the largest int
// goes down by one instead).
int evenUp(int v);

struct WindowPlan {
  int FPS = 0;        // 10 to 60
  int Mins = 0;       // 1 to 60
  int MaxFrames = 0;  // FPS × Mins × 60
  int InW = 0, InH = 0;    // the captured window image, even, at least 2
  int OutW = 0, OutH = 0;  // the video written, even, at least 2
  int Lines = 0;           // the asked output height; 0 is the window's own
  movie::Quality Quality{};
  bool Cursor = false;  // draw the pointer into the frames
  bool Clicks = false;  // ring the pointer where a button went down

  // The plan for a window image of w × h: input made even, output from
  // Lines (the width in 64-bit arithmetic, so no stored height overflows).
  WindowPlan At(int w, int h) const;
  // The bytes of one captured RGBA frame.
  int64_t FrameBytes() const { return int64_t(InW) * int64_t(InH) * 4; }
};
// Rates outside 10..60 become 30 and minutes outside 1..60 become 10.
WindowPlan PlanWindowRecording(int w, int h, int fps, int lines, int mins, movie::Quality quality, bool cursor,
                               bool clicks);

// ---- backgrounds -----------------------------------------------------------------------------

// One background the Recorder pane offers. Key and Name are views of
// literals and of the catalog.
struct RecordSwatch {
  std::string_view Key;   // what "recordBackground" stores
  std::string_view Name;  // shown, translated
  rl::Color Color{};      // the swatch (the first tone for the checker)
  bool Check = false;     // the transparency checker
  rl::Color Other{};      // the second checker tone
};
// The view's own, black, white, none and the checker, in that order, with
// the worn theme's colours as they are now.
std::array<RecordSwatch, 5> RecordSwatches();
// "none" for a colour with alpha 0, else "#RRGGBB" (alpha dropped).
std::string RecordBackgroundKey(rl::Color c);
// "" and "view" the theme background, "none" transparent black, "check" the
// first checker tone, else a hex colour (3, 6 or 8 digits, "#" optional);
// what cannot be read gives the theme background.
rl::Color ParseRecordBackground(std::string_view key);
// "check" is the theme's 8-pixel checker, anything else a solid colour.
// Read when a recording starts: a later theme change leaves it.
Backdrop RecordBackdrop(std::string_view key);
// Why a chosen background does not show; empty when it does.
std::string_view RecordBackgroundNote(RecordSource source, bool paperOpaque);

// ---- why a setting does not apply ------------------------------------------------------------

// The GIF's frame delay counts whole hundredths of a second.
inline constexpr int kGIFMaxFPS = 50;

std::string_view WhyNoRecordFit(RecordSource source);
std::string_view WhyNoRecordMotion(RecordSource source);
std::string_view WhyNoRecordTurns(RecordSource source, RecordMotion motion);
std::string_view WhyNoRecordSeconds(RecordSource source);
std::string_view WhyNoRecordLoops(RecordSource source);
// The GIF limit's sentence is formatted once per language and kept.
std::string_view WhyNoRecordGIF(RecordSource source, int fps);
std::string_view WhyNoRecordPause(RecordSource source);
// What a source films and from where; never empty for sources 0 to 4.
std::string_view RecordSourceNote(RecordSource source, bool has3DView);

}  // namespace views
