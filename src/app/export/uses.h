#pragma once
// What app::App's members for exports and the Export pane use (their members.h,
// spliced inside the class, cannot include).
#include <chrono>
#include <functional>
#include <optional>

#include "export/model.h"
#include "export/targets.h"
#include "mesh/model.h"
#include "ui/popup.h"
#include "views/export/exportpane.h"
#include "views/view3d/orbit.h"
