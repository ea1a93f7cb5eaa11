/*
 * Gives the first reason a document can't be exported posed: no bones at all, then no bone off its
 * rest; empty when neither holds.
 */
#include "views/exportpane.h"

#include "i18n/i18n.h"

namespace views {

std::string WhyNoPosedExport(const doc::Document* d) {
  if (d == nullptr || d->Rig == nullptr || d->Rig->Bones.empty()) return i18n::T("this drawing has no bones yet");
  if (!d->Rig->Posed()) return i18n::T("nothing is off its rest");
  return "";
}

}  // namespace views
