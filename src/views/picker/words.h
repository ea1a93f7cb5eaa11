#pragma once
// The words the folder picker says a failure in (a folder it cannot list or
// make, a picture it cannot preview): the shell's, which it hands over
// before it opens the picker (app::userError); without them, a failure's
// own text. Main thread only.
#include <string>

#include "base/error.h"

namespace views {

void SetPickerWords(std::string (*word)(const base::Error&));
// A failure in the picker's words.
std::string pickerWords(const base::Error& e);

}  // namespace views
