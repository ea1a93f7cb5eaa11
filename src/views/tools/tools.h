#pragma once
// The Tools pane: a rail of the seven tool keys along the left edge and,
// beside it, a scrolling column of cards that set up the tool in hand. The
// widgets write the document's tool settings (doc::Tool) straight away;
// anything that touches layers, media, glyphs or generators is asked for
// through the returned ToolsAction and carried out by the application.
#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "doc/tool.h"
#include "glyph/glyph.h"
#include "rl/core/types.h"
#include "ui/icons.h"
#include "views/common/pane.h"
#include "views/common/panescroll.h"

namespace ui {
class Context;
}
namespace doc {
class Document;
}
namespace media {
struct Item;
}
namespace generate {
class Generator;
}

namespace views {

// The pane's own record.
struct ToolsState : PaneState {
  float TexScroll = 0;   // the texture panel's picture grid
  float RailScroll = 0;  // the rail, 0 at the top
  PaneScroll Scroll;     // the settings column
};

// What the glyph panel and the Glyphs pane ask for; the zero value asks
// for nothing. The application carries out at most one of OpenFontMenu,
// Browse, Rescan and UseFace (in that order), then Pick, then Forget.
struct GlyphAction {
  int32_t Pick = 0;  // put this glyph in hand
  std::string PickFace;
  int32_t Forget = 0;  // take it out of the recent glyphs
  std::string ForgetFace;
  std::string UseFace;  // stamp from this face
  bool OpenFontMenu = false;
  rl::Rectangle MenuAt{};
  bool Browse = false;  // open the Glyphs pane
  bool Rescan = false;
  bool operator==(const GlyphAction&) const = default;
};

// A recent glyph: a code point (0: none) and its face's id ("" for the
// stamp font).
struct RecentGlyph {
  int32_t Rune = 0;
  std::string Face;
  bool operator==(const RecentGlyph&) const = default;
};
// What the generator panel asks for; the zero value asks for nothing, and
// any number of its requests may come in one frame.
struct GenerateAction {
  std::string Pick;  // a generator's id: chosen unless it is the one in use
  bool SetParam = false;
  std::string ParamKey;
  float ParamValue = 0;
  bool AddColour = false;     // Colour goes at the end of the shelf
  bool RemoveColour = false;  // the shelf colour at ColourAt goes
  doc::Color Colour;
  int ColourAt = 0;
  bool OpenWheel = false;  // the colour picker, aimed at the shelf
  rl::Rectangle WheelAt{};  // the shelf's button row, every frame it is drawn
  bool Reroll = false;
  bool PickChoice = false;  // the choice menu of ChoiceKey, under PickAt
  std::string ChoiceKey;
  rl::Rectangle PickAt{};
  bool operator==(const GenerateAction&) const = default;
};

// The pane's answer; the zero value asks for nothing.
struct ToolsAction {
  bool AddTexture = false;    // start importing a picture as a brush texture
  std::string RemoveTexture;  // media id to delete, empty for none
  GlyphAction Glyph;
  std::string PickTexture;  // media id to put into the texture brush
  bool ManageMedia = false;  // open the Media pane
  GenerateAction Generate;
  bool Flextrude = false;       // raise the marked cells now
  bool ClearFlexCells = false;  // unmark every cell
  // A colour chip was clicked: the colour picker opens on WheelSlot at the
  // chip's bottom-left corner.
  bool OpenWheel = false;
  doc::Slot WheelSlot = doc::Slot::Primary;
  rl::Rectangle WheelAt{};
};

class MediaThumbs;  // views/mediathumbs.h

// What the glyph panel shows: the faces found, the stamp font and its face,
// the scan's progress and the recent glyphs.
// The other open fonts, by face id.
using FontMap = std::map<std::string, glyph::Font, std::less<>>;

struct GlyphModel {
  std::vector<glyph::Face> Faces;
  const glyph::Font* Font = nullptr;  // none while no font is open
  glyph::Face Face;
  int Done = 0, Total = 0;  // font files scanned, and to scan
  std::vector<RecentGlyph> Recent;
  const FontMap* Fonts = nullptr;  // the shelf's other faces; may be null
  bool Scanning() const { return Done < Total; }
  // The stamp font for "" or the stamp face's id, else the open font of
  // that face, or null.
  const glyph::Font* fontFor(std::string_view id) const;
};

// What the generator panel and the canvas's sowing read; without a
// generator the panel draws nothing and nothing is sown.
struct GenerateModel {
  const generate::Generator* Gen = nullptr;
  std::map<std::string, float> Values;  // every parameter: stored over defaults
  std::vector<doc::Color> Shelf;        // first at the bottom of the item
  bool Ready() const { return Gen != nullptr; }
  // The shelf, or when it is empty the colour in hand as the brush would
  // paint it (brushColour).
  std::vector<doc::Color> Colours(const doc::Document& d) const;
};

// One key of the rail.
struct toolButton {
  doc::ToolKind kind = doc::ToolKind::Brush;
  ui::Icon icon = 0;
  std::string_view name;  // translated
  std::string_view hint;  // translated
};

// The seven keys in rail order, names and hints translated on each call.
std::array<toolButton, 7> toolButtons();
// The rail's content height for n keys: n 44-pixel keys, Gap between them,
// Pad above and below; 0 without keys.
float railContentH(int n);
// The rail's width for n keys in a pane paneH high: 44 + 2 Pad, and the
// scrollbar's 12 more when the keys do not fit.
float toolRailW(int n, float paneH);
// Key i of a rail scrolled by scroll.
rl::Rectangle railKeyAt(rl::Rectangle rail, int i, float scroll);

// One tool key, id + ".tool" + the kind's number, on while its tool is in
// hand; a click puts the tool in hand (writes only the kind). The rail and
// the quick panel draw their keys with it.
bool toolKey(ui::Context& ctx, std::string_view id, rl::Rectangle r, const toolButton& b, doc::Document& d);
// The rail; a click writes only the tool kind.
void drawToolRail(ui::Context& ctx, std::string_view id, rl::Rectangle r, std::span<const toolButton> entries,
                  doc::Document& d, ToolsState& st);
// The settings column: the tool's cards, the mixing card and, for some
// tools, the input-bindings card.
ToolsAction drawToolSettings(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d,
                             const std::vector<media::Item>& textures, std::string_view texID,
                             const MediaThumbs* thumbs, const GlyphModel& glyph, const GenerateModel& gen,
                             ToolsState& st);
// The whole pane.
ToolsAction DrawToolsPane(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d,
                          const std::vector<media::Item>& textures, std::string_view texID, const MediaThumbs* thumbs,
                          const GlyphModel& glyph, const GenerateModel& gen, ToolsState& st);

// The warning the mixing card shows for a tool while a mode other than
// Normal is chosen; empty for none.
std::string_view mixWarnFor(doc::ToolKind k);

}  // namespace views
