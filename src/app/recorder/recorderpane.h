#pragma once
// What the Recorder pane says about the encoder.
#include <string_view>

namespace app {

// The note on the encoder a window recording will use: empty until the
// probe has answered, and when video is impossible. Never waits.
std::string_view recordEncoderNote();

}  // namespace app
