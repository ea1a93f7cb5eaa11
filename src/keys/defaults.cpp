// The built-in key and mouse bindings and their descriptions.
#include <cstdio>
#include <cstdlib>

#include "i18n/i18n.h"
#include "keys/keys.h"

namespace keys {
namespace {

// One row of the default key table: the action id, its chord text as Parse reads it, the context
// value and the description marked for translation.
struct KeyDefault {
  std::string_view action;
  std::string_view chord;
  int32_t ctx;
  std::string_view optional;  // modifier part of a chord ("Shift+"), or ""
  std::string_view description;
};


// Every bindable action, in the order the keys pane lists them.
constexpr KeyDefault kKeyDefaults[] = {
    {"app.save", "Ctrl+S", CtxGlobal, "", i18n::Mark("Save the project")},
    {"app.exportModel", "Ctrl+E", CtxGlobal, "", i18n::Mark("Export the model")},
    {"app.exportPNG", "Ctrl+Shift+E", CtxGlobal, "", i18n::Mark("Export a PNG")},
    {"app.quit", "Ctrl+Q", CtxGlobal, "", i18n::Mark("Quit")},
    {"app.undo", "Ctrl+Z", CtxGlobal, "", i18n::Mark("Undo")},
    {"app.redo", "Ctrl+Shift+Z", CtxGlobal, "", i18n::Mark("Redo")},
    {"app.redoAlt", "Ctrl+Y", CtxGlobal, "", i18n::Mark("Redo (second key)")},
    {"tool.brush", "B", CtxGlobal, "", i18n::Mark("Pick up the brush")},
    {"tool.bucket", "G", CtxGlobal, "", i18n::Mark("Pick up the bucket")},
    {"tool.texture", "N", CtxGlobal, "", i18n::Mark("Pick up the texture brush")},
    {"tool.glyph", "T", CtxGlobal, "", i18n::Mark("Pick up the glyph stamp")},
    {"tool.flextrude", "F", CtxGlobal, "", i18n::Mark("Pick up Flextrude")},
    {"tool.primitive", "U", CtxGlobal, "", i18n::Mark("Pick up the shape tool")},
    {"tool.generate", "K", CtxGlobal, "", i18n::Mark("Pick up the generator")},
    {"tool.swapColours", "X", CtxGlobal, "", i18n::Mark("Swap the two colours")},
    {"tool.brushBigger", "]", CtxGlobal, "", i18n::Mark("Bigger brush")},
    {"tool.brushSmaller", "[", CtxGlobal, "", i18n::Mark("Smaller brush")},
    {"tool.mirrorCycle", "M", CtxGlobal, "", i18n::Mark("Cycle the mirror")},
    {"select.all", "Ctrl+A", CtxCanvas2D, "", i18n::Mark("Select the layer's contents")},
    {"select.copy", "Ctrl+C", CtxCanvas2D, "", i18n::Mark("Copy")},
    {"select.cut", "Ctrl+X", CtxCanvas2D, "", i18n::Mark("Cut")},
    {"select.paste", "Ctrl+V", CtxCanvas2D, "", i18n::Mark("Paste")},
    {"select.pasteAsLayer", "Ctrl+Shift+V", CtxCanvas2D, "", i18n::Mark("Paste as a new layer")},
    {"layer.delete", "Delete", CtxOutliner, "", i18n::Mark("Delete the selected layers")},
    {"rig.delete", "Delete", CtxBones, "", i18n::Mark("Delete the bone or part in hand")},
    {"select.clear", "Escape", CtxGlobal, "", i18n::Mark("Clear the selection")},
    {"select.delete", "Delete", CtxCanvas2D, "", i18n::Mark("Delete what is selected")},
    {"prim.finish", "Enter", CtxCanvas2D, "", i18n::Mark("Close the shape")},
    {"prim.back", "Backspace", CtxCanvas2D, "", i18n::Mark("Take back the last corner")},
    {"workspace.1", "Ctrl+1", CtxGlobal, "", i18n::Mark("Go to workspace 1")},
    {"workspace.2", "Ctrl+2", CtxGlobal, "", i18n::Mark("Go to workspace 2")},
    {"workspace.3", "Ctrl+3", CtxGlobal, "", i18n::Mark("Go to workspace 3")},
    {"workspace.4", "Ctrl+4", CtxGlobal, "", i18n::Mark("Go to workspace 4")},
    {"workspace.5", "Ctrl+5", CtxGlobal, "", i18n::Mark("Go to workspace 5")},
    {"workspace.6", "Ctrl+6", CtxGlobal, "", i18n::Mark("Go to workspace 6")},
    {"workspace.7", "Ctrl+7", CtxGlobal, "", i18n::Mark("Go to workspace 7")},
    {"workspace.8", "Ctrl+8", CtxGlobal, "", i18n::Mark("Go to workspace 8")},
    {"workspace.9", "Ctrl+9", CtxGlobal, "", i18n::Mark("Go to workspace 9")},
    {"knife.open", "S", CtxGlobal, "", i18n::Mark("Open the Swiss Army Knife")},
    {"float.left", "Left", CtxFloating, "Shift+", i18n::Mark("Nudge the paste left")},
    {"float.right", "Right", CtxFloating, "Shift+", i18n::Mark("Nudge the paste right")},
    {"float.up", "Up", CtxFloating, "Shift+", i18n::Mark("Nudge the paste up")},
    {"float.down", "Down", CtxFloating, "Shift+", i18n::Mark("Nudge the paste down")},
    {"float.drop", "Enter", CtxFloating, "", i18n::Mark("Drop the paste here")},
    {"float.dropAlt", "KpEnter", CtxFloating, "", i18n::Mark("Drop the paste here (second key)")},
    {"float.cancel", "Escape", CtxFloating, "", i18n::Mark("Cancel what is in flight")},
    {"float.delete", "Delete", CtxFloating, "", i18n::Mark("Delete what is in flight")},
    {"float.pasteAgain", "Ctrl+V", CtxFloating, "", i18n::Mark("Paste again")},
    {"image.rotateCW", "R", CtxImageEditor, "", i18n::Mark("Rotate a quarter turn")},
    {"image.rotateCCW", "Shift+R", CtxImageEditor, "", i18n::Mark("Rotate back a quarter turn")},
    {"image.flipH", "H", CtxImageEditor, "", i18n::Mark("Flip left to right")},
    {"image.flipV", "V", CtxImageEditor, "", i18n::Mark("Flip top to bottom")},
    {"image.zoomReset", "0", CtxImageEditor, "", i18n::Mark("Reset the zoom")},
    {"image.accept", "Enter", CtxImageEditor, "", i18n::Mark("Use the image")},
    {"image.acceptAlt", "KpEnter", CtxImageEditor, "", i18n::Mark("Use the image (second key)")},
    {"image.cancel", "Escape", CtxImageEditor, "", i18n::Mark("Close the editor")},
    {"modal.accept", "Enter", CtxModal, "", i18n::Mark("Confirm a panel")},
    {"modal.acceptAlt", "KpEnter", CtxModal, "", i18n::Mark("Confirm a panel (second key)")},
    {"modal.cancel", "Escape", CtxModal, "", i18n::Mark("Dismiss a panel")},
    {"command.open", "Ctrl+P", CtxGlobal, "", i18n::Mark("Search for a command")},
    {"command.next", "Down", CtxCommandPalette, "", i18n::Mark("Next command")},
    {"command.prev", "Up", CtxCommandPalette, "", i18n::Mark("Previous command")},
    {"setup.open", "Ctrl+,", CtxGlobal, "", i18n::Mark("Open the setup panel")},
};

// One default mouse role: its id, the primary and alternative bind texts as ParseMouse reads them
// (an empty text is the none bind) and the marked description.
struct MouseDefault {
  std::string_view role;
  std::string_view primary;
  std::string_view alt;
  std::string_view description;
};

// Several roles share a bind, such as MMB for panning in 3D and on the canvas, and a bare Ctrl or
// Shift names a role that applies while that modifier is held.
constexpr MouseDefault kMouseDefaults[] = {
    {"mouse.orbit3d", "LMB", "", i18n::Mark("Orbit in 3D")},
    {"mouse.pan3d", "MMB", "Space+LMB", i18n::Mark("Pan in 3D")},
    {"mouse.panCanvas", "MMB", "Space+LMB", i18n::Mark("Pan the canvas")},
    {"mouse.eyedropper", "Alt+LMB", "", i18n::Mark("Eyedropper")},
    {"mouse.secondColour", "Ctrl", "", i18n::Mark("Use the second colour")},
    {"mouse.erase", "Shift+LMB", "", i18n::Mark("Erase")},
    {"mouse.listAdd", "Ctrl", "", i18n::Mark("Add a row to the selection")},
    {"mouse.listRange", "Shift", "", i18n::Mark("Select up to this row")},
    {"mouse.knife", "RMB", "", i18n::Mark("Open the Swiss Army Knife")},
    {"mouse.resizeMark", "Ctrl", "", i18n::Mark("Resize the brush with the wheel")},
};

// Works like MustParse for mouse binds: a table entry that does not parse prints the error to
// stderr and aborts, so a bad default shows on the first Table call.
MouseBind MustParseMouse(std::string_view text) {
  auto b = ParseMouse(text);
  if (!b) {
    std::fprintf(stderr, "%s\n", b.error().msg.c_str());
    std::abort();
  }
  return *b;
}

// The tables read once.
struct Tables {
  // Default key bindings keyed by action id; the map orders them by id, not by table order.
  Bindings keys;
  MouseSpecs mouse;

