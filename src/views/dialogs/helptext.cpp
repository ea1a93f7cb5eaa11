// What every help card says, and the keys and gestures it lists, read from
// the key map the toolkit holds for this frame.
#include "i18n/i18n.h"
#include "ui/keyroles.h"
#include "views/dialogs/help.h"

namespace views {

// Each hint asks ui::Keymap() at the moment it is called, so a card shows the bindings of the
// frame it is built in. Before any map is set, keyed and gesture hints read as the unbound mark.
keys::Segs hintKey(std::string_view action) { return keys::Hint(ui::Keymap(), action); }
keys::Segs hintGesture(std::string_view role) { return keys::MouseHint(ui::Keymap(), role); }
// The role's alternative binding; the canvas card uses it for panning with a mouse that has no
// middle button.
keys::Segs hintGestureAlt(std::string_view role) { return keys::MouseAltHint(ui::Keymap(), role); }
// Only the role's modifiers, with no button. The result can be empty, which is why a strip built
// on it may begin with "+".
keys::Segs hintGestureMods(std::string_view role) { return keys::MouseModsHint(ui::Keymap(), role); }
// A single cap from the button's legend, with no map lookup, so it reads the same before any key
// map exists and after any rebinding.
keys::Segs hintButton(int button) { return {keys::Cap(keys::ButtonLegend(keys::Button(button)))}; }
// A single cap for one modifier bit; like a button, it does not depend on the key map.
keys::Segs hintMod(keys::Mods bit) { return {keys::Cap(keys::ModLegend(bit))}; }
// A text segment rather than a cap. The text is used as given, so callers translate it first.
keys::Segs hintWords(std::string_view text) { return {keys::Text(text)}; }

// Both sides are kept even when one is unbound, so copy with cut unbound reads "Ctrl+C · —". The
// separator becomes its own text segment between them.
keys::Segs both(const keys::Segs& a, std::string_view sep, const keys::Segs& b) {
  return keys::Join(a, keys::Text(sep), b);
}

// Appends the word after one space: an MMB cap and "drag" read as "MMB drag".
keys::Segs after(const keys::Segs& a, std::string_view word) {
  return keys::Join(a, keys::Text(" " + std::string(word)));
}

// Prepends the word and one space: "double" and an LMB cap read as "double LMB".
keys::Segs before(std::string_view word, const keys::Segs& a) {
  return keys::Join(keys::Text(std::string(word) + " "), a);
}

namespace {

using Segs = keys::Segs;

// Translates the description when the row is built. The strip is kept as given, because its words
// are already translated by the helpers below.
HelpKey row(Segs k, std::string_view what) { return {std::move(k), i18n::T(what)}; }

// Literal buttons, not map roles: these rows never change with rebinding.
Segs lmb() { return hintButton(keys::ButtonLeft); }
Segs rmb() { return hintButton(keys::ButtonRight); }
// drag, double and scroll go through i18n::T, so the words inside a strip follow the current
// language as the descriptions do.
Segs drag(const Segs& a) { return after(a, i18n::T("drag")); }
Segs twice(const Segs& a) { return before(i18n::T("double"), a); }
Segs scroll() { return hintWords(i18n::T("scroll")); }
// Joins with "+scroll" and no space, so a Shift modifier reads "Shift+scroll". An empty modifier
// set leaves just "+scroll".
Segs plusScroll(const Segs& a) { return keys::Join(a, keys::Text("+" + i18n::T("scroll"))); }

// Translates the title and then each paragraph in order; the rows arrive already translated. A
// card is therefore complete when it returns, and nothing is kept between calls, so the next build
// picks up a new language or binding.
HelpContent card(std::string_view title, std::initializer_list<std::string_view> paras, std::vector<HelpKey> k = {}) {
  HelpContent c;
  c.Title = i18n::T(title);
  for (std::string_view p : paras) c.Paras.push_back(i18n::T(p));
  c.Keys = std::move(k);
  return c;
}

}  // namespace

// The tests reach these twenty rows by index (left button 0, erase 1, second colour 3, pan 5,
// scroll 7, Shift+scroll 8, copy or cut 12), so inserting a row earlier shifts them. The
// second-colour row joins that role's modifiers, a "+" and the eyedropper gesture; with no
// modifiers it reads "+Alt+LMB" under the defaults.
HelpContent helpCanvas2D() {
  return card(
      i18n::Mark("2D Canvas"),
      {i18n::Mark("Where you draw, and where the model's shape comes from. A transparent pixel is not part of the volume, so "
       "erasing is how you carve a silhouette.")},
      {
          row(lmb(), i18n::Mark("draw with the colour in hand")),
          row(hintGesture("mouse.erase"), i18n::Mark("erase to transparent")),
          row(hintGesture("mouse.eyedropper"), i18n::Mark("eyedropper: take the colour under the cursor")),
          row(both(hintGestureMods("mouse.secondColour"), "+", hintGesture("mouse.eyedropper")),
              i18n::Mark("the same, into the second colour")),
          row(both(hintKey("knife.open"), " · ", hintGesture("mouse.knife")),
              i18n::Mark("the Swiss Army Knife, at the cursor — again to close")),
          row(drag(hintGesture("mouse.pan3d")), i18n::Mark("pan")),
          row(drag(hintGestureAlt("mouse.panCanvas")), i18n::Mark("pan, for a mouse with no middle button")),
          row(scroll(), i18n::Mark("zoom, anchored on the cursor")),
          row(plusScroll(hintGestureMods("mouse.erase")), i18n::Mark("pan; two fingers sideways needs no modifier")),
          row(plusScroll(hintGestureMods("mouse.resizeMark")), i18n::Mark("resize the mark in hand: the brush, or the glyph stamp")),
          row(hintKey("tool.mirrorCycle"), i18n::Mark("cycle the mirror: off, one axis, two, all four")),
          row(hintKey("select.all"), i18n::Mark("select this layer's contents")),
          row(both(hintKey("select.copy"), " · ", hintKey("select.cut")),
              i18n::Mark("copy or cut — the selection, or the whole layer if there is none")),
          row(hintKey("select.paste"), i18n::Mark("paste onto this layer; it floats until you place it")),
          row(hintKey("select.pasteAsLayer"), i18n::Mark("paste onto a new layer above the stack")),
          row(hintKey("float.drop"), i18n::Mark("drop a floating paste where it is")),
          row(hintKey("float.cancel"), i18n::Mark("put a floating selection back, cancel a paste, or clear the marquee")),
          row(hintKey("select.delete"), i18n::Mark("empty the selected region")),
          row(hintKey("app.undo"), i18n::Mark("undo")),
          row(hintKey("app.redo"), i18n::Mark("redo")),
      });
}

// Six rows. The left-button and erase rows are tied by their descriptions to Rim paint, and the
// right-button drag is the orbit for that time.
HelpContent helpView3D() {
  return card(i18n::Mark("3D View"),
              {i18n::Mark("Your layers extruded into slabs, live. This is what an export writes."),
               i18n::Mark("The stepped-block key turns the model on its side: the layers become slices stacked upward, and the "
               "canvas becomes a plan of them.")},
              {
                  row(drag(hintGesture("mouse.orbit3d")), i18n::Mark("orbit")),
                  row(drag(hintGesture("mouse.pan3d")), i18n::Mark("pan")),
                  row(scroll(), i18n::Mark("closer, or further away")),
                  row(lmb(), i18n::Mark("while Rim paint is lit: paint this side-wall face with the colour in hand")),
                  row(hintGesture("mouse.erase"), i18n::Mark("clear that face, back to the derived shade")),
                  row(drag(rmb()), i18n::Mark("orbit while Rim paint has the left button")),
              });
}

// The finer drag is built from the Shift modifier and the left button directly, so it reads
// "Shift+LMB drag" whatever the map holds. Only delete and accept come from the key map.
HelpContent helpOutliner() {
  return card(i18n::Mark("Outliner"),
              {i18n::Mark("The layer stack, top of the list first. Click a row to make it active, its name to rename it; the box "
               "is visibility and the S is solo."),
               i18n::Mark("Pinned above it: everything about the active layer that is not a pixel — its depth, where it sits "
               "along z, how opaque it is.")},
              {
                  row(hintKey("layer.delete"), i18n::Mark("delete the selected layers")),
                  row(drag(lmb()), i18n::Mark("a slider: whole steps for pixel counts, hundredths for shade and opacity")),
                  row(drag(both(hintMod(keys::ModShift), "+", lmb())),
                      i18n::Mark("a slower, finer drag, for aiming at one exact value")),
                  row(lmb(), i18n::Mark("on the number beside a slider: type a value instead")),
                  row(hintKey("modal.accept"), i18n::Mark("accept the number you typed")),
              });
}

// Two rows: the eyedropper gesture, and the second-colour modifiers joined to a literal left
// button for clicks on a swatch.
HelpContent helpPalette() {
  return card(i18n::Mark("Palette"),
              {i18n::Mark("The two colours in hand, and the swatches to fill them from. Manage is your whole palette library."),
               i18n::Mark("Vorlie comes with a shelf of palettes, filed by tag. Install... browses them; the ones you keep are "
               "yours like any other, to rename, edit or delete — and Restore puts one back the way it shipped.")},
              {
                  row(hintGesture("mouse.eyedropper"), i18n::Mark("on the canvas: take the colour under the cursor")),
                  row(both(hintGestureMods("mouse.secondColour"), "+", lmb()),
                      i18n::Mark("on a swatch: fill the second colour instead of the first")),
              });
}

// A single shortcut: the save binding.
HelpContent helpProject() {
  return card(i18n::Mark("Project"),
              {i18n::Mark("Which project you are working on, what it is called and where it lives. What comes out of it is the "
               "Export pane's."),
               i18n::Mark("Below the canvas: the settings the whole document shares — which way the layers run, how the side "
               "walls are shaded, and how big the model is in world units.")},
              {row(hintKey("app.save"), i18n::Mark("save the project"))});
}

// The plain left button appears twice and a left drag once. Only the descriptions tell the Look,
// Paint and Move modes apart.
HelpContent helpLayerDeck() {
  return card(i18n::Mark("Layer Deck"),
              {i18n::Mark("The layer stack fanned out in 3D, one card per layer. For finding your way around a deep stack, and "
               "painting on a layer buried inside it.")},
              {
                  row(lmb(), i18n::Mark("in Look: orbit, and click a card to make its layer active")),
                  row(lmb(), i18n::Mark("in Paint: paint the active card, whatever is in front of it")),
                  row(hintGesture("mouse.erase"), i18n::Mark("in Paint: erase")),
                  row(drag(rmb()), i18n::Mark("orbit while Paint or Move has the left button")),
                  row(drag(lmb()), i18n::Mark("in Move: drag a card along z (needs True Z)")),
              });
}

// Nine rows: seven tool bindings, the brush-size pair on a single row joined by " · ", and the
// colour swap.
HelpContent helpTools() {
  return card(i18n::Mark("Tools"),
              {i18n::Mark("The tool in hand, and its settings. The rail down the left is what you draw with; the panel beside it "
               "belongs to whichever tool is lit.")},
              {
                  row(hintKey("tool.brush"), i18n::Mark("brush")),
                  row(hintKey("tool.bucket"), i18n::Mark("bucket")),
                  row(hintKey("tool.texture"), i18n::Mark("texture brush")),
                  row(hintKey("tool.glyph"), i18n::Mark("glyph stamp")),
                  row(hintKey("tool.flextrude"), i18n::Mark("Flextrude: paint over the drawing, then raise it into a slab")),
                  row(hintKey("tool.primitive"), i18n::Mark("shapes: a line, a box, an ellipse or a polygon")),
                  row(hintKey("tool.generate"), i18n::Mark("generator: grow an item from colours and a seed")),
                  row(both(hintKey("tool.brushSmaller"), " · ", hintKey("tool.brushBigger")), i18n::Mark("brush size")),
                  row(hintKey("tool.swapColours"), i18n::Mark("swap the two colours in hand")),
              });
}

// Three mouse rows, all on literal buttons; the double click reads "double LMB" in English.
HelpContent helpMedia() {
  return card(i18n::Mark("Media"),
              {i18n::Mark("Your pictures: what a texture brush works from, references to draw beside, and sheets to lift pieces "
               "out of. They are yours rather than any one project's, so tags and the filter are how you find them."),
               i18n::Mark("Click one to see it beside the shelf. What the button there offers depends on what the picture is "
               "filed as.")},
              {
                  row(lmb(), i18n::Mark("show a picture, with everything you can do to it")),
                  row(twice(lmb()), i18n::Mark("do it: paint with a texture, place a reference on the canvas")),
                  row(rmb(), i18n::Mark("on a tag: rename it, or take it off everything at once")),
              });
}

// Two rows from the export bindings; the file extensions sit inside the translated descriptions.
HelpContent helpExport() {
  return card(i18n::Mark("Export"),
              {i18n::Mark("Everything that comes out of the drawing, one card per kind: the 3D model a game loads, the artwork, "
               "the line art and a photo of the 3D view. All land in the project's own folder, so it has to be saved "
               "first."),
               i18n::Mark("The model also comes out for editors and printers: a Blockbench project, an OBJ with its texture, and "
               "an STL solid at a millimetre per pixel.")},
              {
                  row(hintKey("app.exportModel"), i18n::Mark("export the model — a .glb plus its .meshes.json sidecar")),
                  row(hintKey("app.exportPNG"), i18n::Mark("export the drawing as a PNG")),
              });
}

// Three paragraphs and a single shortcut, the rig delete binding.
HelpContent helpBones() {
  return card(i18n::Mark("Bones"),
              {i18n::Mark("A skeleton over the drawing. Each island the artwork decomposes into becomes a part, and a part "
               "follows whichever bone you put it under."),
               i18n::Mark("Rig arranges the parts and draws the bones: drag from a joint to its tip to make one, and drag from a "
               "tip to chain the next. Pose leaves all that alone and moves the joints."),
               i18n::Mark("Nothing here changes a pixel or what an export writes. The canvas keeps the artwork square to its "
               "grid; only the rig moves.")},
              {row(hintKey("rig.delete"), i18n::Mark("remove the bone or part in hand"))});
}

// Ten rows. The workspace row shows only workspace.1 and workspace.9 with " … " between them, and
// the two left-drag rows are told apart only by their descriptions.
HelpContent helpForApp() {
  // Built with an empty title, because the title is replaced after card returns.
  HelpContent c = card(
      "", {i18n::Mark("Paint a 2D grid and the model is derived from it. Every pane can show any view — the tab at its top left "
           "is what changes which.")},
      {
          row(hintKey("command.open"), i18n::Mark("search every pane and command by name")),
          row(hintKey("setup.open"), i18n::Mark("settings, layouts, the project and how it all looks")),
          row(lmb(), i18n::Mark("on a pane's title tab: choose what that pane shows")),
          row(drag(lmb()), i18n::Mark("the dotted grip in a header: move the pane, here or into another workspace")),
          row(twice(lmb()), i18n::Mark("the same grip: fold the pane to a strip, and unfold it again")),
          row(drag(lmb()), i18n::Mark("a gutter between panes: give one of them more room")),
          row(both(hintKey("workspace.1"), " … ", hintKey("workspace.9")), i18n::Mark("go straight to that workspace")),
          row(rmb(), i18n::Mark("a workspace square: rename, duplicate or close it")),
          row(hintKey("app.quit"), i18n::Mark("quit — you are asked first when there is unsaved work")),
          row(hintKey("select.clear"), i18n::Mark("never quits: it dismisses whatever is open")),
      });
  c.Title = "Vorlie";  // the product's name, never translated
  return c;
}

// With Keys empty this card gets no SHORTCUTS section, and its width is 340 unless the title is
// wider; the same holds for every card below.
HelpContent helpSettings() {
  return card(i18n::Mark("Settings"), {i18n::Mark("Preferences that follow you between projects, and are no part of any drawing. They save "
                           "the moment you change them.")});
}

// One paragraph, no shortcuts.
HelpContent helpLayouts() {
  return card(i18n::Mark("Layouts"), {i18n::Mark("A layout is every workspace saved under a name. Applying one replaces the lot, so it is how "
                          "you switch between arrangements you have set up.")});
}

// One paragraph and no shortcut rows of its own.
HelpContent helpKeys() {
  return card(i18n::Mark("Keys"), {i18n::Mark("Every shortcut in the app, and the one place to change them. Click the keys beside a row and "
                       "press what you would rather use.")});
}

// One paragraph, no shortcuts.
HelpContent helpGlyphs() {
  return card(i18n::Mark("Glyphs"), {i18n::Mark("Every character of every font on your machine. Click one to put it in the glyph stamp's "
                         "hand, then press it into the canvas.")});
}

// One paragraph, no shortcuts.
HelpContent helpAppearance() {
  return card(i18n::Mark("Appearance"), {i18n::Mark("How the interface itself is drawn — its colours, spacing and corners. It changes nothing "
                             "in your artwork.")});
}

// One paragraph, no shortcuts.
HelpContent helpShaders() {
  return card(i18n::Mark("Shaders"), {i18n::Mark("The numbers behind the app's own shaders, lifted out where you can reach them. Nothing here "
                          "touches your artwork.")});
}

// One paragraph, no shortcuts.
HelpContent helpCredits() {
  return card(i18n::Mark("Credits"),
              {i18n::Mark("Whose work is in this program, and under what terms. Everything you make with it is yours.")});
}

// One paragraph, no shortcuts.
HelpContent helpChoose() {
  return card(i18n::Mark("Choose"),
              {i18n::Mark("A pane that has not been told what to show yet. Use the tab at its top left to pick a view.")});
}

// Two paragraphs and no shortcuts.
HelpContent helpVector() {
  return card(i18n::Mark("Vector"),
              {i18n::Mark("The model as line art, from whatever angle the 3D view in this workspace is set to. Orbit there and "
               "the picture here follows."),
               i18n::Mark("The page is always the canvas's shape. Pick how the shapes are drawn, what they are coloured, and "
               "write it out as an .svg beside the other exports.")});
}

// Three paragraphs and no shortcuts; the ffmpeg name stays inside the translated text.
HelpContent helpRecorder() {
  return card(i18n::Mark("Recorder"),
              {i18n::Mark("Turns the model on a turntable and writes the result as a file that plays. It starts from whatever "
               "angle the 3D view in this workspace is set to, so line the shot up there first."),
               i18n::Mark("It also films the canvas as you draw it, or the whole app window while you use it — that last one "
               "runs until you stop it, and can be paused."),
               i18n::Mark("A GIF needs nothing installed but cannot keep a fast rate. A video needs ffmpeg, and the switch says "
               "so when there is none.")});
}

// Two paragraphs, no shortcuts.
HelpContent helpRig3D() {
  return card(i18n::Mark("Rig 3D"),
              {i18n::Mark("The extruded model with the bones applied — what the pose actually does to the thing you will export."),
               i18n::Mark("There is no at-rest switch: the 3D view already shows the model as designed, so put the two panes "
               "side by side and you have both answers at once.")});
}

// Three paragraphs, no shortcuts.
HelpContent helpAnimation() {
  return card(i18n::Mark("Animation"),
              {i18n::Mark("A phrase is a loop of poses, and its timeline is ruled in bars and beats rather than frames. Set the "
               "tempo, pose the bones, and pin what they are doing to the playhead."),
               i18n::Mark("Dragging the playhead puts its pose on the rig, so a Bones or Rig 3D pane beside this one is the "
               "preview — and an export writes whichever frame you are parked on."),
               i18n::Mark("Keys snap to the grid, thirds included: a triplet is not a rounded eighth. Stop puts the playhead back "
               "where it started, so listening to a loop costs you nothing.")});
}

}  // namespace views
