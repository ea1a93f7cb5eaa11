#pragma once
// Where the colour picker's colour goes: one row per target (the targets are
// named in views/dialogs/colorpicker.h). Each family defines its targets'
// rows in its own folder, beside the setters they name; this header lists
// them in target order, as kinds.h lists the kinds' rows, and the picker's
// frame only dispatches through them (colorRouteOf).
#include <array>
#include <string_view>

#include "rl/core/types.h"
#include "views/dialogs/colorpicker.h"

namespace app {

class App;

struct colorRoute {
  views::ColorTarget target{};
  std::string_view title{};  // the picker's title, a catalog key
  // Run with the colour the picker shows, every frame it is open; a cancel's
  // frame brings the colour it opened on, so the target is put back.
  void (App::*every)(views::ColorTarget, rl::Color) = nullptr;
  // Run once more when the colour is kept ("Use it", the accept key).
  void (App::*kept)(views::ColorTarget, rl::Color) = nullptr;
  // Run when it is cancelled: what a cancel restores besides the colour.
  void (App::*cancelled)(views::ColorTarget, rl::Color) = nullptr;
};

// Every target's row, in target order: the drawing slots are the picker's
// own (app/dialogs/colorpick.cpp), the theme's and the shaders' colours the
// setup panes' (app/setup/), the vector colour the Vector pane's, the
// recording background the Recorder's and the shelf colour the generator's
// (app/tools/). A new target takes its name in the picker's header, its
// row's entry here and the row in its family's folder.
extern const colorRoute kPaintColorRoute, kSecondColorRoute, kThemeColorRoute, kShaderColorRoute,
    kVectorColorRoute, kRecordColorRoute, kShelfColorRoute;
inline constexpr auto kColorRoutes = std::to_array<const colorRoute*>({
    &kPaintColorRoute,  &kSecondColorRoute, &kThemeColorRoute, &kShaderColorRoute,
    &kVectorColorRoute, &kRecordColorRoute, &kShelfColorRoute,
});
static_assert(kColorRoutes.size() == size_t(views::kColorTargets), "one route for every colour target");

// The row of target t; null for a value outside the targets.
const colorRoute* colorRouteOf(views::ColorTarget t);

}  // namespace app
