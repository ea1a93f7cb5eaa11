#pragma once
// The card shown before a new or another project would replace a document
// with unsaved changes: it says what would be lost and returns the user's
// choice. It changes nothing itself.
#include <string>
#include <string_view>

#include "rl/core/types.h"

namespace ui {
class Context;
}

namespace views {

// 0 opening another project, 1 starting a new one: chooses the wording.
using UnsavedWhat = int;
// 0 no answer, 1 cancel, 2 go on without saving, 3 save first (or save as).
using UnsavedChoice = int;

inline constexpr float kUnsavedW = 560;

class UnsavedDialog {
 public:
  void Open(std::string name, UnsavedWhat what, bool hasFolder) {
    open_ = true;
    name_ = std::move(name);
    what_ = what;
    hasFolder_ = hasFolder;
  }
  void Close() { open_ = false; }
  bool IsOpen() const { return open_; }
  bool HasFolder() const { return hasFolder_; }
  UnsavedWhat What() const { return what_; }
  // Draws the open dialog over area (the window less the status bar) and
  // answers this frame's choice; 0 and nothing drawn when closed. A click
  // on a button, the accept key (the primary button's answer) or the cancel
  // key answers.
  UnsavedChoice Draw(ui::Context& ctx, rl::Rectangle area);

  // The save button's label and tooltip, translated.
  std::pair<std::string_view, std::string_view> saveLabel() const;
  std::string_view discardLabel() const;
  std::string_view consequence() const;

 private:
  bool open_ = false;
  std::string name_;
  UnsavedWhat what_ = 0;
  bool hasFolder_ = false;
};

}  // namespace views
