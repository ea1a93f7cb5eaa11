#pragma once
// What exports share: the answer without a project folder, and the shot
// camera at start.
#include <string>
#include <string_view>
#include <utility>

#include "base/error.h"
#include "i18n/i18n.h"
#include "rl/core/types.h"
#include "views/view3d/orbit.h"

namespace app {

// What every export without a project folder answers. Recognised by its
// kind (which wrapping keeps), never by its text.
inline constexpr std::string_view kNoProjectText = i18n::Mark("save the project first — its exports live in its folder");
inline const base::Error errNoProject{std::string(kNoProjectText), base::ErrKind::NoProject};

// The shot camera at start: a fresh orbit's angles (yaw 35, pitch 25),
// framed on the bounds when there are any (then true).
std::pair<views::OrbitAngles, bool> defaultShotAngles(rl::Vector3 min, rl::Vector3 max, bool have);

}  // namespace app
