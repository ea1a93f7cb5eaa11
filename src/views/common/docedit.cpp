/*
 * The Changing methods open a step through begin and set changed. Settle runs after them each
 * frame and commits once a frame passes with no change and the button up. The serial checks in
 * begin, Settle and End drop a step whose document has since been replaced.
 */
#include "views/common/docedit.h"

#include "doc/document.h"
#include "ui/context.h"

namespace views {

void DocEdit::begin(doc::Document& d) {
  // A different serial means the document was replaced, so the old step is forgotten rather than
  // committed.
  if (editing && serial != d.Serial()) editing = false;
  if (!editing) {
    // Another open edit (a stroke, another control's step) takes this
    // change along instead of being snapshotted over.
    if (!d.EditOpen()) d.BeginStructural();
    editing = true;
    serial = d.Serial();
  }
  changed = true;
}

void DocEdit::Changing(doc::Document& d) {
  begin(d);
  d.Touch();
}
void DocEdit::ChangingPaint(doc::Document& d) {
  begin(d);
  d.TouchPaint();
}
void DocEdit::ChangingComposite(doc::Document& d) {
  begin(d);
  d.TouchComposite();
}
void DocEdit::ChangingRig(doc::Document& d) {
  begin(d);
  d.TouchRig();
}

void DocEdit::Settle(const ui::Context& ctx, doc::Document& d) {
  if (editing && serial != d.Serial()) editing = false;
  if (editing && !changed && !ctx.MouseDown(1)) {
    d.Commit();
    editing = false;
  }
  changed = false;
}

void DocEdit::End(doc::Document& d) {
  if (editing && serial == d.Serial()) d.Commit();
  editing = false;
  changed = false;
}

}  // namespace views
