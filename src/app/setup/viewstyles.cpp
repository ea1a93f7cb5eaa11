// The ground and material styles every 3D pane shares, preferences like the
// rest of the settings: their menus, opened from a 3D pane's chips and from
// the Settings pane, and the setters that store a pick.
#include "app/app.h"
#include "gpu/style.h"
#include "i18n/i18n.h"
#include "views/view3d/grid3d.h"
#include "views/view3d/orbit.h"

namespace app {

void App::openGridMenu(rl::Rectangle at) {
  const std::vector<std::string> items = views::GridStyleNames();
  const rl::Vector2 c = menuCorner(at, items);
  gridMenu_.OpenMenu("gridmenu", c.x, c.y, items, screenRect());
}

void App::openModelMenu(rl::Rectangle at) {
  const std::vector<std::string> items = views::ModelStyleNames();
  const rl::Vector2 c = menuCorner(at, items);
  modelMenu_.OpenMenu("modelmenu", c.x, c.y, items, screenRect());
}

void App::setGridStyle(int i) {
  if (i < 0 || i >= views::kGridStyles) return;
  cfg_.SetGrid3D(views::GridStyleKey(i));
  // A failed save shows its own message after this one.
  status_ = i18n::Tf("3D grid: %s", views::GridStyleNames()[size_t(i)]);
  saveConfig();
}

void App::setModelStyle(int i) {
  if (i < 0 || i > 3) return;
  cfg_.SetModel3D(gpu::Key(gpu::ModelStyle(i)));
  saveConfig();
}

void App::processGridMenu() {
  if (auto [i, picked] = gridMenu_.Process(ctx_); picked) setGridStyle(i);
}

void App::processModelMenu() {
  if (auto [i, picked] = modelMenu_.Process(ctx_); picked) setModelStyle(i);
}

bool App::styleMenuOpen(std::string_view id) const {
  if (id == "gridmenu") return gridMenu_.popup().IsOpen();
  if (id == "modelmenu") return modelMenu_.popup().IsOpen();
  return false;
}

}  // namespace app