  // Parses both tables once, and every default key binding gets TriggerPress, so no default fires
  // on auto-repeat.
  Tables() {
    for (const auto& d : kKeyDefaults) {
      Binding b;
      b.Chord = MustParse(d.chord);
      b.Ctx = d.ctx;
      b.Trigger = TriggerPress;
      // Only the nudge rows set this: "Shift+" + "A" parses to Shift (2) plus key A, and only its
      // Mods are kept as the optional set.
      if (!d.optional.empty()) {
        // "Shift+" reads as the modifiers of a chord on any key.
        b.Optional = MustParse(std::string(d.optional) + "A").Mods;
      }
      // emplace keeps the first entry if an action id were listed twice.
      keys.emplace(std::string(d.action), b);
    }
    for (const auto& d : kMouseDefaults) {
      // An empty alt text, as in the orbit role, parses to the none bind.
      mouse.emplace(std::string(d.role), MouseSpec{MustParseMouse(d.primary), MustParseMouse(d.alt)});
    }
  }
};

// The function-local static builds the tables on the first call and shares them afterwards;
// Defaults and MouseDefaults hand out copies.
const Tables& Table() {
  static const Tables t;
  return t;
}

// Ctrl turned into Super, as the platform "darwin" writes its shortcuts.
Mods Darwin(Mods m) {
  // Without Ctrl the set comes back unchanged; otherwise bit 1 is cleared and bit 8 set, so
  // Ctrl+Shift (3) becomes Shift+Super (10).
  if (!m.Has(ModCtrl)) return m;
  return (m & ~ModCtrl) | ModSuper;
}

}  // namespace

Bindings Defaults(std::string_view platform) {
  // Starts from a copy, so the darwin rewrite never touches the shared table.
  Bindings out = Table().keys;
  if (platform == "darwin") {
    // Only the chord's modifiers change; Optional stays as parsed, so the nudge keys still allow
    // Shift.
    for (auto& [action, b] : out) b.Chord.Mods = Darwin(b.Chord.Mods);
  }
  return out;
}

// Applies the same rule as Defaults to both binds of every role, so "Ctrl" alone (1) becomes Super
// alone (8).
MouseSpecs MouseDefaults(std::string_view platform) {
  MouseSpecs out = Table().mouse;
  if (platform == "darwin") {
    for (auto& [role, spec] : out) {
      spec.Primary.Mods = Darwin(spec.Primary.Mods);
      spec.Alt.Mods = Darwin(spec.Alt.Mods);
    }
  }
  return out;
}

// A linear scan of the key table by id; an id the table lacks comes back as given, untranslated.
std::string Name(std::string_view action) {
  for (const auto& d : kKeyDefaults) {
    if (d.action == action) return i18n::T(d.description);
  }
  return std::string(action);
}

// The same lookup over the mouse table; an unknown role comes back as its id.
std::string RoleName(std::string_view role) {
  for (const auto& d : kMouseDefaults) {
    if (d.role == role) return i18n::T(d.description);
  }
  return std::string(role);
}

}  // namespace keys
