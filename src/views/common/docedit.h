#pragma once
// Turns a gesture on a control that edits the document (a slider dragged, a
// value typed, a swatch picked) into one undo step: the first change opens a
// step, and the first frame with no change and the left button up closes it.
// A step that was open on another document (one adopted since) is dropped:
// nothing is written to the new document, and its next change opens afresh.
#include <cstdint>

namespace doc {
class Document;
}
namespace ui {
class Context;
}

namespace views {

struct DocEdit {
  bool editing = false;  // a step is open on the document for this control
  bool changed = false;  // the document changed through this in the current frame
  uint64_t serial = 0;   // the document the open step belongs to

  // Each opens the step if needed, then marks what the change touched. Call
  // it before writing the change into the document: the step's snapshot is
  // taken when it opens.
  void Changing(doc::Document& d);           // document and shape
  void ChangingPaint(doc::Document& d);      // document, shape kept
  void ChangingComposite(doc::Document& d);  // document revision only
  void ChangingRig(doc::Document& d);        // rig only
  // Once per frame after the controls that feed it: closes the step when
  // the change is over.
  void Settle(const ui::Context& ctx, doc::Document& d);
  // Closes an open step now, whatever the button does (its pane is gone or
  // was not drawn).
  void End(doc::Document& d);

 private:
  void begin(doc::Document& d);
};

}  // namespace views
