/*
 * Draws the modal quit confirmation over a scrim and returns the user's answer: 0 while nothing is
 * chosen, 1 for Cancel or Escape, otherwise the value of the button pressed. Each frame it builds
 * a list of rows (text, gaps, the checkbox or its explanation, the buttons, the key legend) whose
 * lambdas capture by reference. It then sums their heights to size and centre the card, and only
 * then runs each row's draw. What the card says and offers depends on st_: unsaved changes, a
 * recording still running or being written, and whether anything is at stake.
 */
#include "views/quitdialog.h"

#include <algorithm>

#include "i18n/i18n.h"
#include "views/cardrows.h"
#include "views/modalkeys.h"
#include "keys/keys.h"
#include "theme/theme.h"
#include "ui/buttongroup.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/keyroles.h"
#include "ui/scratch.h"
#include "ui/text.h"

namespace views {
namespace {

constexpr int kTextSize = 13;

using row = cardRow;

row textRow(std::string_view text, rl::Color c) { return cardTextRow(text, c); }

row gapRow() { return cardGapRow(theme::GapSection); }

}  // namespace

// Keeps 30 px clear on each side of the card, capped at kQuitCardW; for example, an area 400 wide
// gives min(340, kQuitCardW).
float quitCardW(float areaW) { return std::min(areaW - 60, kQuitCardW); }

QuitChoice QuitDialog::Draw(ui::Context& ctx, rl::Rectangle area) {
  // A closed dialog draws nothing and reports no choice.
  if (!open_) return 0;
  ui::Fill(area, theme::ModalScrim());
  const float w = quitCardW(area.width);
  QuitChoice answer = 0;
  const float innerW = w - 2 * theme::Pad;

  cardRows rows;
  rows.push_back(textRow(i18n::TV("QUIT VORLIE?"), theme::Accent));
  rows.push_back(gapRow());
  if (st_.Dirty) {
    rows.push_back(textRow(ui::KeptText([&] { return i18n::Tf("%q has unsaved changes.", st_.Name); }, st_.Name), theme::Orange));
    rows.push_back(textRow(i18n::TV("Saving writes it into the projects folder."), theme::Dim));
  }
  // The dirty lines and the recording lines can both appear; this line shows only when neither
  // applies.
  if (!st_.AtStake()) rows.push_back(textRow(i18n::TV("Everything is saved."), theme::Dim));
  if (st_.Writing) {
    rows.push_back(textRow(st_.Capturing ? i18n::TV("A recording is still running.")
                                         : i18n::TV("A recording is still being written."),
                           theme::Orange));
    rows.push_back(textRow(i18n::TV("Leaving now throws it away."), theme::Dim));
  }
  rows.push_back(gapRow());
  if (st_.AtStake()) {
    rows.push_back(textRow(i18n::TV("(the reminder cannot be turned off while there is something to lose)"),
                           theme::Dim));
    // The explanation row gets the checkbox row's height, so both branches add the same height to
    // the card.
    rows.back().h = theme::WidgetH;
  } else {
    // The checkbox writes st_.DontAsk directly, and only when nothing is at stake.
    rows.push_back({theme::WidgetH, [&](rl::Rectangle r) {
                      const std::string_view label = i18n::TV("don't ask again when there is nothing to save");
                      ctx.CheckboxOpts("quitdialog.dontask", r, label, &st_.DontAsk, {});
                    }});
  }
  rows.push_back(gapRow());
  answerButtons buttons("quitdialog", &answer);
  // The Add calls give Cancel 1, the same value that Escape returns below. With nothing unsaved,
  // Quit is primary only when no recording is being written, so Enter cannot throw a recording
  // away.
  if (st_.Dirty) {
    buttons.Add("save", i18n::TV("Save and quit"), i18n::TV("write the project, then close the app"), true, 3);
    buttons.Add("discard", i18n::TV("Quit without saving"),
                i18n::TV("close the app and lose the changes since the last save"), false, 2);
  } else {
    buttons.Add("quit", i18n::TV("Quit"),
        st_.Writing ? i18n::TV("close the app and lose the recording being written")
                    : i18n::TV("close the app — everything is saved"),
        !st_.Writing, 2);
  }
  buttons.Add("cancel", i18n::TV("Cancel"), i18n::TV("stay where you are"), false, 1);
  // The button row's height comes from the group at the inner width, so the card grows if the
  // buttons need more room.
  rows.push_back({buttons.group.HFor(innerW), [&](rl::Rectangle r) { buttons.group.DrawIn(ctx, r); }});
  const keys::Segs legend = keys::Join(keys::Hint(ui::Keymap(), "modal.cancel"), keys::Text(" " + i18n::T("or") + " "),
                                       keys::Hint(ui::Keymap(), "app.quit"), keys::Text(" " + i18n::T("to cancel")));
  rows.push_back({theme::RowH, [&](rl::Rectangle r) {
                    ui::KeyHintSegsIn({r.x + theme::Pad, r.y, r.width - theme::Pad, r.height}, legend, theme::Dim);
                  }});

  // The card height is two paddings plus every row's height; the card is then centred in the area
  // on both axes.
  float h = 2 * theme::Pad;
  for (const row& r : rows) h += r.h;
  const rl::Rectangle card{area.x + (area.width - w) / 2, area.y + (area.height - h) / 2, w, h};
  const rl::Color border = st_.AtStake() ? theme::Orange : theme::Selection;
  // A 1-pixel divider-coloured rim is filled under the panel. The stroke turns orange while
  // something is at stake.
  ui::FillR({card.x - 1, card.y - 1, card.width + 2, card.height + 2}, theme::shape.RadiusCard, theme::Divider);
  ui::FillR(card, theme::shape.RadiusCard, theme::Panel);
  ui::StrokeR(card, theme::shape.RadiusCard, theme::shape.BorderW, border);
  float y = card.y + theme::Pad;
  for (const row& r : rows) {
    r.draw({card.x + theme::Pad, y, innerW, r.h});
    y += r.h;
  }
  // Enter does what the primary button does (a dialog without one ignores
  // it); Escape cancels, whatever else this frame held.
  if (answer == 0 && modalAccept(ctx)) answer = buttons.Primary();
  if (modalCancel(ctx)) answer = 1;
  return answer;
}

}  // namespace views
