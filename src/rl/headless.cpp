// Starting the layer without a window, and what tests read and set in it.
#include "rl/headless.h"

#include "rl/internal.h"

namespace rl {
namespace detail {

void Record(Call call) {
  if (!Headless()) return;
  // A pass into another render texture is no draw into the printed target.
  // A draw is printed whether it is made or dropped, as with a window.
  if (Printing() && call.kind != CallKind::BeginTextureMode) {
    if (call.kind == CallKind::Mesh) {
      PrintUnique();
    } else {
      PrintCall(call);
    }
    if (PrintDrops()) return;
  }
  // A frame that is not presented records nothing of what it draws to the
  // window; passes into render textures are recorded whole.
  if (WindowDropped() && call.kind != CallKind::BeginTextureMode) return;
  S().calls.push_back(std::move(call));
}

}  // namespace detail

using namespace detail;

void InitHeadless(int width, int height) {
  State& s = S();
  if (s.mode != Mode::None) {
    TraceLog(LOG_WARNING, "WINDOW: already started");
    return;
  }
  const unsigned flags = s.configFlags;
  const int level = s.logLevel;
  s = State{};
  s.configFlags = flags;
  s.logLevel = level;
  s.mode = Mode::Headless;
  s.screenW = s.renderW = std::max(width, 1);
  s.screenH = s.renderH = std::max(height, 1);
  s.focused = true;
  s.cursorOnScreen = true;
  BatchInit();
  ShadersInit();
  FontsInit();
  SetupTarget(0, s.renderW, s.renderH, s.dpi);
}

bool IsHeadless() { return Headless(); }

const std::vector<Call>& RecordedCalls() { return S().calls; }

void ClearRecordedCalls() { S().calls.clear(); }

void SetClock(double seconds) { S().clock = seconds; }

void AdvanceClock(double seconds) { S().clock += seconds; }

void InjectExpose() { ++S().exposures; }

int CurrentMouseCursor() { return S().cursorShown; }

}  // namespace rl
