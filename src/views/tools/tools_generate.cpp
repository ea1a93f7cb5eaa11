// The Generator panel of the Tools pane: the six generator keys, a preview
// of the very item the next click grows, the seed lock and re-roll, the
// colour shelf, the item's height and one card per parameter group. The
// seed lock and the height are written into the tool at once; everything
// else is asked for through the GenerateAction.
#include <algorithm>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "doc/document.h"
#include "doc/palette.h"
#include "doc/rlcolor.h"
#include "generate/generate.h"
#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/buttongroup.h"
#include "ui/card.h"
#include "ui/context.h"
#include "ui/deco.h"
#include "ui/draw.h"
#include "ui/groupmenu.h"
#include "ui/ids.h"
#include "ui/keyroles.h"
#include "ui/scratch.h"
#include "ui/select.h"
#include "ui/slider.h"
#include "ui/text.h"
#include "ui/toggles.h"
#include "views/common/forms.h"
#include "views/common/mark.h"
#include "views/tools/tools_cards.h"

namespace views {

namespace {

// Side of each square generator key in pixels; the key grid steps by this plus theme::Gap in both
// directions.
constexpr float kKey = 44;
constexpr float kPreviewH = 76;


// A value moved into frame scratch, for rows drawn after the function that
// described them has returned (T needs no destructor).
template <class T>
const T* keepForFrame(const T& v) {
  // Nothing ever runs a destructor on the copy placed in frame scratch, so only trivially
  // destructible types are accepted here.
  static_assert(std::is_trivially_destructible_v<T>);
  return ::new (ui::FrameAlloc(sizeof(T), alignof(T))) T(v);
}

// A generator's parameter table, copied once per generator and kept: the
// panel reads it every frame.
const std::vector<generate::Param>& paramsOf(const generate::Generator& g) {
  // Keyed by the generator's address and never erased, so each table is copied from Params() once
  // per run; std::map nodes do not move on insertion, so references handed out earlier stay valid.
  static std::map<const generate::Generator*, std::vector<generate::Param>> kept;
  auto it = kept.find(&g);
  if (it == kept.end()) it = kept.emplace(&g, g.Params()).first;
  return it->second;
}

// A parameter with no entry in the model's values reads as 0.
float valueOf(const GenerateModel& m, const std::string& key) {
  const auto it = m.Values.find(key);
  return it == m.Values.end() ? 0 : it->second;
}

// v + 0.5 truncated, saturating; NaN gives 0.
int roundedIndex(float v) {
  // Adding 0.5 and truncating rounds halves up for positive values: 2.4 gives 2, 2.5 gives 3, and
  // -0.7 truncates to 0.
  const float r = v + 0.5f;
  // Only NaN compares unequal to itself.
  if (!(r == r)) return 0;
  // Clamping to ±2e9 keeps the float-to-int conversion inside int's range.
  return int(std::clamp(r, -2e9f, 2e9f));
}

// The preview's sprite, regrown only when something it shows changed.
struct previewMemo {
  // The hash the sprite was grown from; valid stays false until the first growth, so a key of 0 is
  // never taken as a hit.
  uint64_t key = 0;
  bool valid = false;
  doc::Sprite sprite;
};

// Folds every input that shapes the grown sprite into one 64-bit hash: the generator's address,
// the size, the seed, the colour count, each colour and every parameter key with its value.
uint64_t previewKey(const generate::Generator* g, int w, int h, uint64_t seed, std::span<const doc::Color> cols,
                    const GenerateModel& m) {
  ui::TextKey k;
  k.Add(reinterpret_cast<uintptr_t>(g));
  k.Add(w);
  k.Add(h);
  k.Add(seed);
  k.Add(cols.size());
  // Each colour packs into 32 bits with red in the top byte and alpha in the low byte.
  for (const doc::Color c : cols) k.Add((uint32_t(c.r) << 24) | (uint32_t(c.g) << 16) | (uint32_t(c.b) << 8) | c.a);
  for (const auto& [key, v] : m.Values) {
    k.Add(key);
    k.Add(v);
  }
  return k.h;
}

}  // namespace

// Unknown ids fall back to the grass icon.
ui::Icon iconOfGenerator(std::string_view id) {
  if (id == "toon-grass") return ui::IconToonGrass;
  if (id == "rock") return ui::IconRock;
  if (id == "toon-rock") return ui::IconToonRock;
  if (id == "mushroom") return ui::IconMushroom;
  if (id == "celestial") return ui::IconCelestial;
  return ui::IconGrass;
}

int generatorKeyCols(float w) {
  const int n = int(generate::All().size());
  // A row of c keys needs c·kKey + (c−1)·Gap, so adding one Gap to w gives c =
  // floor((w+Gap)/(kKey+Gap)); with a Gap of 4 and w = 200, that is floor(204/48) = 4 columns.
  const float c = std::floor((w + theme::Gap) / (kKey + theme::Gap));
  // NaN or a result below 1 gives one column; the 1e6 cap keeps the conversion bounded; there are
  // never more columns than keys, and never fewer than 1 even with no generators.
  return std::clamp(c >= 1 ? int(std::min(c, 1e6f)) : 1, 1, std::max(n, 1));
}

float generatorKeysH(float w) {
  const int n = int(generate::All().size());
  const int cols = generatorKeyCols(w);
  // Ceiling division: 6 keys in 4 columns make 2 rows, so the height is 2·44 + one Gap.
  const int rows = std::max(1, (n + cols - 1) / cols);
  return float(rows) * kKey + float(rows - 1) * theme::Gap;
}

void generatorKeyGrid(ui::Context& ctx, std::string_view id, rl::Rectangle r, const GenerateModel& m,
                      GenerateAction& act) {
  const auto all = generate::All();
  const int cols = generatorKeyCols(r.width);
  // With no generator the id is empty, so a key shows as selected only if its ID matches that.
  const std::string cur = m.Gen ? m.Gen->ID() : std::string();
  for (size_t i = 0; i < all.size(); i++) {
    const generate::Generator* g = all[i];
    const std::string gid = g->ID();
    const int col = int(i) % cols, row = int(i) / cols;
    const rl::Rectangle key{r.x + float(col) * (kKey + theme::Gap), r.y + float(row) * (kKey + theme::Gap), kKey,
                            kKey};
    ui::IdBuf kid(id);
    kid.Add(".pick.").Add(gid);
    ui::IconOpts o;
    // The tooltip text is built by KeptText with the key's index as its key.
    o.Tip = ui::KeptText([g] { return g->Name(); }, i);
    // A click sets Pick even on the current key; the caller decides what that means.
    if (ctx.IconToggleOpts(kid, key, iconOfGenerator(gid), gid == cur, o)) act.Pick = gid;
  }
}

void drawGeneratePreview(rl::Rectangle r, const doc::Document& d, const GenerateModel& m) {
  // Nothing at all is drawn when the model is not ready or the row is under 8 pixels in either
  // direction.
  if (!m.Ready() || r.width < 8 || r.height < 8) return;
  const auto size = generate::SizeFor(MarkSize(d), m.Values);
  const int w = size.first, h = size.second;
  // The largest whole scale per axis; the 1e6 cap bounds the conversion. A 200×76 row and a 16×16
  // item give 12 and 4, so s = 4; a 32×48 item gives 6 and 1, so s = 1.
  const int64_t sw = int64_t(std::min(r.width, 1e6f)) / w, sh = int64_t(std::min(r.height, 1e6f)) / h;
  const int s = int(std::clamp<int64_t>(std::min(sw, sh), 1, 8));
  // s is at least 1, so an item larger than the row even at scale 1 leaves the row blank.
  if (float(int64_t(s) * w) > r.width || float(int64_t(s) * h) > r.height) return;
  ui::Checker({r.x, r.y, float(s * w), float(s * h)}, 4);
  const uint64_t seed = d.Tool.GenSeed;
  // With seed 0 only the checkerboard shows; no sprite is grown.
  if (seed == 0) return;
  const doc::Color hand = brushColour(&d);
  // An empty shelf falls back to the single colour in hand, which matches the shelf card's note.
  const std::span<const doc::Color> cols =
      m.Shelf.empty() ? std::span<const doc::Color>(&hand, 1) : std::span<const doc::Color>(m.Shelf);
  // The picture is the one the next click grows; it is grown again only
  // when the generator, size, seed, colours or values change.
  static previewMemo memo;
  const uint64_t key = previewKey(m.Gen, w, h, seed, cols, m);
  // Grow runs only on the first call or when the hash of the inputs changed.
  if (!memo.valid || memo.key != key) {
    generate::Request rq;
    rq.W = w;
    rq.H = h;
    rq.Seed = seed;
    rq.Colors.assign(cols.begin(), cols.end());
    rq.Params = m.Values;
    memo.sprite = m.Gen->Grow(rq);
    memo.key = key;
    memo.valid = true;
  }
  const doc::Sprite& sp = memo.sprite;
  const float fs = float(s);
  // The loops follow the grown sprite's own W and H; fully transparent pixels are skipped so the
  // checkerboard shows through them.
  for (int y = 0; y < sp.H; y++)
    for (int x = 0; x < sp.W; x++) {
      const doc::Color c = sp.At(x, y);
      if (c.a != 0) ui::Fill({r.x + float(x) * fs, r.y + float(y) * fs, fs, fs}, toRl(c));
    }
}

void drawSeedRow(ui::Section& s, ui::Context& ctx, std::string_view id, doc::Document& d, GenerateAction& act) {
  // The checkbox writes GenSeedLocked in the tool directly when the section draws this row, not
  // through the action.
  s.CheckboxRow([&ctx, id, &d](rl::Rectangle r) {
    ui::CheckboxOpts o;
    o.Tip = i18n::TV("off, every item is a fresh roll; on, the same one is stamped until you re-roll it");
    ctx.CheckboxOpts(ui::IdBuf(id).Add(".seed.lock"), r, i18n::TV("Keep the same item"), &d.Tool.GenSeedLocked, o);
  });
  ui::ButtonOpts ro;
  ro.Tip = i18n::TV("grow a different item from here on");
  // The group is copied into frame scratch because the row lambdas run when the section is drawn,
  // after this function has returned; act must also outlive that drawing.
  const ui::ButtonGroup* g = keepForFrame(
      ui::NewButtonGroup(ui::IdBuf(id).Add(".seed.g")).Button("roll", i18n::TV("Re-roll"), ro, [&act] {
        act.Reroll = true;
      }));
  s.RowFor([g](float w) { return g->HFor(w); }, [g, &ctx](rl::Rectangle r) { g->DrawIn(ctx, r); });
}

void drawInertSwatch(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Color c) {
  // The colour is shown blended with the panel colour at 0.3, and a checkerboard goes underneath
  // whenever the result is not opaque.
  const rl::Color fill = theme::Mix(theme::Panel, toRl(c), 0.3f);
  if (fill.a < 255) ui::Checker(r, 4);
  ui::Chip(r, fill, 0);
  // The swatch only registers hover for id; tooltips and clicks are left to the caller.
  ctx.HoverArea(id, r);
}

std::string_view shelfSwatchTip(doc::Color c) {
  // Keyed by all four channels, so the text is formatted once per distinct colour.
  return ui::KeptText([c] { return i18n::Tf("%s — click to take it off the shelf", doc::HexA(c)); }, c.r, c.g, c.b,
                      c.a);
}

void drawShelfCard(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d, const GenerateModel& m,
                   GenerateAction& act) {
  // The card id is kept as frame text because the row lambdas capture it as a view.
  const std::string_view card = ui::KeepFrameText(id, ".shelf");
  ui::Section s = ui::NewSection(i18n::TV("COLOURS"));
  const int n = int(m.Shelf.size());
  s.Readout(ui::KeptText([n] { return std::to_string(n); }, n));
  if (m.Shelf.empty()) {
    s.Note(i18n::TV("empty — the colour in hand is used"));
  } else {
    const CellGrid grid{18, 1};
    s.RowFor([grid, n](float w) { return grid.Height(n, w); },
             [&ctx, card, &m, &act, grid](rl::Rectangle r) {
               const int cols = grid.Cols(r.width);
               for (int i = 0; i < int(m.Shelf.size()); i++) {
                 // Cell origins are floored to whole pixels.
                 const rl::Rectangle cell = grid.CellAt(i, cols, std::floor(r.x), std::floor(r.y));
                 ui::IdBuf sid;
                 sid.Add(card).Add(".c").Add(i);
                 drawInertSwatch(ctx, sid, cell, m.Shelf[size_t(i)]);
                 ctx.Tooltip(sid, shelfSwatchTip(m.Shelf[size_t(i)]));
                 if (ctx.Clicked(sid, cell)) {
                   // A click asks for removal of swatch i; the shelf itself is not changed here.
                   act.RemoveColour = true;
                   act.ColourAt = i;
                 }
               }
             });
  }
  ui::ButtonOpts ho;
  ho.Primary = true;
  ho.Tip = i18n::TV("put the left button's colour on the shelf");
  ui::ButtonOpts wo;
  wo.Tip = i18n::TV("mix a colour that is on no palette");
  // This group stays a local, since s.DrawIn below runs its rows before the function returns.
  const ui::ButtonGroup g = ui::NewButtonGroup(ui::IdBuf(card).Add(".add"))
                                .Button("hand", i18n::TV("Add the colour in hand"), ho,
                                        [&act, &d] {
                                          act.AddColour = true;
                                          // The colour in hand is read at click time.
                                          act.Colour = brushColour(&d);
                                        })
                                .Button("wheel", i18n::TV("Custom..."), wo, [&act] { act.OpenWheel = true; });
  s.RowFor([&g](float w) { return g.HFor(w); }, [&g, &ctx, &act](rl::Rectangle r) {
    // The row's rectangle is recorded every frame, so the caller can place the colour wheel near
    // the buttons.
    act.WheelAt = r;
    g.DrawIn(ctx, r);
  });
  s.Note(i18n::TV("first colour at the bottom of the item, last at the top"));
  s.DrawIn(st);
}

std::string_view generateSizeNote(const doc::Document& d, const GenerateModel& m) {
  const auto size = generate::SizeFor(MarkSize(d), m.Values);
  const int w = size.first, h = size.second;
  // The binding stamps and the key map's address are part of the text key, so the note is
  // re-formatted when a binding or the key map changes, as well as when the size changes.
  const uint64_t smaller = ui::BindingStamp("tool.brushSmaller"), bigger = ui::BindingStamp("tool.brushBigger");
  const uintptr_t map = reinterpret_cast<uintptr_t>(ui::Keymap());
  return ui::KeptText(
      [w, h] {
        const auto [s, b] = brushKeys();
        return i18n::Tf("%dx%d px  ·  %s and %s", w, h, s, b);
      },
      w, h, smaller, bigger, map);
}

void drawGenerateSize(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d,
                      const GenerateModel& m) {
  // The height is clamped into the tool every frame, whether or not the slider moves; hi is at
  // least 4, so a 3-pixel-high document still allows 2..4.
  const int hi = std::max(d.H, 4);
  d.Tool.GenSize = std::clamp(d.Tool.GenSize, 2, hi);
  ui::Section s = ui::NewSection(i18n::TV("SIZE"));
  const std::string_view label = i18n::TV("Height");
  s.SliderRow(label, [&ctx, id, &d, label, hi](rl::Rectangle r) {
    storedSliderInt(ctx, ui::IdBuf(id).Add(".size"), r, label, {}, &d.Tool.GenSize, 2, hi);
  });
  s.Note(generateSizeNote(d, m));
  s.DrawIn(st);
}

std::span<const std::string_view> generatorGroups(const generate::Generator& g) {
  // The list lives in frame scratch, so the returned span is valid only for this frame.
  ui::FrameVec<std::string_view> out;
  for (const generate::Param& p : paramsOf(g)) {
    if (p.Group.empty()) continue;
    if (std::find(out.begin(), out.end(), std::string_view(p.Group)) == out.end()) out.push_back(p.Group);
  }
  return {out.begin(), out.size()};
}

void drawParamRow(ui::Section& s, ui::Context& ctx, std::string_view id, const generate::Param& p,
                  const GenerateModel& m, GenerateAction& act) {
  // The row id is kept for the frame, and p is captured by pointer; it lives in paramsOf's kept
  // table, which outlives the frame.
  const std::string_view pid = ui::KeepFrameText(id, ".p.", p.Key);
  const float v = valueOf(m, p.Key);
  const generate::Param* pp = &p;
  switch (p.Kind) {
    case generate::kSlider:
      s.SliderRow(p.Label, [&ctx, pid, pp, v, &act](rl::Rectangle r) {
        float val = v;
        // The slider edits a copy of the value read when the row was described; the model changes
        // only when the caller applies SetParam.
        if (ctx.slider(pid, r, pp->Label, &val, ui::FloatRange(pp->Min, pp->Max), {})) {
          act.SetParam = true;
          act.ParamKey = pp->Key;
          act.ParamValue = val;
        }
      });
      break;
    case generate::kInteger:
      s.SliderRow(p.Label, [&ctx, pid, pp, v, &act](rl::Rectangle r) {
        int val = roundedIndex(v);
        // A maximum below the minimum collapses the range to lo.
        const int lo = int(pp->Min), hi = std::max(int(pp->Max), lo);
        if (ctx.SliderInt(pid, r, pp->Label, &val, lo, hi)) {
          act.SetParam = true;
          act.ParamKey = pp->Key;
          act.ParamValue = float(val);
        }
      });
      break;
    case generate::kToggle:
      s.CheckboxRow([&ctx, pid, pp, v, &act](rl::Rectangle r) {
        // Any stored value of 0.5 or more reads as on, and a change writes back exactly 1 or 0.
        bool on = v >= 0.5f;
        if (ctx.Checkbox(pid, r, pp->Label, &on)) {
          act.SetParam = true;
          act.ParamKey = pp->Key;
          act.ParamValue = on ? 1 : 0;
        }
      });
      break;
    default:
      s.Row(theme::WidgetH, [&ctx, pid, pp, v, &act](rl::Rectangle r) {
        const float lw = std::min(keptFieldLabelW(), r.width);
        ui::TextAtSize(r.x, r.y + ui::TextSlack(r.height), pp->Label, 13, theme::Dim);
        const int i = roundedIndex(v);
        const std::string_view shown =
            pp->Choices.empty() ? std::string_view()
                                : std::string_view(pp->Choices[i >= 0 && i < int(pp->Choices.size()) ? size_t(i) : 0]);
        const rl::Rectangle btn{r.x + lw, r.y, r.width - lw, r.height};
        if (ctx.SelectButtonOpts(pid, btn, shown, {})) {
          act.PickChoice = true;
          act.ChoiceKey = pp->Key;
          // The button's rectangle goes with the request so the caller can place the choice menu
          // at it.
          act.PickAt = btn;
        }
      });
      break;
  }
}

void drawGenerateParams(ui::Context& ctx, std::string_view id, ui::Stack& st, const GenerateModel& m,
                        GenerateAction& act) {
  // This dereferences m.Gen, so it runs only after drawGenerateSettings has checked Ready.
  const auto& params = paramsOf(*m.Gen);
  // Parameters with an empty group belong to no card and are never drawn.
  for (const std::string_view group : generatorGroups(*m.Gen)) {
    ui::Section s = ui::NewSection(group);
    for (const generate::Param& p : params)
      if (p.Group == group) drawParamRow(s, ctx, id, p, m, act);
    s.DrawIn(st);
    st.Skip(theme::GapSection);
  }
}

GenerateAction drawGenerateSettings(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d,
                                    const GenerateModel& m) {
  GenerateAction act;
  // A model that is not ready yields an empty action and draws nothing.
  if (!m.Ready()) return act;
  ui::Section s = ui::NewSection(i18n::TV("GENERATOR"));
  s.RowFor([](float w) { return generatorKeysH(w); },
           [&ctx, id, &m, &act](rl::Rectangle r) { generatorKeyGrid(ctx, id, r, m, act); });
  s.Row(kPreviewH, [&d, &m](rl::Rectangle r) { drawGeneratePreview(r, d, m); });
  drawSeedRow(s, ctx, id, d, act);
  s.DrawIn(st);
  st.Skip(theme::GapSection);
  drawShelfCard(ctx, id, st, d, m, act);
  st.Skip(theme::GapSection);
  drawGenerateSize(ctx, id, st, d, m);
  st.Skip(theme::GapSection);
  drawGenerateParams(ctx, id, st, m, act);
  return act;
}

std::vector<ui::MenuGroup> GenerateChoiceMenu(const generate::Param& p, int cur) {
  ui::MenuGroup g;
  g.Name = p.Label;
  for (size_t i = 0; i < p.Choices.size(); i++) {
    ui::MenuItem it;
    it.Label = p.Choices[i];
    it.ID = int(i);
    // A cur outside 0 .. size−1 marks no item as current.
    it.Current = int(i) == cur;
    g.Items.push_back(std::move(it));
  }
  return {std::move(g)};
}

}  // namespace views
