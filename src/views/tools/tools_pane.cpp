// The Tools pane's frame: the rail of tool keys, the settings column and
// the order of its cards.
#include <algorithm>
#include <string_view>

#include "doc/document.h"
#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/ids.h"
#include "ui/scroll.h"
#include "views/tools/tools.h"
#include "views/tools/tools_cards.h"

namespace views {

namespace {

// Side of each square rail key in px. With the theme's Pad of 6 and Gap of 4, which the tests
// assume, the step from one key to the next is 44 + 4 = 48.
constexpr float kKey = 44;

}  // namespace

// The entries are in rail order from top to bottom, and each entry's position equals its ToolKind
// value (the tests check kind i at index i). The pane sizes the rail from this array's length.
std::array<toolButton, 7> toolButtons() {
  using K = doc::ToolKind;
  return {{
      {K::Brush, ui::IconBrush, i18n::TV("Brush"), i18n::TV("drag to lay colour down")},
      {K::Bucket, ui::IconBucket, i18n::TV("Bucket"), i18n::TV("click to flood a region with one colour")},
      {K::TextureBrush, ui::IconTextureBrush, i18n::TV("Texture Brush"),
       i18n::TV("drag to work a texture into pixels that are already there")},
      {K::GlyphStamp, ui::IconGlyphStamp, i18n::TV("Glyph Stamp"),
       i18n::TV("click to press a character from any font on your machine into the canvas")},
      // The tool's name is never translated (doc::String says so too).
      {K::Flextrude, ui::IconFlextrude, doc::StringV(K::Flextrude),
       i18n::TV("paint over the drawing, then raise what you painted into a slab of its own")},
      {K::Shapes, ui::IconShapes, i18n::TV("Shapes"),
       i18n::TV("drag out a line, a rectangle or an ellipse, or click out a polygon")},
      {K::Generator, ui::IconGenerator, i18n::TV("Generator"), i18n::TV("click to grow one item, drag to sow a handful")},
  }};
}

// The keys are stacked with a Gap between each pair and a Pad above and below. For n = 7 this
// gives 7·44 + 6·4 + 2·6 = 344. Zero or negative n returns 0 rather than letting the n − 1 gaps go
// negative.
float railContentH(int n) {
  if (n <= 0) return 0;
  return float(n) * kKey + float(n - 1) * theme::Gap + 2 * theme::Pad;
}

// The rail is one key wide plus a Pad on each side: 44 + 12 = 56. The scroll strip is added only
// when the keys overflow the pane. Seven keys in a pane 343 high give 56 + 12 = 68, while a pane
// of 344 keeps 56.
float toolRailW(int n, float paneH) {
  const float w = kKey + 2 * theme::Pad;
  return railContentH(n) > paneH ? w + ui::kScrollStrip : w;
}

// Key i sits one 48 px step below key i − 1 and is shifted up by the scroll. For a rail at (10,
// 20), key 0 with scroll 30 lands at (16, −4).
rl::Rectangle railKeyAt(rl::Rectangle rail, int i, float scroll) {
  return {rail.x + theme::Pad, rail.y + theme::Pad - scroll + float(i) * (kKey + theme::Gap), kKey, kKey};
}

// The widget id joins the pane id, ".tool" and the kind's integer, so a key keeps its identity
// whatever its place on the rail. The key shows lit when the document's current kind matches. A
// click writes only Tool.Kind, directly, and the tests expect no undo step and the other tool
// settings left alone.
bool toolKey(ui::Context& ctx, std::string_view id, rl::Rectangle r, const toolButton& b, doc::Document& d) {
  ui::IconOpts o;
  o.Label = b.name;
  o.Tip = b.hint;
  ui::IdBuf key(id);
  key.Add(".tool").Add(int(b.kind));
  if (!ctx.ToolButton(key, r, b.icon, d.Tool.Kind == b.kind, o)) return false;
  d.Tool.Kind = b.kind;
  return true;
}

// Keys are laid out with the shared RailScroll from ToolsState. The wheel and the scrollbar then
// update that same field, so the keys move by the new scroll on the following frame.
void drawToolRail(ui::Context& ctx, std::string_view id, rl::Rectangle r, std::span<const toolButton> entries,
                  doc::Document& d, ToolsState& st) {
  const float content = railContentH(int(entries.size()));
  // Once the keys fit, the leftover scroll is dropped. Without this, a scroll kept from a shorter
  // pane would leave the top keys hidden after the pane grows.
  if (content <= r.height) st.RailScroll = 0;
  ctx.Surface(r, [&] {
    for (size_t i = 0; i < entries.size(); i++) {
      toolKey(ctx, id, railKeyAt(r, int(i), st.RailScroll), entries[i], d);
    }
    // One wheel notch moves exactly one key step (44 + Gap). The scroll cannot go past content
    // minus rail height: 344 − 200 = 144 in a 200 px pane.
    ctx.ScrollByWheel(subID(id, ".rail"), r, &st.RailScroll, content, r.height, kKey + theme::Gap);
    ctx.Scrollbar(subID(id, ".railsb"), r, &st.RailScroll, content);
  });
}

// Bucket, Texture Brush and Flextrude get no warning, so no warning row appears for them in any
// mode. The default branch covers Brush, Shapes and any out-of-range kind. The tests expect the
// row only when the blend mode is not Normal.
std::string_view mixWarnFor(doc::ToolKind k) {
  switch (k) {
    case doc::ToolKind::Bucket:
    case doc::ToolKind::TextureBrush:
    case doc::ToolKind::Flextrude: return {};
    case doc::ToolKind::GlyphStamp:
      return i18n::TV("a mixing mode recolours existing pixels — the stamp cannot cut a new letter");
    case doc::ToolKind::Generator:
      return i18n::TV("a mixing mode recolours existing pixels — a grown item cannot add new ground");
    default: return i18n::TV("recolours existing pixels only");
  }
}

// This fills one scrolled column in a fixed order: the current tool's own cards, a section gap,
// the mixing card, then the input bindings card. Texture Brush, Flextrude and Generator skip the
// bindings card. The returned action carries whatever the tool's cards asked for during this
// frame.
ToolsAction drawToolSettings(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d,
                             const std::vector<media::Item>& textures, std::string_view texID,
                             const MediaThumbs* thumbs, const GlyphModel& glyph, const GenerateModel& gen,
                             ToolsState& st) {
  ToolsAction act;
  ctx.Surface(r, [&] {
    // Begin and End must bracket every row so that End can measure the content height the scroll
    // is clamped to.
    ui::Stack s = st.Scroll.Begin(r);
    bool bindings = true;
    switch (d.Tool.Kind) {
      case doc::ToolKind::Bucket: drawBucketSettings(ctx, id, s, d); break;
      case doc::ToolKind::TextureBrush:
        // The whole action is replaced here, which is harmless because act is still empty at this
        // point.
        act = drawTextureSettings(ctx, id, s, d, textures, texID, thumbs, st);
        bindings = false;
        break;
      case doc::ToolKind::GlyphStamp: act.Glyph = drawGlyphSettings(ctx, id, s, d, glyph); break;
      case doc::ToolKind::Flextrude:
        // Flextrude reports its raise and clear buttons by writing into act rather than returning
        // a value.
        drawFlextrudeSettings(ctx, id, s, d, act);
        bindings = false;
        break;
      case doc::ToolKind::Shapes: drawPrimSettings(ctx, id, s, d); break;
      case doc::ToolKind::Generator:
        act.Generate = drawGenerateSettings(ctx, id, s, d, gen);
        bindings = false;
        break;
      // Brush and any kind outside the enum both get the Brush cards; the tests cover kind 9.
      default: drawBrushSettings(ctx, id, s, d); break;
    }
    s.Skip(theme::GapSection);
    mixingCard(ctx, id, d, mixWarnFor(d.Tool.Kind)).DrawIn(s);
    // The bindings card also receives act, so it can add its own requests to the same result.
    if (bindings) drawToolColors(ctx, id, s, d, act);
    st.Scroll.End(ctx, id, s);
  });
  return act;
}

// The pane splits into a rail on the left and a settings column on the right. The rail's fill is
// painted before the rail draws its keys on top.
ToolsAction DrawToolsPane(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d,
                          const std::vector<media::Item>& textures, std::string_view texID, const MediaThumbs* thumbs,
                          const GlyphModel& glyph, const GenerateModel& gen, ToolsState& st) {
  // The negated comparison also rejects NaN sizes, since any comparison with NaN is false. An
  // empty pane draws nothing and asks for nothing.
  if (!(r.width > 0 && r.height > 0)) return {};
  const std::array<toolButton, 7> entries = toolButtons();
  // Clamping to the pane width keeps the rail inside the pane. A pane narrower than the rail
  // leaves a column of zero width.
  const float railW = std::min(r.width, toolRailW(int(entries.size()), r.height));
  const rl::Rectangle rail{r.x, r.y, railW, r.height};
  const rl::Rectangle col{r.x + railW, r.y, r.width - railW, r.height};
  ui::Fill(rail, theme::TrayBg());
  drawToolRail(ctx, id, rail, entries, d, st);
  // With no room for the column, only the rail is drawn and the action stays empty.
  if (!(col.width > 0)) return {};
  return drawToolSettings(ctx, id, col, d, textures, texID, thumbs, glyph, gen, st);
}

}  // namespace views
