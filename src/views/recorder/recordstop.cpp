/*
 * Chooses the label and tooltip of the key that ends a recording by whether the file is already
 * being written, through the catalog.
 */
#include "views/recorder/recordstop.h"

#include "i18n/i18n.h"

namespace views {

std::string_view RecordStopName(bool writing) { return writing ? i18n::TV("Give up") : i18n::TV("Stop"); }

std::string_view RecordStopTip(bool writing) {
  return writing ? i18n::TV("throws away the file that is half written")
                 : i18n::TV("no more frames — the file is written from what has been taken");
}

}  // namespace views
