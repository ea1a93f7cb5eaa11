#pragma once
// The keys every panel shares, peeked (the key stays for whoever else asks
// in the same frame).
namespace ui {
class Context;
}

namespace views {

// "modal.cancel" fired this frame in the panel binding context.
bool modalCancel(ui::Context& ctx);

}  // namespace views
