// Sources, motions, sizes, the fixed-length plan, backgrounds and the
// reasons a recording setting does not apply.
#include "views/recorder/record.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "doc/palette.h"
#include "doc/rlcolor.h"
#include "i18n/i18n.h"
#include "theme/theme.h"

namespace views {

namespace {

// Stored keys indexed by RecordSource value, so this order must match the enum (Model 0 to Phrase
// 4).
constexpr std::array<std::string_view, RecordSource::Count> kSourceKeys{"model", "vector", "canvas", "window",
                                                                        "phrase"};
// Marked for the catalog only; they are translated when used, by translated() or by callers
// through TV.
constexpr std::array<std::string_view, RecordSource::Count> kSourceNames{
    i18n::Mark("The 3D View"), i18n::Mark("The Vector art"), i18n::Mark("The canvas, as you draw"),
    i18n::Mark("The whole app window, as you use it"), i18n::Mark("Animation")};

constexpr std::array<std::string_view, RecordMotion::Count> kMotionKeys{"turntable", "still", "drift"};
constexpr std::array<std::string_view, RecordMotion::Count> kMotionNames{
    i18n::Mark("Turntable"), i18n::Mark("Hold still"), i18n::Mark("Drift")};

constexpr std::array<std::string_view, 3> kQualityNames{i18n::Mark("Smaller file"), i18n::Mark("Balanced"),
                                                        i18n::Mark("Best looking")};

// Copies each key's translation into owning strings, keeping the array order so index equals
// value.
template <size_t N>
std::vector<std::string> translated(const std::array<std::string_view, N>& keys) {
  std::vector<std::string> out;
  out.reserve(N);
  for (std::string_view k : keys) out.push_back(i18n::T(k));
  return out;
}

// Below lo gives lo, above hi gives hi (a value that is not a number gives
// lo).
float clampF(float v, float lo, float hi) {
  // Written as !(v >= lo) because every comparison with NaN is false, so NaN lands here; for
  // example, clampF(NaN, 1, 20) gives 1 and clampF(25, 1, 20) gives 20.
  if (!(v >= lo)) return lo;
  return v > hi ? hi : v;
}

}  // namespace

// ---- sources and motions

std::string_view RecordSource::Key() const {
  // Values outside 0..Count-1 fall back to the first key, "model".
  return value >= 0 && value < Count ? kSourceKeys[size_t(value)] : kSourceKeys[0];
}

RecordSource ParseRecordSource(std::string_view key) {
  // Linear exact comparison; case and surrounding spaces are not forgiven.
  for (int i = 0; i < RecordSource::Count; ++i)
    if (kSourceKeys[size_t(i)] == key) return i;
  return RecordSource::Model;
}

std::string_view RecordMotion::Key() const {
  return value >= 0 && value < Count ? kMotionKeys[size_t(value)] : kMotionKeys[0];
}

RecordMotion ParseRecordMotion(std::string_view key) {
  for (int i = 0; i < RecordMotion::Count; ++i)
    if (kMotionKeys[size_t(i)] == key) return i;
  return RecordMotion::Turntable;
}

// ---- names and sizes

const std::array<std::string_view, RecordSource::Count>& RecordSourceNameKeys() { return kSourceNames; }
const std::array<std::string_view, RecordMotion::Count>& RecordMotionNameKeys() { return kMotionNames; }
const std::array<std::string_view, 3>& RecordQualityNameKeys() { return kQualityNames; }

std::vector<std::string> RecordSourceNames() { return translated(kSourceNames); }
std::vector<std::string> RecordMotionNames() { return translated(kMotionNames); }
std::vector<std::string> RecordQualityNames() { return translated(kQualityNames); }

std::vector<std::string> RecordSizeNames() {
  std::vector<std::string> out;
  out.reserve(RecordSizes.size());
  for (int px : RecordSizes) out.push_back(i18n::Tf("%d px", px));
  return out;
}

std::vector<std::string> WindowRecordSizeNames() {
  std::vector<std::string> out;
  out.reserve(WindowRecordSizes.size());
  for (int lines : WindowRecordSizes)
    out.push_back(lines == 0 ? i18n::T("The window's own size") : i18n::Tf("%dp", lines));
  return out;
}

// Only non-positive values are replaced; for example, 300 stays 300 even though it is not one of
// RecordSizes.
int RecordSizePx(int stored) { return stored > 0 ? stored : 512; }

// ---- the fixed-length plan

RecordPlan PlanRecording(float secs, int fps, float turns) {
  // Defaults are applied before clamping so a zero or NaN input takes the default rather than the
  // minimum: secs 0 becomes 4, not 1.
  if (!(secs > 0)) secs = 4;
  if (fps <= 0) fps = 30;
  if (!(turns > 0)) turns = 1;
  secs = clampF(secs, 1, 20);
  turns = clampF(turns, 0.25f, 4);
  fps = std::clamp(fps, 5, 240);
  // Rounds half up in float. For example, 7 fps × 1.5 s = 10.5, plus 0.5 gives 11 frames.
  const int frames = int(float(fps) * secs + 0.5f);  // at most 4800.5
  return RecordPlan{std::max(frames, 2), fps, turns, secs};
}

OrbitAngles RecordPlan::AnglesAt(const OrbitAngles& base, RecordMotion motion, int i) const {
  // The fraction of the whole motion reached at frame i. For example, 120 frames and 1 turn give
  // 0.5 at i = 60, so yaw is +180°; i = 119 gives 357°, never 360°.
  const float cycles = Frames > 0 ? Turns * float(i) / float(Frames) : 0.0f;
  OrbitAngles a = base;
  switch (motion.value) {
    case RecordMotion::Still:
      break;
    case RecordMotion::Drift: {
      // One drift circle per turn: yaw swings ±8° and pitch ±5° around the base. At i = 0 the
      // cosine is 1, so pitch starts 5° up. The clamp keeps pitch within -89..89.
      const double phase = 2 * std::numbers::pi * double(cycles);
      a.Yaw = base.Yaw + float(8 * std::sin(phase));
      a.Pitch = clampF(base.Pitch + float(5 * std::cos(phase)), -89, 89);
      break;
    }
    // Turntable and any out-of-range motion value both take this branch.
    default:
      a.Yaw = base.Yaw + 360 * cycles;
      break;
  }
  return a;
}

// For example, frame 45 at 30 fps is 1.5 s; a plan with no rate gives 0.
double RecordPlan::TimeAt(int i) const { return FPS > 0 ? double(i) / double(FPS) : 0.0; }

// ---- backgrounds

std::array<RecordSwatch, 5> RecordSwatches() {
  // Read on every call, so the checker swatch follows the current theme.
  const auto [tone, other] = theme::CheckerTones();
  return {{
      {"view", i18n::TV("The view's own"), theme::Bg, false, {}},
      {"#000000", i18n::TV("Black"), rl::Color{0, 0, 0, 255}, false, {}},
      {"#FFFFFF", i18n::TV("White"), rl::Color{255, 255, 255, 255}, false, {}},
      {"none", i18n::TV("None"), rl::Color{0, 0, 0, 0}, false, {}},
      {"check", i18n::TV("Transparency check"), tone, true, other},
  }};
}

std::string RecordBackgroundKey(rl::Color c) { return doc::Hex(doc::toDoc(c)); }

rl::Color ParseRecordBackground(std::string_view key) {
  // Checked in order: the named keys first, then hex. A hex that fails to parse also gives the
  // theme background.
  if (key.empty() || key == "view") return theme::Bg;
  if (key == "none") return rl::Color{0, 0, 0, 0};
  if (key == "check") return theme::CheckerTones().first;
  // The parsed alpha is kept, so an 8-digit key can yield a partly transparent colour.
  if (const auto c = doc::ParseHex(key)) return rl::Color{c->r, c->g, c->b, c->a};
  return theme::Bg;
}

Backdrop RecordBackdrop(std::string_view key) {
  // Only "check" builds a two-tone backdrop with an 8-pixel cell; every other key is solid with 0
  // and no second tone.
  if (key == "check") {
    const auto [tone, other] = theme::CheckerTones();
    return Backdrop{tone, 8, other};
  }
  return Backdrop{ParseRecordBackground(key), 0, {}};
}

std::string_view RecordBackgroundNote(RecordSource source, bool paperOpaque) {
  // The only case with a note: vector art whose Paper is opaque.
  if (source == RecordSource::Vector && paperOpaque)
    return i18n::TV(
        "the line art's own Paper is opaque, so it covers this — clear its alpha in the Vector pane to let the "
        "background show");
  return {};
}

// ---- reasons

std::string_view WhyNoRecordFit(RecordSource source) {
  // Model and Phrase fall through to empty, meaning fit applies.
  switch (source.value) {
    case RecordSource::Vector:
      return i18n::TV("the line art already fits itself to the page");
    case RecordSource::Canvas:
      return i18n::TV("the canvas is flat — there is no camera to stand back");
    case RecordSource::Window:
      return i18n::TV("the window is filmed as it is, so there is no camera to stand back");
    default:
      return {};
  }
}

std::string_view WhyNoRecordMotion(RecordSource source) {
  switch (source.value) {
    case RecordSource::Canvas:
      return i18n::TV("the canvas is filmed as you draw it, so there is no camera to move");
    case RecordSource::Window:
      return i18n::TV("the window is filmed as you use it, so there is no camera to move");
    default:
      return {};
  }
}

std::string_view WhyNoRecordTurns(RecordSource source, RecordMotion motion) {
  // The source's reason wins, so a canvas recording set to Still gets the canvas sentence.
  if (std::string_view why = WhyNoRecordMotion(source); !why.empty()) return why;
  if (motion == RecordMotion::Still) return i18n::TV("the camera is holding still, so there is nothing to count");
  return {};
}

std::string_view WhyNoRecordSeconds(RecordSource source) {
  // Seconds and Loops exclude each other: for every source exactly one of these two reasons is
  // empty.
  if (source.FilmsThePhrase())
    return i18n::TV("the animation says how long it is — set Loops to film it more than once");
  return {};
}

std::string_view WhyNoRecordLoops(RecordSource source) {
  if (!source.FilmsThePhrase())
    return i18n::TV("only an animation loops — everything else is filmed for as long as you ask");
  return {};
}

std::string_view WhyNoRecordGIF(RecordSource source, int fps) {
  // Checked before the rate, so a window recording at any fps gets the window sentence.
  if (source.FilmsTheWindow())
    return i18n::TV(
        "the window is filmed straight into the video, so there are no frames left to build a GIF from");
  // kGIFMaxFPS 50 is allowed (a 2-hundredths delay); 60 fps gets the sentence.
  if (fps <= kGIFMaxFPS) return {};
  // Formatted once for each catalog the text comes from; the view of the
  // format tells a language switch apart.
  thread_local std::string text;
  // Remembers which catalog string the text was formatted from. When TV returns a different
  // pointer, the text is rebuilt. Being thread_local, each thread keeps its own copy, and the
  // returned view lasts until that thread rebuilds.
  thread_local const char* from = nullptr;
  const std::string_view format =
      i18n::TV("a GIF counts whole hundredths of a second, so it cannot go above %d a second");
  if (format.data() != from || text.empty()) {
    text = i18n::Tf("a GIF counts whole hundredths of a second, so it cannot go above %d a second", kGIFMaxFPS);
    from = format.data();
  }
  return text;
}

std::string_view WhyNoRecordPause(RecordSource source) {
  // Only canvas and window recordings run until stopped, so only they can pause.
  if (!source.RunsUntilStopped())
    return i18n::TV("this recording is a fixed number of frames, so there is nothing to pause");
  return {};
}

std::string_view RecordSourceNote(RecordSource source, bool has3DView) {
  // Model, Vector, Phrase and any other value share the default, chosen by whether a 3D view
  // exists.
  switch (source.value) {
    case RecordSource::Window:
      return i18n::TV("every frame of the app as you use it, until you stop it");
    case RecordSource::Canvas:
      return i18n::TV("a frame each time the drawing changes, until you stop it — thinking time costs nothing");
    default:
      if (has3DView) return i18n::TV("from the 3D view in this workspace — orbit there to line the shot up");
      return i18n::TV("no 3D view in this workspace, so the angle is the last one seen");
  }
}

}  // namespace views
