/*
 * Reads a modal dialog's accept and cancel from modal-context key actions.
 */
#include "views/dialogs/modalkeys.h"

#include "ui/context.h"

namespace views {

// Either of two actions accepts, so two keys can confirm.
bool modalAccept(const ui::Context& ctx) {
  return ctx.ActionPressed(keys::CtxModal, "modal.accept") || ctx.ActionPressed(keys::CtxModal, "modal.acceptAlt");
}

bool modalCancel(const ui::Context& ctx) { return ctx.ActionPressed(keys::CtxModal, "modal.cancel"); }

}  // namespace views
