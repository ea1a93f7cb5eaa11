#pragma once
// The accept and cancel keys of every modal panel and dialog: peeked in the
// panel binding context, never taken, so the panel's own key handling still
// sees them. A dialog with a primary button answers the accept key as that
// button; one without ignores it.
namespace ui {
class Context;
}

namespace views {

// "modal.accept", else "modal.acceptAlt", fired this frame.
bool modalAccept(const ui::Context& ctx);
// "modal.cancel" fired this frame.
bool modalCancel(const ui::Context& ctx);

}  // namespace views
