#pragma once
// The name and tooltip of the key that stops a recording: while the files
// are written it gives the write up instead. Views of the catalog.
#include <string_view>

namespace views {

// "Give up" while writing, else "Stop".
std::string_view RecordStopName(bool writing);
std::string_view RecordStopTip(bool writing);

}  // namespace views
