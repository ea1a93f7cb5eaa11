/*
 * Draws and handles the workspace bar: one numbered chip per name and a trailing add chip, each
 * placed by WorkspaceBarSlot. WorkspaceBar first runs the input of every chip, turning left clicks
 * into clicked and a right press on the hot chip into menu with the pointer position. A tooltip is
 * built only for the chip under the pointer. All painting then happens inside a clip of the bar,
 * after every hit test of the frame. Each chip's glow eases toward a target stored under its id
 * plus ".lit", brightest for the active chip or the chip under a pane drag.
 */
#include "ui/workspace_bar.h"

#include <charconv>

#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/buttons.h"
#include "ui/context.h"
#include "ui/deco.h"
#include "ui/draw.h"
#include "ui/framedump.h"
#include "ui/ids.h"
#include "ui/text.h"
#include "ui/tipmemo.h"
#include "ui/workspaces.h"

namespace ui {
namespace {

// How fast a chip's lit value follows its target in easeExp.
constexpr float kLitRate = 22;

Neon chipLook(float lit, rl::Color fill, rl::Color edge) { return Neon{5, 1.5f, 5, lit, fill, edge, false}; }

// Lit targets: 1 for the active chip or the drag target, 0.55 while hot, 0.18 at rest.
void drawChip(Context& ctx, std::string_view id, rl::Rectangle r, int i, int active, int dragTab) {
  IdBuf litKey(id);
  litKey.Add(".lit");
  const float target = i == active || i == dragTab ? 1 : ctx.Hot(id) ? 0.55f : 0.18f;
  const float lit = ctx.easeExp(litKey, target, kLitRate);
  const rl::Rectangle key = paneKey(r);
  NeonPanel(key, chipLook(lit, theme::ChipFill(lit), theme::ChipEdge(lit)));
  // The chip shows i + 1, so the first chip reads "1"; 16 chars hold any int.
  char buf[16];
  const auto end = std::to_chars(buf, buf + sizeof buf, i + 1).ptr;
  const std::string_view label(buf, size_t(end - buf));
  // The number is centred in a square whose side is the key's width, vertically as well.
  const float side = key.width;
  TextAtSize(key.x + (side - TextWidthAt(kTextSize, label)) / 2, key.y + (side - kTextSize) / 2, label, kTextSize,
             i == active ? theme::TextPrimary() : theme::ChipText(lit));
}

void drawAddChip(Context& ctx, std::string_view id, rl::Rectangle r, bool canAdd, int dragTab) {
  IdBuf litKey(id);
  litKey.Add(".lit");
  // dragTab -2 lights the add chip fully even when nothing can be added; otherwise a full bar
  // gives it target 0.
  const float target = dragTab == -2 ? 1 : ctx.Hot(id) && canAdd ? 0.5f : canAdd ? 0.12f : 0;
  const float lit = ctx.easeExp(litKey, target, kLitRate);
  const rl::Rectangle key = paneKey(r);
  // With no room the chip keeps the inert colours whatever its lit value.
  const rl::Color fill = canAdd ? theme::ChipFill(lit) : theme::ChipFillInert();
  const rl::Color edge = canAdd ? theme::ChipEdge(lit) : theme::ChipEdgeInert();
  const rl::Color text = canAdd ? theme::ChipText(lit) : theme::ChipTextInert();
  NeonPanel(key, chipLook(lit, fill, edge));
  DrawIconSized(IconPlus, key, 14, text);
}

}  // namespace

std::string workspaceTip(int i, std::string_view name) {
  // A named workspace shows its name; an unnamed one shows "Workspace" and i + 1, e.g. index 2
  // gives "Workspace 3".
  if (!name.empty()) return i18n::Tf("%s · right-click to rename, duplicate or close", name);
  return i18n::Tf("Workspace %d · right-click to rename, duplicate or close", i + 1);
}

WorkspaceBarAnswer WorkspaceBar(Context& ctx, std::string_view id, rl::Rectangle bar,
                                std::span<const std::string> names, int active, bool canAdd, int dragTab) {
  WorkspaceBarAnswer out;
  // The negated tests also turn away NaN sizes; such a bar reports nothing and draws nothing.
  if (!(bar.width > 0) || !(bar.height > 0)) return out;
  const int n = int(names.size());
  for (int i = 0; i < n; ++i) {
    IdBuf chip(id);
    chip.Add(".ws").Add(i);
    const rl::Rectangle slot = WorkspaceBarSlot(bar, i);
    // The tip is formatted only under the pointer, and kept while it rests.
    std::string_view tip;
    if (ctx.hover(chip, slot)) {
      static tipMemo memo;
      // The memo is keyed by the address of the current translation plus the index and the name,
      // so a change of language or name rebuilds the tip.
      const void* lang = i18n::TV("Workspace %d · right-click to rename, duplicate or close").data();
      char num[16];
      // This n is the decimal index and shadows the chip count inside this block.
      const std::string_view n(num, size_t(std::to_chars(num, num + sizeof num, i).ptr - num));
      tip = memo.get(tipMemo::addr(lang), n, names[size_t(i)], [&] { return workspaceTip(i, names[size_t(i)]); });
    }
    const DumpAs dumpAs(Drawn::Tab);
    const ctlResult in = ctx.ctlInput(chip, slot, {false, {}, tip, {}}, i == active);
    if (in.clicked) out.clicked = i;
    // Button 2 is the right button: its press on the hot chip asks for the menu at the pointer and
    // never sets clicked.
    if (ctx.Hot(chip) && ctx.MousePressed(2)) {
      out.menu = i;
      out.at = ctx.Mouse;
    }
    ctx.showTip(chip, in.tip);
  }
  IdBuf add(id);
  add.Add(".add");
  // The add chip takes slot n, right after the last workspace.
  const rl::Rectangle addSlot = WorkspaceBarSlot(bar, n);
  std::string_view full;
  // The "no room" tip is formatted only while the disabled add chip is hovered.
  if (!canAdd && ctx.hover(add, addSlot)) {
    static tipMemo memo;
    const void* lang = i18n::TV("no room for another workspace (%d is the limit)").data();
    full = memo.get(tipMemo::addr(lang), {}, {},
                    [] { return i18n::Tf("no room for another workspace (%d is the limit)", kMaxWorkspaces); });
  }
  const DumpAs addAs(Drawn::Button);
  const ctlResult in =
      ctx.ctlInput(add, addSlot, {false, {}, canAdd ? i18n::TV("New workspace") : full, {}}, false);
  // Input still runs when nothing can be added, but such a click is dropped here.
  out.add = in.clicked && canAdd;
  ctx.showTip(add, in.tip);

  Clip(bar, [&] {
    for (int i = 0; i < n; ++i) {
      IdBuf chip(id);
      chip.Add(".ws").Add(i);
      drawChip(ctx, chip, WorkspaceBarSlot(bar, i), i, active, dragTab);
    }
    drawAddChip(ctx, add, addSlot, canAdd, dragTab);
  });
  return out;
}

}  // namespace ui
