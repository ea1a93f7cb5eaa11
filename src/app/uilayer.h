#pragma once
// The doubled-resolution UI layer: panes are drawn at twice the window's
// size into one render texture and copied down, so a pane that did not
// change is copied instead of drawn. Its pixels replace the window's where
// it is copied (the layer carries the panes' backgrounds).
#include <functional>
#include <utility>

#include "rl/rl.h"

namespace app {

class uiLayer {
 public:
  ~uiLayer() { unload(); }
  // Follows the window: (in use, rebuilt). Off at a DPI scale other than 1;
  // a failed creation is retried on the next frame.
  std::pair<bool, bool> sync();
  // Redraws rectangle r of the layer (window coordinates) with draw.
  void redraw(rl::Rectangle r, const std::function<void()>& draw);
  // Copies rectangle r of the layer onto the window.
  void blit(rl::Rectangle r);
  void unload();
  bool ready() const { return ready_; }

 private:
  rl::RenderTexture2D rt_{};
  int w_ = 0, h_ = 0;
  bool ready_ = false;
};

}  // namespace app
