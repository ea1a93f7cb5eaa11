#pragma once
// The Shaders pane: pick one shader of the registry and tune its values
// live — sliders, switches and colour swatches in cards named after the
// rows' groups, and a button that puts every value back. A shader without
// rows shows a note instead. The pane changes nothing itself: Draw answers
// a ShaderAction and the shell carries it out. An idle frame allocates
// nothing (rows in frame scratch, ids in stack buffers, kept tooltips).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rl/core/types.h"
#include "ui/groupmenu.h"
#include "views/common/pane.h"
#include "views/common/panescroll.h"

namespace ui {
class Context;
}

namespace views {

// What one draw asks for; all false or empty when nothing happened. Only
// the last control touched in a frame is reported. Ids and keys are the
// registry's own texts (valid for the run).
struct ShaderAction {
  bool PickShader = false;  // open the shaders menu under PickAt
  rl::Rectangle PickAt{};
  bool SetFloat = false;   // slider Key of ShaderID to Value
  bool SetToggle = false;  // toggle Key of ShaderID to On
  bool OpenWheel = false;  // the colour picker for colour row Key, anchored at WheelAt
  rl::Rectangle WheelAt{};
  bool Reset = false;  // every value of ShaderID back to its default
  std::string_view ShaderID, Key;
  float Value = 0;
  bool On = false;
};

class ShaderPane : public PaneState {
 public:
  // One frame of the pane; id prefixes every widget id.
  ShaderAction Draw(ui::Context& ctx, std::string_view id, rl::Rectangle r);
  std::string_view Selected() const { return selected; }
  // Selects id when the registry has it; else nothing changes.
  void Select(std::string_view id);

  PaneScroll scroll;
  std::string selected;  // a new pane starts on the first shader with rows
};

std::unique_ptr<ShaderPane> NewShaderPane();

// The chooser's menu: one group per category with shaders, in registry
// order; item ids are registry indices, the selected one marked current.
std::vector<ui::MenuGroup> ShaderMenuGroups(std::string_view selected);

}  // namespace views
