// The layer deck's chrome: the toolbar (mode, True Z and spread, showing
// every layer again, labels, framing, packing) ending in the hint strip, the
// label over each card and the visibility chip at each card's corner. The
// toolbar's plan is solved once for its shape and kept; its hints and
// labels are made into kept buffers, so an idle frame allocates nothing.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "i18n/i18n.h"
#include "rl/rl3d.h"
#include "theme/theme.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/ids.h"
#include "ui/keyroles.h"
#include "ui/scratch.h"
#include "ui/slider.h"
#include "ui/text.h"
#include "views/deck.h"

namespace views {

namespace {

// Builds the deck pane's chrome: a toolbar plan with the mode toggles, True Z and its spread
// control, the solo-clear, labels, frame and pack items, and a stretching strip that draws the
// current hint, plus a label and a visibility chip for each card. barPlan stores the context,
// document and action pointers on every call. It rebuilds the plan only when its barKey changes,
// so the kept item lambdas read live pane state through those pointers when drawn. Hints live in
// member caches keyed by hintKeyOf. chipRects fills the chips that chipInput and drawChips then
// walk.
constexpr float kSoloItem = 26;
constexpr ui::Icon kIconSolo = 10;

// Wraps the legend of a mouse button as a key-cap segment.
keys::Seg capOf(int button) { return keys::Cap(keys::ButtonLegend(keys::Button(button))); }

// Builds one text segment with a leading space: a, then " · b" when b is given, then a trailing "
// · " separator unless sep is false. For example, spaced("erases") gives " erases · ", and
// spaced("orbits", "tip", false) gives " orbits · tip".
keys::Seg spaced(std::string_view a, std::string_view b = {}, bool sep = true) {
  std::string t(" ");
  t += a;
  if (!b.empty()) {
    t += " \u00b7 ";
    t += b;
  }
  if (sep) t += " \u00b7 ";
  return keys::Text(t);
}

// What the hints show besides the language: the erase role's binds.
uint64_t hintKeyOf(int salt) {
  // The salt keeps each cache's key apart. The translated "orbits" stands for the current
  // language. Whether a keymap exists is hashed too, so a missing map differs from one with empty
  // binds.
  ui::TextKey k;
  k.Add(salt);
  k.Add(std::string_view(i18n::TV("orbits")));
  const keys::Map* m = ui::Keymap();
  k.Add(m != nullptr);
  const keys::MouseSpec spec = m ? m->Mouse("mouse.erase") : keys::MouseSpec{};
  for (const keys::MouseBind& b : {spec.Primary, spec.Alt}) {
    k.Add(b.Button.v);
    k.Add(b.Mods.v);
    k.Add(b.Key.v);
  }
  // Zero is the key hintFor writes into oneHint_ while a status occupies it. Keeping real keys
  // nonzero forces a rebuild once the status clears.
  return k.h == 0 ? 1 : k.h;
}

}  // namespace

// Builds the three mode hints fresh each call, in the order modeHint indexes them. The second
// entry, like deckPrimHint, shows the erase role's modifiers, which is why hintKeyOf hashes those
// binds.
std::array<keys::Segs, 3> deckModeHints() {
  const keys::Map* m = ui::Keymap();
  return {
      keys::Join(capOf(keys::ButtonLeft), spaced(i18n::TV("orbits"), i18n::TV("click a card to make it active"), false)),
      keys::Join(capOf(keys::ButtonLeft), spaced(i18n::TV("paints the active card")),
                 keys::MouseModsHint(m, "mouse.erase"), spaced(i18n::TV("erases")), capOf(keys::ButtonRight),
                 spaced(i18n::TV("orbits"), i18n::TV("Look to switch layer"), false)),
      keys::Join(keys::Text(std::string(i18n::TV("drag a card along z")) + " \u00b7 "), capOf(keys::ButtonRight),
                 spaced(i18n::TV("orbits"), {}, false)),
  };
}

// Polygons are placed corner by corner, so they get their own hint. Every other primitive kind
// names itself in a drag hint that also shows the erase modifiers.
keys::Segs deckPrimHint(const doc::Tool& tool) {
  const keys::Map* m = ui::Keymap();
  if (tool.Prim == doc::PrimKind::Polygon)
    return keys::Join(capOf(keys::ButtonLeft),
                      spaced(i18n::TV("sets a corner"), i18n::TV("click the first again to close it")),
                      capOf(keys::ButtonRight), spaced(i18n::TV("orbits"), {}, false));
  return keys::Join(capOf(keys::ButtonLeft), spaced(i18n::Tf("drags out %s", doc::StringV(tool.Prim))),
                    keys::MouseModsHint(m, "mouse.erase"), spaced(i18n::TV("erases")), capOf(keys::ButtonRight),
                    spaced(i18n::TV("orbits"), {}, false));
}

const keys::Segs& Deck::modeHint(DeckMode m) {
  // The clamp lands any mode value on one of the three caches. The segments and their flat text,
  // which the mode toggles use as tooltips, are rebuilt only when the key changes, such as after a
  // language switch or a rebind of mouse.erase.
  const int i = std::clamp(m, 0, 2);
  hintCache& h = modeHints_[size_t(i)];
  const uint64_t key = hintKeyOf(i);
  if (h.key != key) {
    h.segs = deckModeHints()[size_t(i)];
    h.text = keys::SegsText(h.segs);
    h.key = key;
  }
  return h.segs;
}

// Writes the hint's colour into col. A status comes first in accent, then the single-line warnings
// in yellow, then the shape hint, otherwise the mode hint, both in dim. The reference points into
// a member cache.
const keys::Segs& Deck::hintFor(const doc::Tool& tool, rl::Color* col) {
  *col = theme::Dim;
  if (!status.empty()) {
    *col = theme::Accent;
    // Into the kept segment: a drag says where the card goes every frame.
    oneHint_.key = 0;
    oneHint_.segs.resize(1);
    oneHint_.segs[0].Cap = false;
    oneHint_.segs[0].Text.assign(status);
    return oneHint_.segs;
  }
  // One text alone, kept for the rule and what it shows.
  const auto one = [&](int rule, auto make) -> const keys::Segs& {
    // The rule number and the tool kind both enter the key, because rule 4's text names the tool.
    // Rules 2 to 4 and the status all share oneHint_, so switching between them rebuilds the text.
    const uint64_t key = hintKeyOf(100 + rule) ^ (uint64_t(tool.Kind) << 8);
    if (oneHint_.key != key) {
      oneHint_.segs.assign(1, keys::Text(make()));
      oneHint_.key = key;
    }
    *col = theme::Yellow;
    return oneHint_.segs;
  };
  // The True Z warning is checked before the axis warning; handleInput starts a move only when
  // both conditions hold.
  if (Mode == DeckMove && !TrueZ) return one(2, [] { return std::string(i18n::TV("turn True Z on to drag cards along z")); });
  if (Mode == DeckMove && !axisOK)
    return one(3, [] { return std::string(i18n::TV("orbit off-axis to drag — the stack runs straight at the camera")); });
  if (Mode == DeckPaint && tool.Kind == doc::ToolKind::Flextrude)
    return one(4, [&] { return i18n::Tf("%s works on the 2D canvas, not on a card", doc::StringV(tool.Kind)); });
  if (Mode == DeckPaint && tool.Kind == doc::ToolKind::Shapes) {
    // Keyed by the primitive kind, because only the Shapes tool reaches here and its hint varies
    // with Prim.
    const uint64_t key = hintKeyOf(200) ^ (uint64_t(tool.Prim) << 8);
    if (primHint_.key != key) {
      primHint_.segs = deckPrimHint(tool);
      primHint_.key = key;
    }
    return primHint_.segs;
  }
  return modeHint(Mode);
}

// ---- the toolbar ----

const ui::BarPlan& Deck::barPlan(ui::Context& ctx, std::string_view id, float w, doc::Document& d, DeckAction* act) {
  // Stored so the kept plan's items, which are drawn after this returns, use this call's context,
  // document and action.
  barCtx_ = &ctx;
  barDoc_ = &d;
  barAct_ = act;
  // Assigned only when the id differs, so an unchanged id is not copied again.
  if (barID_ != id) barID_.assign(id);
  // Refreshes all three mode caches here because the mode toggles' tooltips read
  // modeHints_[m].text directly, not through modeHint.
  for (int m = 0; m < 3; ++m) modeHint(m);  // the toggles' tooltips
  const int ties = DeckTies(d);
  // The key holds each input that shapes the plan: width, spacing, row height, the address of the
  // translated "Look" text as a language marker, the layer count shown in the caption, True Z,
  // whether the solo item exists and whether the pack item exists.
  const barKey k{w, theme::GapTight, theme::RowH, i18n::TV("Look").data(), int(d.Layers.size()), TrueZ, d.AnySolo(),
                 ties > 1};
  if (k == barKey_) return bar_;
  // The plan is kept while its shape stays; its items read the pane's
  // state when they are drawn.
  ui::Bar bar = ui::NewBar();
  bar.Inset(theme::GapTight);
  // The caption carries the layer count, which is why the key includes it.
  const std::string caption = i18n::Tf("Deck · %d", int(d.Layers.size()));
  ui::BarGroup modes = bar.Group();
  modes.Label(caption, theme::Dim);
  const auto names = deckModeNames();
  for (int m = 0; m < 3; ++m)
    modes.Fit(names[size_t(m)], [this, m](rl::Rectangle q) {
      // The id is built at draw time by appending ".mode" and m to barID_, so it follows the
      // current pane id rather than the one the plan was built with.
      ui::IdBuf bid(barID_);
      bid.Add(".mode").Add(m);
      if (barCtx_->Toggle(bid, q, deckModeNames()[size_t(m)], Mode == m)) Mode = m;
      barCtx_->Tooltip(bid, modeHints_[size_t(m)].text);
    });
  bar.Sep();
  bar.Group()
      .Fit(i18n::TV("True Z"),
           [this](rl::Rectangle q) {
             ui::IdBuf bid(barID_);
             bid.Add(".truez");
             // Flipping TrueZ changes the key, so the next barPlan call rebuilds the plan.
             if (barCtx_->Toggle(bid, q, i18n::TV("True Z"), TrueZ)) TrueZ = !TrueZ;
             barCtx_->Tooltip(bid, i18n::TV("place cards at their real Z offsets instead of spreading them evenly (the "
                                            "order is the same either way)"));
           })
      .Stretch(110, 200, [this](rl::Rectangle q) {
        // With True Z on, spread has no effect, so a veiled read-only caption replaces the slider,
        // with a hover tooltip saying why.
        if (TrueZ) {
          ui::Fill(q, theme::Veil());
          const int px = SpreadPx;
          // Kept on px, so the caption is formatted again only when the spread changes.
          const std::string_view t = ui::KeptText([px] { return i18n::Tf("Spread %d", px); }, px);
          ui::TextAtSize(q.x + theme::Pad, q.y + (q.height - 13) / 2, t, 13, theme::Dim);
          ui::IdBuf bid(barID_);
          bid.Add(".spreadoff");
          if (barCtx_->HoverArea(bid, q)) barCtx_->Tooltip(bid, i18n::TV("spread only applies when True Z is off"));
        } else {
          // The caption inline, beside the track: a slider this narrow
          // would put it above, outside the bar's row.
          ui::IdBuf bid(barID_);
          bid.Add(".spread");
          const std::string_view label = i18n::TV("Spread");
          // The caption takes at most half the item. A 110px item, for example, gives it no more
          // than 55px, leaving the slider at least the other half.
          const float lw = std::min(q.width / 2, ui::TextWidthAt(13, label) + theme::Pad);
          ui::TextAtSize(q.x + theme::Pad / 2, q.y + (q.height - 13) / 2, label, 13, theme::Dim);
          // Edits SpreadPx in place, within 1..96.
          barCtx_->SliderInt(bid, {q.x + lw, q.y, q.width - lw, q.height}, {}, &SpreadPx, 1, 96);
        }
      });
  bar.Sep();
  ui::BarGroup viewG = bar.Group();
  // The solo item exists only while some layer is soloed. Clearing solo flips k.solo, and the next
  // call rebuilds the plan without it.
  if (k.solo)
    viewG.Item(kSoloItem, [this](rl::Rectangle q) {
      ui::IconOpts o;
      o.Label = i18n::TV("Show every layer");
      const int n = int(barDoc_->Layers.size()), solo = barDoc_->SoloCount();
      o.Tip = ui::KeptText(
          [n, solo] {
            // The number after the two forms, the layer count n, picks singular or plural; solo
            // and n then fill the text, as in "2 of 5 layers are soloed".
            return i18n::N("%d of %d layer is soloed — the rest are hidden here, on the canvas and in the outliner",
                           "%d of %d layers are soloed — the rest are hidden here, on the canvas and in the outliner",
                           n, solo, n);
          },
          n, solo);
      // Drawn as on, since its presence already means solo is active. A click clears every solo.
      if (barCtx_->IconToggleOpts(ui::IdBuf(barID_).Add(".unsolo"), q, kIconSolo, true, o)) barDoc_->ClearSolo();
    });
  viewG
      .Fit(i18n::TV("Labels"),
           [this](rl::Rectangle q) {
             if (barCtx_->Toggle(ui::IdBuf(barID_).Add(".labels"), q, i18n::TV("Labels"), ShowLabels))
               ShowLabels = !ShowLabels;
           })
      .Fit(i18n::TV("Frame"), [this](rl::Rectangle q) {
        ui::ButtonOpts o;
        o.Tip = i18n::TV("fit the whole deck in view");
        if (barCtx_->ButtonOpts(ui::IdBuf(barID_).Add(".frame"), q, i18n::TV("Frame"), o)) frameSelf();
      });
  // Present only while DeckTies counts more than one, the same test that sets k.ties.
  if (k.ties)
    viewG.Fit(i18n::TV("Pack layers"), [this](rl::Rectangle q) {
      ui::ButtonOpts o;
      const int n = DeckTies(*barDoc_);
      o.Tip = ui::KeptText(
          [n] {
            return i18n::N("%d layer shares a Z offset — give every layer its own slab, back to back",
                           "%d layers share a Z offset — give every layer its own slab, back to back", n, n);
          },
          n);
      // Only raises a flag in the action; this file does no packing itself.
      if (barCtx_->ButtonOpts(ui::IdBuf(barID_).Add(".pack"), q, i18n::TV("Pack layers"), o)) barAct_->PackLayers = true;
    });
  // The hint strip takes whatever width is left, at least 120. The clip keeps a long hint inside
  // its item.
  bar.Group().Stretch(120, 100000, [this](rl::Rectangle q) {
    rl::Color col;
    const keys::Segs& segs = hintFor(barDoc_->Tool, &col);
    ui::Clip(q, [&] { ui::KeyHintSegs(q.x + theme::Pad, q.y + (q.height - 13) / 2, segs, col); });
  });
  bar_ = bar.Solve(w);
  barKey_ = k;
  return bar_;
}

// ---- labels and chips ----

void Deck::drawChrome(std::string_view, const texels& view, const doc::Document& d) {
  // Cleared first, so no stale boxes remain even when labels are off.
  labelBoxes.clear();
  if (!ShowLabels || cards.empty() || view.w <= 0 || view.h <= 0) return;
  const rl::Camera3D cam = orbit.Camera();
  // The camera's forward unit vector. A zero length, with the eye on the target, falls back to 1
  // so the division stays finite.
  const rl::Vector3 fwd = [&] {
    rl::Vector3 f{cam.target.x - cam.position.x, cam.target.y - cam.position.y, cam.target.z - cam.position.z};
    float L = std::sqrt(f.x * f.x + f.y * f.y + f.z * f.z);
    if (!(L > 0)) L = 1;
    return rl::Vector3{f.x / L, f.y / L, f.z / L};
  }();
  const float vx = float(view.x), vy = float(view.y), vw = float(view.w), vh = float(view.h);
  // Walks the cards from last to first, so when boxes collide it is the earlier cards' labels that
  // get pushed down.
  for (int i = int(cards.size()) - 1; i >= 0; --i) {
    const Card& c = cards[size_t(i)];
    if (c.Gone() || c.Layer < 0 || c.Layer >= int(d.Layers.size())) continue;
    const rl::Vector3 p = c.P[3];
    // A corner behind the eye projects mirrored.
    if ((p.x - cam.position.x) * fwd.x + (p.y - cam.position.y) * fwd.y + (p.z - cam.position.z) * fwd.z <= 0)
      continue;
    const rl::Vector2 s = rl::GetWorldToScreenEx(p, cam, view.w, view.h);
    // A projection of exactly (0,0) is treated as failed and skipped.
    if (s.x == 0 && s.y == 0) continue;
    const float x = vx + s.x, y = vy + s.y;
    // The box extends right from x and up from y. Anchors a little left of or above the view are
    // kept so the label can still show in part.
    if (!(x >= vx - 200 && x <= vx + vw && y >= vy - 40 && y <= vy + vh)) continue;
    const doc::Layer& l = *d.Layers[size_t(c.Layer)];
    textBuf.clear();
    // The active card is marked with "* " and is never called hidden.
    if (c.Active) textBuf += "* ";
    textBuf += l.Name;
    if (!c.Active && c.Hidden) textBuf += i18n::TV("  (hidden)");
    if (c.Tied) {
      char f[48];
      // A tied card shows half of l.Front() with a sign. A front of 7, for example, prints "  =
      // f+3.5".
      std::snprintf(f, sizeof f, "  = f%+g", double(float(double(l.Front()) / 2)));
      textBuf += f;
    }
    rl::Rectangle box{x, y - theme::RowH, ui::TextWidthAt(13, textBuf) + theme::Pad, theme::RowH};
    // Up to six tries, each moving the box one row down past any earlier box it overlaps. After
    // six tries it is placed anyway.
    for (int n = 0; n < 6; ++n) {
      bool hit = false;
      for (const rl::Rectangle& b : labelBoxes)
        hit = hit || (box.x < b.x + b.width && b.x < box.x + box.width && box.y < b.y + b.height &&
                      b.y < box.y + box.height);
      if (!hit) break;
      box.y += theme::RowH;
    }
    labelBoxes.push_back(box);
    ui::Fill(box, {theme::Bg.r, theme::Bg.g, theme::Bg.b, 190});
    ui::TextAtSize(box.x + theme::Pad / 2, box.y + (theme::RowH - 13) / 2, textBuf, 13,
                   c.Active ? theme::Accent : theme::Dim);
  }
}

// One 14px square sits up and to the left of each card's P[3] corner. It is kept only for cards
// that are not gone, lie in front of the camera and fit wholly inside the view. The stored index
// points into cards as they stand now.
void Deck::chipRects(const texels& view, const rl::Camera3D& cam) {
  chips.clear();
  if (view.w <= 0 || view.h <= 0) return;
  rl::Vector3 f{cam.target.x - cam.position.x, cam.target.y - cam.position.y, cam.target.z - cam.position.z};
  float L = std::sqrt(f.x * f.x + f.y * f.y + f.z * f.z);
  if (!(L > 0)) L = 1;
  f = {f.x / L, f.y / L, f.z / L};
  const float vx = float(view.x), vy = float(view.y), vw = float(view.w), vh = float(view.h);
  for (int i = 0; i < int(cards.size()); ++i) {
    const Card& c = cards[size_t(i)];
    if (c.Gone()) continue;
    const rl::Vector3 p = c.P[3];
    if ((p.x - cam.position.x) * f.x + (p.y - cam.position.y) * f.y + (p.z - cam.position.z) * f.z <= 0) continue;
    const rl::Vector2 s = rl::GetWorldToScreenEx(p, cam, view.w, view.h);
    // The square spans 17 to 3 px before the anchor on both axes. An anchor at (100,50) gives x
    // 83..97 and y 33..47.
    const rl::Rectangle r{vx + s.x - 17, vy + s.y - 17, 14, 14};
    if (!(r.x >= vx && r.y >= vy && r.x + r.width <= vx + vw && r.y + r.height <= vy + vh)) continue;
    chips.push_back({i, r});
  }
}

// A click flips the layer's visibility and returns a message. A press makes the chip grab the
// pointer, and while any chip holds the grab, *holding tells handleInput to skip the rest of the
// deck's input.
std::string Deck::chipInput(ui::Context& ctx, std::string_view id, doc::Document& d, bool* holding) {
  *holding = false;
  std::string msg;
  for (const deckChip& ch : chips) {
    const Card& c = cards[size_t(ch.Card)];
    if (c.Layer < 0 || c.Layer >= int(d.Layers.size())) continue;
    ui::IdBuf cid(id);
    // The id uses LayerID rather than the card index, so a chip's press state follows its layer
    // when cards reorder.
    cid.Add(".eye").Add(c.LayerID);
    if (ctx.Clicked(cid, ch.Rect)) {
      const bool now = !d.Layers[size_t(c.Layer)]->Visible;
      d.SetLayerVisible(c.Layer, now);
      msg = i18n::Tf("%q is now %s", d.Layers[size_t(c.Layer)]->Name, visWord(now));
    } else if (ctx.Active(cid) && ctx.MousePressed(keys::ButtonLeft)) {
      ctx.GrabMouse(cid);
    }
    if (ctx.Grabbed(cid)) *holding = true;
  }
  return msg;
}

void Deck::drawChips(ui::Context& ctx, std::string_view id, const doc::Document& d) {
  for (const deckChip& ch : chips) {
    const Card& c = cards[size_t(ch.Card)];
    if (c.Layer < 0 || c.Layer >= int(d.Layers.size())) continue;
    const doc::Layer& l = *d.Layers[size_t(c.Layer)];
    ui::IdBuf cid(id);
    cid.Add(".eye").Add(c.LayerID);
    ui::Fill(ch.Rect, theme::Scrim());
    // Highlighted while hovered or grabbed.
    const bool hot = ctx.Hot(cid) || ctx.Grabbed(cid);
    ui::Stroke(ch.Rect, hot ? theme::Accent : rl::Color{theme::Dim.r, theme::Dim.g, theme::Dim.b, 200});
    // The inner fill appears only for a visible layer, inset 4px on each side, so a 14px chip
    // holds a 6px square.
    if (l.Visible)
      ui::Fill({ch.Rect.x + 4, ch.Rect.y + 4, ch.Rect.width - 8, ch.Rect.height - 8},
               {theme::Fg.r, theme::Fg.g, theme::Fg.b, 210});
    const bool vis = l.Visible;
    const std::string_view name = l.Name;
    // Kept per name and visibility, so the text is formatted again only when either changes.
    const std::string_view tip = ui::KeptText(
        [name, vis] { return i18n::Tf("%q is %s — click to flip", name, visWord(vis)); }, name, vis);
    ctx.Tooltip(cid, tip);
  }
}

}  // namespace views
