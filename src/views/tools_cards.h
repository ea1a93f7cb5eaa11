#pragma once
// The cards of the Tools pane's settings column: Brush, Bucket, Flextrude,
// Shapes, mixing and input bindings, with the pieces they share (the size
// row, the shape keys, the footprint preview). Every control writes the
// document's tool settings while it is drawn; none is an undo step.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "doc/tool.h"
#include "keys/keys.h"
#include "rl/core/types.h"
#include "ui/card.h"
#include "ui/icons.h"
#include "ui/section.h"
#include "views/tools.h"

namespace views {

// ---- shared pieces ----
// The plain-text legends of "tool.brushSmaller" and "tool.brushBigger" on
// the toolkit's current key map.
std::pair<std::string, std::string> brushKeys();
// A whole-number slider over a stored value: drawn clamped to lo .. hi, the
// stored value written only when the user changes it.
void storedSliderInt(ui::Context& ctx, std::string_view id, rl::Rectangle r, std::string_view label,
                     std::string_view tip, int* value, int lo, int hi);
// A warning row: 13-pixel text in the "orange" palette colour.
void warnLine(rl::Rectangle r, std::string_view text);
std::string brushSizeLabel();
std::string shapeNote(doc::BrushShape s);
// "%dx%d px  ·  %s  ·  %s and %s".
std::string sizeNote(const doc::Document& d);
void drawBrushSize(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d);
void drawShapeKeys(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d);
// The size row, the size note when given, and the shape keys.
void sizeRows(ui::Section& s, ui::Context& ctx, std::string_view id, doc::Document& d, std::string_view label,
              const std::string* note);
// The cell size of the footprint preview in a w × h row, 1 .. 8.
int previewCell(float w, float h);
void drawBrushPreview(const doc::Document& d, rl::Rectangle r);

// ---- Brush, Bucket, Flextrude ----
void drawBrushSettings(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d);
std::string toleranceNote(int tolerance);
std::string contiguousNote(bool on);
void drawBucketSettings(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d);
std::string flextrudeNote(const doc::Document& d);
// Why "Raise" and "Clear" are disabled; empty when they are live.
std::string raiseWhy(const doc::Document& d);
std::string clearWhy(const doc::Document& d);
void drawFlextrudeSettings(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d,
                           ToolsAction& act);
// The chip tooltip of a paint colour: its hex form or "none", " — ", the hint.
std::string chipTip(const doc::Document& d, doc::Slot s);
void drawToolColors(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d, ToolsAction& act);

// ---- panels that come with their own libraries: they draw nothing yet ----
ToolsAction drawTextureSettings(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d,
                                const std::vector<media::Item>& textures, std::string_view texID,
                                const MediaThumbs* thumbs, ToolsState& ts);
GlyphAction drawGlyphSettings(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d,
                              const GlyphModel& glyph);
GenerateAction drawGenerateSettings(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d,
                                    const GenerateModel& gen);

// ---- mixing ----
// The blend modes in grid order: Normal, Multiply, Darken, Screen, then
// Lighten, Overlay, Hard light, Soft light.
inline constexpr doc::BlendMode kBlendGrid[8] = {
    doc::BlendMode::Normal,  doc::BlendMode::Multiply, doc::BlendMode::Darken,    doc::BlendMode::Screen,
    doc::BlendMode::Lighten, doc::BlendMode::Overlay,  doc::BlendMode::HardLight, doc::BlendMode::SoftLight};
ui::Icon blendIcon(doc::BlendMode m);
std::string blendNote(doc::BlendMode m);
std::string intensityLabel();
std::string buildUpLabel();
std::string buildUpRateLabel();
std::string buildUpNote(bool on);
float blendModesH();
bool toolMixes(doc::ToolKind k);
bool mixControlsLive(const doc::Tool& t);
bool buildUpLive(const doc::Tool& t);
bool buildUpRateLive(const doc::Tool& t);
std::string mixOnlyTip();
std::string mixStuckTip(const doc::Tool& t);
std::string buildUpStuckTip(const doc::Tool& t);
// Why the speed slider is disabled; empty when it is live.
std::string buildUpRateWhy(const doc::Tool& t);
void drawBlendModes(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d);
void drawIntensity(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d);
void drawBuildUp(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d);
void drawBuildUpRate(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d);
// The card, for the caller to draw; its rows refer to ctx, id, d and the
// strings it keeps, which must outlive the drawing.
ui::Section mixingCard(ui::Context& ctx, std::string_view id, doc::Document& d, std::string_view warn);

// ---- Shapes ----
ui::Icon primKindIcon(doc::PrimKind k);
ui::Icon primFillIcon(doc::PrimFill f);
std::string primKindNote(doc::PrimKind k);
std::string primRegularNote(doc::PrimKind k);
std::string primFillNoteFor(doc::PrimFill f);
std::string primFillNote(const doc::Document& d);
keys::Segs primPolyHint();
void drawPrimKinds(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d);
void drawPrimFills(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d);
void drawPrimSettings(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d);

}  // namespace views
