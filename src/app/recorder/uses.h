#pragma once
// What app::App's members for recordings and the Recorder pane use (their
// members.h, spliced inside the class, cannot include).
#include <memory>
#include <optional>

#include "app/recorder/recording.h"
#include "export/targets.h"
#include "movie/job.h"
#include "movie/writer.h"
#include "ui/popup.h"
#include "views/dialogs/colorpicker.h"
#include "views/recorder/recorderpane.h"

namespace flex {
class Layout;
}
