/*
 * Reports whether the modal cancel action fired, read in the modal binding context.
 */
#include "views/modalkeys.h"

#include "ui/context.h"

namespace views {

bool modalCancel(ui::Context& ctx) { return ctx.ActionPressed(keys::CtxModal, "modal.cancel"); }

}  // namespace views
