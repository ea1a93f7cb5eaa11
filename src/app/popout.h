#pragma once
// The popped-out pane: one view shown for a while in a large panel over the
// workspace, with its own leaf and record, in no split tree. At most one at
// a time; nothing of it is saved.
#include <memory>

#include "app/kinds.h"
#include "app/panebody.h"
#include "ui/modal.h"
#include "ui/tree.h"
#include "ui/workspaces.h"

namespace app {

class popout {
 public:
  bool IsOpen() const { return node_ != nullptr; }
  app::Kind Kind() const { return kind_; }
  ui::Node* Node() const { return node_.get(); }
  // Nothing when a pane of kind k is already out; otherwise the current one
  // closes and a new loose leaf of kind k comes out.
  void Show(ui::Workspaces& ws, app::Kind k, paneStates& states);
  // Releases the leaf's record and takes the pane in.
  void Close(paneStates& states);

 private:
  std::unique_ptr<ui::Node> node_;
  app::Kind kind_ = 0;
};

// The panel of a kind: its least size and the fractions of the pane area it
// grows to, titled with the kind's display name (title must outlive it);
// the empty spec for unknown kinds.
ui::ModalSpec popoutSpec(app::Kind k, std::string_view title);
// The body's widget id: never shared with a pane of the same kind in a tree.
std::string popoutBodyID(int paneID);

}  // namespace app
