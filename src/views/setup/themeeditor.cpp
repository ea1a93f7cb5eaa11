// The theme editor: the lower half of the Appearance pane. Five cards show
// the edited theme's palette, the roles it states outright, its shape and
// spacing numbers and its section capitals; every gesture is reported in
// the pane's action. A built-in theme shows with every control disabled,
// each saying why.
#include <algorithm>
#include <cmath>

#include "base/sprintf.h"
#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/card.h"
#include "ui/context.h"
#include "ui/deco.h"
#include "ui/draw.h"
#include "ui/ids.h"
#include "ui/slider.h"
#include "ui/text.h"
#include "ui/toggles.h"
#include "views/setup/themepane.h"

namespace views {

namespace {

// Ids built in a stack buffer. The integer form joins with ".", so slot i inside the ".pal" row
// becomes id + ".pal" + "." + i.
struct idOf : ui::IdBuf {
  idOf(std::string_view id, std::string_view part) { Add(id).Add(part); }
  idOf(std::string_view id, int i) { Add(id).Add(".").Add(i); }
};

// Slot grid metrics: each pair of slots takes a 24 px row. Each label box is 22 tall and starts 26
// px in, past the 22 px swatch that is drawn at x + 2.
constexpr float kSlotRow = 24;
constexpr float kSlotH = 22;
constexpr float kSwatchLead = 26;
// The "State a role..." button keeps this fixed width whatever the width of its row.
constexpr float kRoleButtonW = 180;

// One slider row: the id suffix, a label and tooltip marked for translation, the ThemeNumber the
// action reports, the ThemeEdit member it reads, and the bounds of the slider's integer range.
struct numberRow {
  std::string_view suffix, label;
  ThemeNumber number;
  float ThemeEdit::*field;
  float lo, hi;
  std::string_view tip;
};

// The shape card's eleven rows. Their order here is also their order in kNumbers.
constexpr numberRow kShape[] = {
    {".rcard", i18n::Mark("Card corner"), "radiusCard", &ThemeEdit::RadiusCard, 0, 24,
     i18n::Mark("the corner on a section card. A corner is a fraction of the shape it is cut from, so the four do "
                "not scale together")},
    {".rtool", i18n::Mark("Tool key corner"), "radiusTool", &ThemeEdit::RadiusTool, 0, 24,
     i18n::Mark("the corner on the big square keys in the tools rail")},
    {".rctl", i18n::Mark("Control corner"), "radiusControl", &ThemeEdit::RadiusControl, 0, 24,
     i18n::Mark("the corner on a button, a field or a segmented key")},
    {".rkey", i18n::Mark("Header key corner"), "radiusKey", &ThemeEdit::RadiusKey, 0, 24,
     i18n::Mark("the corner on the small keys along a pane's header")},
    {".rmark", i18n::Mark("Mark corner"), "radiusMark", &ThemeEdit::RadiusMark, 0, 16,
     i18n::Mark("the corner on a small mark inside a control — a tick box, a chooser's cell, the pip behind a row "
                "toggle")},
    {".rtile", i18n::Mark("Setup tile corner"), "radiusTile", &ThemeEdit::RadiusTile, 0, 24,
     i18n::Mark("the corner on a tile in the setup panel — the largest key in the app, so it takes more corner than "
                "a card rather than borrowing one from something smaller")},
    {".bw", i18n::Mark("Border"), "borderW", &ThemeEdit::BorderW, 0, 4, i18n::Mark("how heavy an ordinary outline is")},
    {".rw", i18n::Mark("Focus ring"), "ringW", &ThemeEdit::RingW, 0, 4,
     i18n::Mark("how heavy the outline is on whatever has focus, or the pointer over it")},
    {".ruw", i18n::Mark("Section rule"), "ruleW", &ThemeEdit::RuleW, 0, 4,
     i18n::Mark("the hairline under a section's title")},
    {".glowr", i18n::Mark("Glow reach"), "glowRadius", &ThemeEdit::GlowRadius, 0, 40,
     i18n::Mark("how far light spills past a lit surface — zero draws no glow at all")},
    {".glowa", i18n::Mark("Glow strength"), "glowAlpha", &ThemeEdit::GlowAlpha, 0, 255,
     i18n::Mark("how brightly that light starts, before it falls away")},
};

// The spacing card's seventeen rows. Together with kShape's eleven they fill the 28 entries of
// kNumbers, so adding a row here means raising that count.
constexpr numberRow kSpace[] = {
    {".pad", i18n::Mark("Padding"), "pad", &ThemeEdit::Pad, 0, 24,
     i18n::Mark("the air between a panel's edge and what is inside it. How much air the interface breathes with is "
                "most of what makes it read as calm")},
    {".gap", i18n::Mark("Between controls"), "gap", &ThemeEdit::Gap, 0, 24,
     i18n::Mark("the air between two controls side by side, and between a pane's own blocks")},
    {".gapr", i18n::Mark("Between rows in a card"), "gapRow", &ThemeEdit::GapRow, 0, 32,
     i18n::Mark("the vertical rhythm inside a section card, measured between what you can see rather than between "
                "the boxes things sit in — so every row sits the same distance from its neighbours, whatever it "
                "holds")},
    {".gapt", i18n::Mark("Between a label and its control"), "gapTight", &ThemeEdit::GapTight, 0, 24,
     i18n::Mark("the air between a label and the control it belongs to — tighter than a row gap, so the two read as "
                "one thing")},
    {".gaps", i18n::Mark("Between sections"), "gapSection", &ThemeEdit::GapSection, 0, 40,
     i18n::Mark("the air between two section cards. The one number that most decides whether a pane reads as "
                "grouped or as a list")},
    {".secp", i18n::Mark("Inside a section"), "sectionPad", &ThemeEdit::SectionPad, 0, 32,
     i18n::Mark("the air inside a section card, between its border and its rows")},
    {".gapc", i18n::Mark("Between workspace chips"), "gapChip", &ThemeEdit::GapChip, 0, 24,
     i18n::Mark("the air between two workspace squares in the status bar. Wider than the gap between controls on "
                "purpose: each chip is somewhere you can go, and a row of them too close together reads as one strip "
                "rather than as a row of tabs")},
    {".gapsw", i18n::Mark("Between colour swatches"), "gapSwatch", &ThemeEdit::GapSwatch, 0, 12,
     i18n::Mark("the air around one colour in a palette. Square swatches want to touch, so a grid of them reads as "
                "one field of colour; rounded ones need a pixel or two before the eye can see that each is separate")},
    {".swreach", i18n::Mark("Swatch in the knife"), "swatchReach", &ThemeEdit::SwatchReach, 14, 44,
     i18n::Mark("how big one colour is in the Swiss Army Knife. Bigger than a palette pane's on purpose: that grid is "
                "read, this one is hit with the hand still moving and the eye still on the artwork")},
    {".gapswreach", i18n::Mark("Around a swatch in the knife"), "gapSwatchReach", &ThemeEdit::GapSwatchReach, 0, 16,
     i18n::Mark("the air around one colour in the Swiss Army Knife. A target wants room round it that a swatch being "
                "compared with its neighbour does not")},
    {".tile", i18n::Mark("Setup tile"), "tileSize", &ThemeEdit::TileSize, 40, 120,
     i18n::Mark("how big one tile is in the setup panel at the foot of the window. It is sized to be read rather than "
                "aimed at, which is why it is not the tools rail's key")},
    {".thumb", i18n::Mark("Layout preview"), "thumbH", &ThemeEdit::ThumbH, 24, 96,
     i18n::Mark("how tall a layout's little picture of itself is, in the setup panel and in the Layout pane. The "
                "width follows your window's own proportions")},
    {".rowh", i18n::Mark("List row"), "rowH", &ThemeEdit::RowH, 14, 40,
     i18n::Mark("how tall one row of a list or a tree is")},
    {".wh", i18n::Mark("Control height"), "widgetH", &ThemeEdit::WidgetH, 16, 44,
     i18n::Mark("how tall a button, a slider or a field is")},
    {".whs", i18n::Mark("Small control height"), "widgetHSmall", &ThemeEdit::WidgetHSmall, 12, 34,
     i18n::Mark("how tall a compact control is — a button sharing a row with a section's heading rather than "
                "standing in one of its own")},
    {".tbh", i18n::Mark("Pane header"), "titleBarH", &ThemeEdit::TitleBarH, 20, 48,
     i18n::Mark("how tall the band across the top of every pane is")},
    {".div", i18n::Mark("Split gutter"), "dividerSize", &ThemeEdit::DividerSize, 1, 12,
     i18n::Mark("how wide the draggable gutter between two panes is")},
};

// The 28 numbers in the edit's field order.
constexpr std::array<themeNumberRow, 28> kNumbers = [] {
  // Built at compile time as kShape followed by kSpace. The total must be exactly 28: more rows
  // fail constant evaluation on the out-of-range write, and fewer leave default entries at the
  // end.
  std::array<themeNumberRow, 28> out{};
  size_t n = 0;
  for (const numberRow& r : kShape) out[n++] = {r.number, r.field};
  for (const numberRow& r : kSpace) out[n++] = {r.number, r.field};
  return out;
}();

// A stored number as the slider shows it: the nearest whole number, halves
// up; what is not a finite number in a sane range shows as the nearest end.
int shownValue(float v) {
  // NaN and infinities show as 0. Finite values are clamped to ±1e6 first, so the conversion to
  // int cannot overflow. Halves go toward positive infinity: 2.5 becomes floor(3.0) = 3, and −2.5
  // becomes floor(−2.0) = −2.
  if (!std::isfinite(v)) return 0;
  const float c = std::clamp(v, -1e6f, 1e6f);
  return int(std::floor(c + 0.5f));
}

// Two slots per row, rounding up: 5 slots need 3 rows, which is 72 px.
float slotsH(size_t n) { return kSlotRow * float((n + 1) / 2); }

// Every row in the card is enabled or disabled together, from the edit's single Editable flag.
// readOnly is the reason a disabled row gives.
void numberCard(ui::Context& ctx, std::string_view id, ui::Stack& st, std::string_view title,
                std::span<const numberRow> rows, const ThemeEdit& e, std::string_view readOnly, ThemeAction& act) {
  ui::Section s = ui::NewSection(i18n::TV(title));
  for (const numberRow& row : rows)
    themeSlider(s, ctx, idOf(id, row.suffix), i18n::TV(row.label), i18n::TV(row.tip), e.*row.field, row.lo, row.hi,
                e.Editable, readOnly, act, row.number);
  s.DrawIn(st);
}

}  // namespace

// Exposes the table so other code can map a ThemeNumber to the ThemeEdit field it reads.
std::span<const themeNumberRow> ThemeNumbers() { return kNumbers; }

// An opaque colour prints as six hex digits. Any alpha below 255 adds a fourth pair, so {255, 0,
// 0, 128} prints as #FF000080.
std::string hexOf(rl::Color c) {
  if (c.a == 255) return base::Sprintf("#%02X%02X%02X", int(c.r), int(c.g), int(c.b));
  return base::Sprintf("#%02X%02X%02X%02X", int(c.r), int(c.g), int(c.b), int(c.a));
}

// The slider works in whole numbers: the stored value is rounded by shownValue, and lo and hi are
// truncated to int. A change reports the new integer as a float together with its ThemeNumber. act
// is not cleared first, so fields set earlier in the frame remain.
void themeSlider(ui::Section& s, ui::Context& ctx, std::string_view id, std::string_view label, std::string_view tip,
                 float value, float lo, float hi, bool editable, std::string_view readOnly, ThemeAction& act,
                 ThemeNumber number) {
  // The id is copied: the row draws after the caller's buffer is gone.
  const std::string_view rowID = ui::KeepFrameText(id, "");
  // label, tip and readOnly are captured as views, so their text must stay valid until the section
  // draws the row.
  s.SliderRow(label, [&ctx, rowID, label, tip, value, lo, hi, editable, readOnly, &act, number](rl::Rectangle r) {
    int v = shownValue(value);
    ui::SliderOpts o;
    o.Disabled = !editable;
    o.Tip = tip;
    o.Why = readOnly;
    // The change report relies only on the slider's return value; nothing here compares the result
    // with the stored number.
    if (ctx.SliderIntOpts(rowID, r, label, &v, int(lo), int(hi), o)) {
      act.SetNumber = true;
      act.Number = number;
      act.Value = float(v);
    }
  });
}

// Lays the slots out in two columns, left to right and then down: slot i goes to column i % 2 and
// row i / 2, so slot 3 sits in the right column, 24 px down. Each slot shows a swatch, drawn as a
// checker when fully transparent, next to its key, which is ellipsized to fit its box.
void drawThemeSlots(ui::Context& ctx, std::string_view id, rl::Rectangle r, const std::vector<ThemeSlot>& slots,
                    bool editable, std::string_view readOnly, ThemeAction& act) {
  const float colW = r.width / 2;
  for (size_t i = 0; i < slots.size(); ++i) {
    const ThemeSlot& slot = slots[i];
    const float x = r.x + float(i % 2) * colW;
    const float y = r.y + kSlotRow * float(i / 2);
    // The cell leaves a pad of air before the next column and is floored at zero in a narrow
    // rectangle, as is the label box below it.
    const float cellW = std::max(0.0f, colW - theme::Pad);
    const idOf sid(id, int(i));
    const rl::Rectangle sw{x + 2, y + 2, 22, 18};
    if (slot.Color.a == 0) {
      ui::Checker(sw, 4);
    } else {
      ui::FillR(sw, theme::shape.RadiusKey, slot.Color);
    }
    ui::StrokeR(sw, theme::shape.RadiusKey, theme::shape.BorderW, theme::OutlineQuiet());
    const rl::Rectangle box{x + kSwatchLead, y, std::max(0.0f, cellW - kSwatchLead), kSlotH};
    ui::TextSized(13, box, ui::Ellipsize(slot.Key, std::max(0.0f, box.width - 2 * theme::Pad)), theme::TextLabel());
    // When editable, only a click on the swatch opens the wheel for that key, and the tooltip
    // gives the key and its hex. When read-only, the whole cell becomes a hover area whose tooltip
    // gives the reason instead.
    if (editable) {
      if (ctx.Clicked(sid, sw)) {
        act.OpenColorWheel = true;
        act.ColorKey.assign(slot.Key);
        act.ColorWheelAt = sw;
      }
      const rl::Color c = slot.Color;
      ctx.Tooltip(sid, ui::KeptText([&] { return i18n::Tf("%s — %s", slot.Key, hexOf(c)); }, slot.Key, c.r, c.g,
                                    c.b, c.a));
    } else {
      ctx.HoverArea(sid, {x, y, cellW, kSlotH});
      ctx.Tooltip(sid, readOnly);
    }
  }
}

// Draws nothing while the edit has no palette. Otherwise the cards come in this order: palette,
// stated roles, shape, spacing, type. Every card except the last is followed by a section gap.
void drawThemeEditor(ui::Context& ctx, std::string_view id, ui::Stack& st, const ThemeModel& m, ThemeAction& act) {
  const ThemeEdit& e = m.Edit;
  if (e.Palette.empty()) return;
  const std::string_view readOnly =
      i18n::TV("the themes the app ships with cannot be edited — Copy makes one of your own");

  {
    const std::string_view name = m.EditName;
    // The title embeds the theme's name, so the name is passed to KeptText alongside the builder.
    ui::Section s = ui::NewSection(ui::KeptText([&] { return i18n::Tf("PALETTE — %s", name); }, name));
    s.Row(slotsH(e.Palette.size()), [&ctx, id, &e, readOnly, &act](rl::Rectangle r) {
      drawThemeSlots(ctx, idOf(id, ".pal"), r, e.Palette, e.Editable, readOnly, act);
    });
    s.DrawIn(st);
    st.Skip(theme::GapSection);
  }

  {
    const int n = int(e.Overrides.size());
    ui::Section s = ui::NewSection(ui::KeptText([&] { return i18n::Tf("STATED OUTRIGHT — %d", n); }, n));
    // With no overrides the card shows a note in place of an empty grid, but the "State a role..."
    // button row is drawn either way.
    if (n == 0) {
      s.Note(i18n::TV("nothing — every colour is derived from the palette above"));
    } else {
      s.Row(slotsH(e.Overrides.size()), [&ctx, id, &e, readOnly, &act](rl::Rectangle r) {
        drawThemeSlots(ctx, idOf(id, ".role"), r, e.Overrides, e.Editable, readOnly, act);
      });
    }
    s.Row(theme::WidgetH, [&ctx, id, &e, readOnly, &act](rl::Rectangle r) {
      const rl::Rectangle b{r.x, r.y, kRoleButtonW, r.height};
      ui::ButtonOpts o;
      o.Tip = i18n::TV("take one of the derived colours into this theme's own hands");
      // A built-in theme is checked first, so it always gives the read-only reason even when no
      // roles remain. An editable theme is disabled only when Available is empty.
      if (!e.Editable) {
        o.Disabled = true;
        o.Why = readOnly;
      } else if (e.Available.empty()) {
        o.Disabled = true;
        o.Why = i18n::TV("this theme already states every role");
      }
      if (ctx.ButtonOpts(idOf(id, ".addrole"), b, i18n::TV("State a role..."), o)) {
        act.OpenRolePicker = true;
        act.RolePickerAt = b;
      }
    });
    s.DrawIn(st);
    st.Skip(theme::GapSection);
  }

  // The titles are marked here and translated inside numberCard through i18n::TV.
  numberCard(ctx, id, st, i18n::Mark("SHAPE"), kShape, e, readOnly, act);
  st.Skip(theme::GapSection);
  numberCard(ctx, id, st, i18n::Mark("SPACING"), kSpace, e, readOnly, act);
  st.Skip(theme::GapSection);

  {
    ui::Section s = ui::NewSection(i18n::TV("TYPE"));
    const std::string_view label = i18n::TV("Section titles in capitals");
    const std::string_view note = i18n::TV("small capitals on every section heading");
    // The caps switch is disabled for built-in themes like every other control here; a flip
    // reports the new state in CapsOn.
    s.SwitchRow(label, note, [&ctx, id, &e, label, note, readOnly, &act](rl::Rectangle r) {
      bool on = e.SectionCaps;
      ui::SwitchOpts o;
      o.Disabled = !e.Editable;
      o.Tip = i18n::TV("a casing choice rather than a weight one — the app ships a single cut of its typeface");
      o.Why = readOnly;
      if (ctx.SwitchRowOpts(idOf(id, ".caps"), r, label, note, &on, o)) {
        act.SetCaps = true;
        act.CapsOn = on;
      }
    });
    s.DrawIn(st);
  }
}

}  // namespace views
