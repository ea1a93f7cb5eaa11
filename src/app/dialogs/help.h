#pragma once
// Where a help card stands.
#include "rl/core/types.h"

namespace app {

// The top-left corner of a w x h help card: right edges lined up with the
// anchor's, the card hanging below it, or standing on it when above.
rl::Vector2 helpAnchor(rl::Rectangle anchor, bool above, float w, float h);

}  // namespace app
