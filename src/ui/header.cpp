/*
 * Draws a pane's header and turns clicks on it into PaneEvents, leaving every change to the
 * caller. PaneHeader is the entry point: it stores the title and icon in the node, asks for the
 * fold plan once, and inside ctx.Surface draws either the open header or collapsedHeader. Both the
 * open header and a band lay out the right-hand buttons first with paneControls, which returns the
 * room left for titleAndGrip's chip and grip. A rail instead stacks its buttons from the top with
 * railControls, then adds a grip and a vertical chip only if enough height remains. Every button
 * reports through a true result from ctx.PaneButtonOpts.
 */
#include "ui/header.h"

#include <algorithm>
#include <string>

#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/buttons.h"
#include "ui/context.h"
#include "ui/deco.h"
#include "ui/draw.h"
#include "ui/framedump.h"
#include "ui/ids.h"
#include "ui/select.h"
#include "ui/text.h"
#include "ui/tipmemo.h"

namespace ui {
namespace {

// The chip's lead width for the icon, passed to SelectW and SelectBody only when there is an icon
// (0 otherwise), so paneChipW and titleChip agree on the chip's size.
constexpr float kLead = 20;  // the icon's prefix in the kind chip

// A pane's chrome id: the scope word and the pane id.
struct chromeID : IdBuf {
  // Each pane gets its own ids per part, e.g. "strip" and "fold" for the same node differ, and the
  // same part on two panes differs by n.id.
  chromeID(std::string_view scope, const Node& n) : IdBuf(scope) { Add(n.id); }
};


}  // namespace

// Slot i starts 26 * (6 - i) px left of the right edge; for r = {0, 0, 400, 30}, slot 0 is at 244,
// slot 5 at 374 and slot 6 spans 0 to 244. Any r narrower than 156 px leaves slot 6 with width 0.
std::array<rl::Rectangle, 7> paneControlSlots(rl::Rectangle r) {
  std::array<rl::Rectangle, 7> s;
  for (int i = 0; i < 6; ++i) {
    s[size_t(i)] = {r.x + r.width - kPaneButtonW * float(6 - i), r.y, kPaneButtonW, r.height};
  }
  s[6] = {r.x, r.y, std::max(0.0f, r.width - 6 * kPaneButtonW), r.height};
  return s;
}

// A first value of 1 gives up (open) or down (folded). Otherwise the second value picks the side:
// open with true, or folded with false, gives left; the other two cases give right.
Icon chevronFor(std::pair<int, bool> target, bool open, Icon up, Icon down, Icon left, Icon right) {
  const auto [dir, first] = target;
  if (dir == 1) return open ? up : down;
  return open == first ? left : right;
}

// Lone is tested first, so a lone pane gets that reason even when CanFold is also false; an empty
// view means folding is allowed.
std::string_view whyNoFold(const FoldPlan& plan) {
  if (plan.Lone) return i18n::TV("the only pane has nowhere to fold to");
  if (!plan.CanFold) return i18n::TV("the last open pane has to stay open");
  return {};
}

// A StripTarget whose first value is 0 is named as a column folding to a rail; any other value as
// a row folding to a band.
std::pair<std::string_view, std::string_view> stripWords(const FoldPlan& plan) {
  if (plan.StripTarget.first == 0) return {i18n::TV("column"), i18n::TV("rail")};
  return {i18n::TV("row"), i18n::TV("band")};
}

std::string_view gripTip(bool canFold, bool folded) {
  if (!canFold) return i18n::TV("Drag to move this pane");
  if (folded) return i18n::TV("Drag to move this pane · double click to open it");
  return i18n::TV("Drag to move this pane · double click to fold it");
}

// The +6 covers titleChip's 3-px inset on each side; the result is clamped into [0, room], so a
// negative room gives 0.
float paneChipW(std::string_view title, Icon icon, float room) {
  return std::max(0.0f, std::min(SelectW(title, icon ? kLead : 0) + 6, room));
}

// ---- buttons ------------------------------------------------------------------------

void stripButton(Context& ctx, const Node& n, const FoldPlan& plan, rl::Rectangle r, PaneEvents& ev) {
  const chromeID id("strip", n);
  const auto [noun, foldedNoun] = stripWords(plan);
  const bool all = plan.StripFolded;
  // The formatted texts are made only while the button is under the pointer,
  // and kept while it rests there.
  std::string_view note, why;
  // The hover test also gates the tooltip texts, so away from the button note and why stay empty.
  if (ctx.hover(id, r)) {
    static tipMemo noteMemo, whyMemo;
    // The data address of the translated template is the memo's first key argument, alongside the
    // noun and a marker for the all-folded state.
    const void* lang = i18n::TV("this whole %s becomes a %s").data();
    // Plain copies: clang 14 lets no lambda name a structured binding.
    note = noteMemo.get(tipMemo::addr(lang), noun, all ? "all" : "", [&, noun = noun, foldedNoun = foldedNoun] {
      return all ? i18n::Tf("this whole %s comes back", noun) : i18n::Tf("this whole %s becomes a %s", noun, foldedNoun);
    });
    why = whyMemo.get(tipMemo::addr(lang), noun, {},
                      [noun = noun] { return i18n::Tf("folding this %s would leave nothing open", noun); });
  }
  IconOpts o;
  o.Disabled = !plan.CanFoldStrip;
  o.Label = all ? i18n::TV("Expand the block") : i18n::TV("Fold the block");
  o.Tip = note;
  o.Why = why;
  // !all is passed as open, so a strip that is not yet fully folded shows the chevron for folding,
  // and a fully folded one shows the way back.
  const Icon icon = chevronFor(plan.StripTarget, !all, IconDoubleUp, IconDoubleDown, IconDoubleLeft, IconDoubleRight);
  if (ctx.PaneButtonOpts(id, r, icon, theme::KeyTintFold(), o)) ev.FoldStrip = true;
}

rl::Rectangle paneControls(Context& ctx, const Node& n, const FoldPlan& plan, PaneEvents& ev, rl::Rectangle r,
                           bool open) {
  // With a strip, slot 0 is help, slot 1 the strip button and the title is slot 6 (width minus
  // 156). Without one, help moves to slot 1 and slot 0 joins the title, width minus 130.
  const std::array<rl::Rectangle, 7> slots = paneControlSlots(r);
  const bool strip = plan.Strip != nullptr;
  rl::Rectangle title = slots[6];
  if (!strip) title.width = std::max(0.0f, r.width - 5 * kPaneButtonW);
  const rl::Rectangle helpSlot = slots[strip ? 0 : 1];

  if (strip) stripButton(ctx, n, plan, slots[1], ev);

  // HelpRect is set on every call, clicked or not, so the caller can anchor help to the slot.
  ev.HelpRect = helpSlot;
  // The braced options follow the IconOpts order used in railControls: disabled flag, label, tip,
  // then why.
  if (ctx.PaneButtonOpts(chromeID("help", n), helpSlot, IconHelp, theme::KeyTintHelp(),
                         {false, i18n::TV("Pane help"), i18n::TV("what this pane is for, and its shortcuts"), {}})) {
    ev.Help = true;
  }
  if (ctx.PaneButtonOpts(chromeID("close", n), slots[5], IconClose, theme::KeyTintClose(),
                         {false, i18n::TV("Close pane"), i18n::TV("the ones beside it take the room back"), {}})) {
    ev.Close = true;
  }
  IconOpts fold;
  fold.Disabled = !plan.CanFold;
  fold.Label = open ? i18n::TV("Fold pane") : i18n::TV("Unfold pane");
  fold.Tip = open ? i18n::TV("it becomes a strip, keeping everything it holds") : i18n::TV("back to its full size");
  fold.Why = whyNoFold(plan);
  const Icon chevron =
      chevronFor(plan.Target, open, IconChevronUp, IconChevronDown, IconChevronLeft, IconChevronRight);
  // fold.Disabled comes from CanFold, and whyNoFold supplies the reason shown.
  if (ctx.PaneButtonOpts(chromeID("fold", n), slots[4], chevron, theme::KeyTintFold(), fold)) ev.Fold = true;
  if (ctx.PaneButtonOpts(chromeID("splitv", n), slots[3], IconSplitStacked, theme::KeyTintSplit(),
                         {false, i18n::TV("Split top / bottom"), i18n::TV("the new pane goes below"), {}})) {
    ev.SplitV = true;
  }
  if (ctx.PaneButtonOpts(chromeID("splith", n), slots[2], IconSplitSideBySide, theme::KeyTintSplit(),
                         {false, i18n::TV("Split left | right"), i18n::TV("the new pane goes to the right"), {}})) {
    ev.SplitH = true;
  }
  return title;
}

// ---- chip and grip ------------------------------------------------------------------------

bool titleChip(Context& ctx, const Node& n, rl::Rectangle r, std::string_view title, Icon icon, bool focused) {
  const chromeID id("kind", n);
  const DumpAs dumpAs(Drawn::Button);
  // ctlInput returns the interaction state, the tip to show and whether the chip was clicked this
  // frame; focus is passed so the chip can look focused.
  const ctlResult in =
      ctx.ctlInput(id, r, {false, i18n::TV("Pane view"), i18n::TV("choose what this pane shows"), {}}, focused);
  const theme::Control col = theme::TabControl(in.state);
  // The 3-px inset matches the +6 in paneChipW; a chip of 6 px or less draws no body but still
  // takes input.
  const rl::Rectangle body = Inset(r, 3);
  if (body.width > 0 && body.height > 0) {
    FillR(body, theme::shape.RadiusControl, col.Bg);
    const auto lead = [icon](rl::Rectangle lr, rl::Color c) { DrawIconSized(icon, lr, 14, c); };
    SelectBody(title, col.Glyph, icon ? painter(lead) : painter(), body, icon ? kLead : 0);
  }
  ctx.showTip(id, in.tip);
  return in.clicked;
}

gripState gripInput(Context& ctx, std::string_view id, rl::Rectangle r, bool canFold) {
  gripState g;
  g.active = ctx.press(id, r);
  g.hot = ctx.Hot(id);
  // fold needs the grip to be active and hot and the release to close a click streak of 2, so only
  // the second click of a double click folds; a single press and release yields nothing.
  g.fold = canFold && g.active && g.hot && ctx.MouseReleased(1) && ctx.clickStreak(id) == 2;
  // drag is raised in the frame of the press itself, including the first press of a double click.
  g.drag = g.active && ctx.MousePressed(1);
  return g;
}

std::pair<bool, bool> paneGrip(Context& ctx, const Node& n, const FoldPlan& plan, rl::Rectangle r, bool vertical) {
  // A grip under 6 px in either direction returns (false, false) without registering any input.
  if (r.width < 6 || r.height < 6) return {};
  const chromeID id("grip", n);
  // A lone pane that may not move still registers hover, so its tooltip can explain why it cannot
  // move; its dots are drawn inert.
  if (plan.Lone && !ctx.LonePaneMovable()) {
    ctx.hover(id, r);
    drawGripDots(r, theme::GripDots(theme::State::Inert), vertical);
    ctx.Tooltip(id, i18n::TV("the only pane has nowhere to move to"));
    return {};
  }
  const bool canFold = plan.CanFold;
  const gripState g = gripInput(ctx, id, r, canFold);
  rl::Color dots = theme::GripDots(theme::State::Rest);
  if (g.hot || g.active) {
    Fill(r, theme::GripHoverWash());
    dots = theme::GripDots(theme::State::Hover);
  }
  if (g.hot) ctx.SetCursor(4);
  drawGripDots(r, dots, vertical);
  ctx.Tooltip(id, gripTip(canFold, n.Collapsed));
  return {g.drag, g.fold};
}

void titleAndGrip(Context& ctx, const Node& n, const FoldPlan& plan, std::string_view title, Icon icon,
                  bool focused, PaneEvents& ev, rl::Rectangle t) {
  // The chip is sized first and the grip gets what is left; if the chip takes the whole title
  // area, the grip is under 6 px wide and reports nothing.
  const float cw = paneChipW(title, icon, t.width);
  if (titleChip(ctx, n, {t.x, t.y, cw, t.height}, title, icon, focused)) ev.KindMenu = true;
  const auto [drag, fold] = paneGrip(ctx, n, plan, {t.x + cw, t.y, std::max(0.0f, t.width - cw), t.height}, false);
  // OR-ing keeps a fold or drag already set by a button this frame.
  ev.Drag |= drag;
  ev.Fold |= fold;
}

// ---- folded panes ---------------------------------------------------------------------------

rl::Rectangle railControls(Context& ctx, const Node& n, const FoldPlan& plan, PaneEvents& ev, rl::Rectangle r) {
  // b is the side of each square button; place stacks squares down from the top and refuses one
  // that would pass the bottom, without moving the cursor.
  const float b = std::min(r.width, theme::TitleBarH);
  float cursor = r.y;
  const auto place = [&](rl::Rectangle& out) {
    if (cursor + b > r.y + r.height) return false;
    out = {r.x, cursor, b, b};
    cursor += b;
    return true;
  };
  rl::Rectangle slot;
  // k is the number of buttons below the splits: fold and close, plus the strip button when there
  // is one.
  int k = 2;
  // With b = 30 the strip button needs at least 103 px of height.
  if (plan.Strip && r.height >= 13 + 3 * b) {
    k = 3;
    if (place(slot)) stripButton(ctx, n, plan, slot, ev);
  }
  // The two split buttons need 39 + (2 + k) * b; with a strip and b = 30 that is 189, so a 150-px
  // rail gets strip, fold and close at y 0, 30 and 60, while a 400-px rail also gets both splits.
  if (r.height >= 39 + float(2 + k) * b) {
    if (place(slot) &&
        ctx.PaneButtonOpts(chromeID("splith", n), slot, IconSplitSideBySide, theme::KeyTintSplit(),
                           {false, {}, i18n::TV("Split left | right — the new pane goes to the right"), {}})) {
      ev.SplitH = true;
    }
    if (place(slot) && ctx.PaneButtonOpts(chromeID("splitv", n), slot, IconSplitStacked, theme::KeyTintSplit(),
                                          {false, {}, i18n::TV("Split top / bottom — the new pane goes below"), {}})) {
      ev.SplitV = true;
    }
  }
  if (place(slot)) {
    IconOpts expand{!plan.CanFold, {}, i18n::TV("Expand this pane"), whyNoFold(plan)};
    const Icon chevron =
        chevronFor(plan.Target, false, IconChevronUp, IconChevronDown, IconChevronLeft, IconChevronRight);
    if (ctx.PaneButtonOpts(chromeID("fold", n), slot, chevron, theme::KeyTintFold(), expand)) ev.Fold = true;
  }
  if (place(slot) && ctx.PaneButtonOpts(chromeID("close", n), slot, IconClose, theme::KeyTintClose(),
                                        {false, {}, i18n::TV("Close this pane"), {}})) {
    ev.Close = true;
  }
  // The rectangle below the last placed square; for the 150-px rail above it starts at y 90 and is
  // 60 high.
  return {r.x, cursor, r.width, std::max(0.0f, r.y + r.height - cursor)};
}

namespace {

void railChip(Context& ctx, const Node& n, rl::Rectangle rest, std::string_view title, Icon icon, bool focused) {
  const chromeID id("kind", n);
  // The rail's chip only registers hover; unlike titleChip it has no click.
  const bool hot = ctx.hover(id, rest);
  const theme::Control col = theme::TabControl(theme::StateOf(focused, false, hot));
  const rl::Rectangle body = Inset(rest, 3);
  if (body.width > 0 && body.height > 0) {
    FillR(body, theme::shape.RadiusControl, col.Bg);
    rl::Rectangle text = body;
    // The icon is drawn only when the body is taller than 59 px, and the vertical text then starts
    // 20 px lower.
    if (body.height > 59) {
      DrawIconSized(icon, {body.x, body.y, body.width, 14}, 14, col.Glyph);
      text.y += 20;
      text.height -= 20;
    }
    if (text.height > 0) Clip(text, [&] { TextVertical(text, title, col.Glyph); });
  }
  if (hot) {
    static tipMemo memo;
    const void* lang = i18n::TV("%s — collapsed").data();
    ctx.Tooltip(id, memo.get(tipMemo::addr(lang), title, {}, [&] { return i18n::Tf("%s — collapsed", title); }));
  }
}

}  // namespace

PaneEvents collapsedHeader(Context& ctx, const Node& n, const FoldPlan& plan, std::string_view title, Icon icon,
                           bool focused) {
  PaneEvents ev;
  const rl::Rectangle r = n.Rect;
  Fill(r, theme::HeaderFill(focused));
  // A band uses the open header's button row with open set to false, then the chip and grip, but
  // no divider line.
  if (plan.Target.first == 1) {  // a band
    if (focused) Fill({r.x, r.y, r.width, 2}, theme::Accent);
    const rl::Rectangle t = paneControls(ctx, n, plan, ev, {r.x, r.y, r.width, theme::TitleBarH}, false);
    titleAndGrip(ctx, n, plan, title, icon, focused, ev, t);
    return ev;
  }
  if (focused) Fill({r.x, r.y, 2, r.height}, theme::Accent);  // a rail
  rl::Rectangle rest = railControls(ctx, n, plan, ev, r);
  // A grip (at most 24 px high) is added only when more than 76 px remain, and the chip needs more
  // than 19; a 150-px rail with a strip has 60 px left, so it gets a chip and no grip.
  if (rest.height > 76) {
    const float h = std::min(24.0f, rest.height);
    const auto [drag, fold] = paneGrip(ctx, n, plan, {rest.x, rest.y, rest.width, h}, true);
    ev.Drag |= drag;
    ev.Fold |= fold;
    rest.y += h;
    rest.height -= h;
  }
  if (rest.height > 19) railChip(ctx, n, rest, title, icon, focused);
  return ev;
}

// ---- the header -------------------------------------------------------------------------------

std::pair<PaneEvents, rl::Rectangle> PaneHeader(Context& ctx, Node& n, std::string_view title, Icon icon,
                                                bool focused) {
  // The label is copied only when it differs.
  if (n.label != title) n.label.assign(title);
  n.icon = icon;
  PaneEvents ev;
  // Negative sizes are clamped to 0, and an empty pane returns no events and an empty body without
  // drawing.
  const rl::Rectangle r{n.Rect.x, n.Rect.y, std::max(0.0f, n.Rect.width), std::max(0.0f, n.Rect.height)};
  if (r.width <= 0 || r.height <= 0) return {ev, {}};
  const FoldPlan plan = n.PlanFold();
  // Everything is drawn inside ctx.Surface over the pane's rectangle.
  ctx.Surface(r, [&] {
    if (n.Collapsed) {
      ev = collapsedHeader(ctx, n, plan, title, icon, focused);
      return;
    }
    const rl::Rectangle header{r.x, r.y, r.width, theme::TitleBarH};
    Fill(header, theme::HeaderFill(focused));
    if (focused) Fill({r.x, r.y, r.width, 2}, theme::Accent);
    Fill({r.x, r.y + theme::TitleBarH - 1, r.width, 1}, theme::Divider);
    const rl::Rectangle t = paneControls(ctx, n, plan, ev, header, true);
    titleAndGrip(ctx, n, plan, title, icon, focused, ev, t);
  });
  if (n.Collapsed) return {ev, {}};
  // The body is the pane below the title bar, e.g. a 600-px pane yields a 570-px body starting 30
  // px down; a folded pane gets an empty one.
  return {ev, {r.x, r.y + theme::TitleBarH, r.width, std::max(0.0f, r.height - theme::TitleBarH)}};
}

}  // namespace ui
