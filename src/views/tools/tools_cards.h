#pragma once
// The cards of the Tools pane's settings column: Brush, Bucket, Flextrude,
// Shapes, mixing and input bindings, with the pieces they share (the size
// row, the shape keys, the footprint preview). Every control writes the
// document's tool settings while it is drawn; none is an undo step.
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "doc/tool.h"
#include "keys/keys.h"
#include "rl/core/types.h"
#include "ui/card.h"
#include "ui/icons.h"
#include "ui/ids.h"
#include "ui/section.h"
#include "views/common/cellgrid.h"
#include "views/tools/tools.h"

namespace generate {
struct Param;
}
namespace ui {
struct MenuGroup;
}

namespace views {

struct glyphAtlas;  // views/common/glyphatlas.h

// ---- shared pieces ----
// id + part, composed on the stack.
struct subID : ui::IdBuf {
  subID(std::string_view id, std::string_view part) { Add(id).Add(part); }
};
// Texts of the cards are views: translations (i18n::TV) valid for the run,
// or kept and formatted texts in frame scratch (ui::KeptText), valid until
// the next Context::Begin.
// The plain-text legends of "tool.brushSmaller" and "tool.brushBigger" on
// the toolkit's current key map.
std::pair<std::string, std::string> brushKeys();
// A whole-number slider over a stored value: drawn clamped to lo .. hi, the
// stored value written only when the user changes it.
void storedSliderInt(ui::Context& ctx, std::string_view id, rl::Rectangle r, std::string_view label,
                     std::string_view tip, int* value, int lo, int hi);
// A warning row: 13-pixel text in the "orange" palette colour.
void warnLine(rl::Rectangle r, std::string_view text);
std::string_view brushSizeLabel();
std::string_view shapeNote(doc::BrushShape s);
// "%dx%d px  ·  %s  ·  %s and %s".
std::string_view sizeNote(const doc::Document& d);
void drawBrushSize(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d);
void drawShapeKeys(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d);
// The size row, the size note when not empty, and the shape keys.
void sizeRows(ui::Section& s, ui::Context& ctx, std::string_view id, doc::Document& d, std::string_view label,
              std::string_view note);
// The cell size of the footprint preview in a w × h row, 1 .. 8.
int previewCell(float w, float h);
void drawBrushPreview(const doc::Document& d, rl::Rectangle r);

// ---- Brush, Bucket, Flextrude ----
void drawBrushSettings(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d);
std::string_view toleranceNote(int tolerance);
std::string_view contiguousNote(bool on);
void drawBucketSettings(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d);
std::string_view flextrudeNote(const doc::Document& d);
// Why "Raise" and "Clear" are disabled; empty when they are live.
std::string_view raiseWhy(const doc::Document& d);
std::string_view clearWhy(const doc::Document& d);
void drawFlextrudeSettings(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d,
                           ToolsAction& act);
// The chip tooltip of a paint colour: its hex form or "none", " — ", the hint.
std::string_view chipTip(const doc::Document& d, doc::Slot s);
void drawToolColors(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d, ToolsAction& act);

// ---- the Texture Brush (tools_texture.cpp) ----
// The TEXTURES card (the picture strip, its notes and buttons) and the
// stroke card (size, shape, scale); sets only the four texture fields.
ToolsAction drawTextureSettings(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d,
                                const std::vector<media::Item>& textures, std::string_view texID,
                                const MediaThumbs* thumbs, ToolsState& ts);
// The first item with that id; null for "" or no match.
const media::Item* findItem(const std::vector<media::Item>& items, std::string_view id);
// The strip's height for n textures in a stack w wide: 1 to 3 lines of 52.
float textureStripH(int n, float w);
std::string_view textureStripNote(const std::vector<media::Item>& textures);
std::string_view chosenTextureNote(const media::Item* chosen);
void drawTextureLibrary(ui::Context& ctx, std::string_view id, ui::Stack& st, const std::vector<media::Item>& textures,
                        std::string_view texID, const MediaThumbs* thumbs, ToolsState& ts, ToolsAction& act);
void drawTextureStroke(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d);

// ---- the Glyph Stamp (tools_glyph.cpp) ----
// The MY GLYPHS card (Remove, the font line, the scan note, the shelf) and
// the size and weight card.
GlyphAction drawGlyphSettings(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d,
                              const GlyphModel& glyph);
// "no font yet", or the stamp face's label.
std::string_view faceLabel(const GlyphModel& m);
// One of the five weight notes.
std::string_view weightNote(int w);
// "stamp %s", or "stamp %s from %s" for a glyph of another open face.
std::string_view shelfTip(const GlyphModel& m, const RecentGlyph& g);
// Whether g (not 0) is among the recent glyphs.
bool recentHas(const std::vector<RecentGlyph>& list, const RecentGlyph& g);
// One glyph cell: background by state (hover registered for id), the glyph
// from the atlas inset by 3 pixels, or "·" when the atlas is null or lacks
// it. Clicks are the caller's.
void drawGlyphCell(ui::Context& ctx, std::string_view id, rl::Rectangle r, int32_t rune, const glyphAtlas* atlas,
                   bool selected);

// ---- the Generator (tools_generate.cpp) ----
// The generator panel: the GENERATOR, COLOURS and SIZE cards, then one card
// per parameter group. Draws nothing and asks nothing without a generator.
GenerateAction drawGenerateSettings(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d,
                                    const GenerateModel& gen);
// The toolkit icon of a generator (grass for an id it does not know).
ui::Icon iconOfGenerator(std::string_view id);
// The generator keys' columns and height in a row w wide.
int generatorKeyCols(float w);
float generatorKeysH(float w);
void generatorKeyGrid(ui::Context& ctx, std::string_view id, rl::Rectangle r, const GenerateModel& m,
                      GenerateAction& act);
// The item the next click grows, at the largest whole magnification up to
// 8 that fits r, over a checkerboard; nothing when it does not fit at 1.
void drawGeneratePreview(rl::Rectangle r, const doc::Document& d, const GenerateModel& m);
void drawInertSwatch(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Color c);
std::string_view shelfSwatchTip(doc::Color c);
void drawShelfCard(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d, const GenerateModel& m,
                   GenerateAction& act);
// "%dx%d px  ·  %s and %s": the item's size and the brush keys.
std::string_view generateSizeNote(const doc::Document& d, const GenerateModel& m);
void drawGenerateSize(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d,
                      const GenerateModel& m);
// The distinct non-empty groups of the generator's parameters, in order of
// first appearance (frame scratch).
std::span<const std::string_view> generatorGroups(const generate::Generator& g);
void drawGenerateParams(ui::Context& ctx, std::string_view id, ui::Stack& st, const GenerateModel& m,
                        GenerateAction& act);
// The menu "genmenu" of a choice parameter: one group named with its label,
// an item per choice (id = index), the one at cur marked current.
std::vector<ui::MenuGroup> GenerateChoiceMenu(const generate::Param& p, int cur);

// ---- mixing ----
// The blend modes in grid order: Normal, Multiply, Darken, Screen, then
// Lighten, Overlay, Hard light, Soft light.
inline constexpr doc::BlendMode kBlendGrid[8] = {
    doc::BlendMode::Normal,  doc::BlendMode::Multiply, doc::BlendMode::Darken,    doc::BlendMode::Screen,
    doc::BlendMode::Lighten, doc::BlendMode::Overlay,  doc::BlendMode::HardLight, doc::BlendMode::SoftLight};
ui::Icon blendIcon(doc::BlendMode m);
std::string_view blendNote(doc::BlendMode m);
std::string_view intensityLabel();
std::string_view buildUpLabel();
std::string_view buildUpRateLabel();
std::string_view buildUpNote(bool on);
float blendModesH();
bool toolMixes(doc::ToolKind k);
bool mixControlsLive(const doc::Tool& t);
bool buildUpLive(const doc::Tool& t);
bool buildUpRateLive(const doc::Tool& t);
std::string_view mixOnlyTip();
std::string_view mixStuckTip(const doc::Tool& t);
std::string_view buildUpStuckTip(const doc::Tool& t);
// Why the speed slider is disabled; empty when it is live.
std::string_view buildUpRateWhy(const doc::Tool& t);
void drawBlendModes(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d);
void drawIntensity(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d);
void drawBuildUp(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d);
void drawBuildUpRate(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d);
// The card, for the caller to draw in this frame; its rows refer to ctx, id
// and d, which must outlive the drawing.
ui::Section mixingCard(ui::Context& ctx, std::string_view id, doc::Document& d, std::string_view warn);

// ---- Shapes ----
ui::Icon primKindIcon(doc::PrimKind k);
ui::Icon primFillIcon(doc::PrimFill f);
std::string_view primKindNote(doc::PrimKind k);
std::string_view primRegularNote(doc::PrimKind k);
std::string_view primFillNoteFor(doc::PrimFill f);
std::string_view primFillNote(const doc::Document& d);
keys::Segs primPolyHint();
void drawPrimKinds(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d);
void drawPrimFills(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d);
void drawPrimSettings(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d);

}  // namespace views
