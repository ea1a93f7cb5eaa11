/*
 * Builds and draws the unsaved-changes modal each frame from the dialog's stored name, wording
 * choice and folder flag, and turns clicks and keys into an UnsavedChoice. Draw first lists its
 * rows (texts, spacers, the button group, the key legend) with their heights, sums them to size
 * the modal, then draws each row down the body. The button group is given the address of answer,
 * and the accept and cancel keys are read after the rows are drawn, so the cancel key overrides
 * any click in the same frame.
 */
#include "views/unsaved.h"


#include "i18n/i18n.h"
#include "views/cardrows.h"
#include "views/modalkeys.h"
#include "keys/keys.h"
#include "theme/theme.h"
#include "ui/buttongroup.h"
#include "ui/context.h"
#include "ui/keyroles.h"
#include "ui/modal.h"
#include "ui/scratch.h"
#include "ui/text.h"

namespace views {
namespace {

constexpr int kTextSize = 13;

using row = cardRow;

row textRow(std::string_view text, rl::Color c) { return cardTextRow(text, c); }

}  // namespace

std::pair<std::string_view, std::string_view> UnsavedDialog::saveLabel() const {
  // With a folder the save writes straight away; without one it becomes Save as and asks where the
  // project goes.
  if (hasFolder_) return {i18n::TV("Save first"), i18n::TV("write this project, then carry on")};
  return {i18n::TV("Save as..."), i18n::TV("choose where this project lives and write it there")};
}

std::string_view UnsavedDialog::discardLabel() const {
  // Only what_ 1 means starting a new project; any other value reads as opening another.
  return what_ == 1 ? i18n::TV("Start new without saving") : i18n::TV("Open without saving");
}

std::string_view UnsavedDialog::consequence() const {
  return what_ == 1 ? i18n::TV("Starting a new project will lose the changes since the last save.")
                    : i18n::TV("Opening another project will lose the changes since the last save.");
}

UnsavedChoice UnsavedDialog::Draw(ui::Context& ctx, rl::Rectangle area) {
  if (!open_) return 0;
  const std::string_view title = i18n::TV("UNSAVED CHANGES");
  ui::ModalSpec spec;
  spec.Title = title;
  spec.W = kUnsavedW;
  const float bodyW = ui::ModalBodyW(area, spec);
  const float innerW = std::max(0.0f, bodyW - 2 * theme::Pad);
  UnsavedChoice answer = 0;

  cardRows rows;
  rows.push_back(textRow(ui::KeptText([&] { return i18n::Tf("%q has unsaved changes.", name_); }, name_), theme::Orange));
  rows.push_back(textRow(consequence(), theme::Dim));
  if (!hasFolder_) {
    // A zero-height spacer still adds one GapRow, both in the height sum and in the drawing loop.
    rows.push_back({0, [](rl::Rectangle) {}});
    rows.push_back(textRow(i18n::TV("It has no folder yet, so saving asks where it lives and stops there."), theme::Dim));
  }
  rows.push_back({theme::GapSection, [](rl::Rectangle) {}});
  answerButtons buttons("unsaveddialog", &answer);
  auto [saveText, saveTip] = saveLabel();
  // The number is each button's answer: 3 save, 2 discard, 1 cancel; the accept key gives whatever
  // buttons.Primary() returns.
  buttons.Add("save", saveText, saveTip, true, 3);
  buttons.Add("discard", discardLabel(), i18n::TV("go ahead and lose the changes since the last save"), false, 2);
  buttons.Add("cancel", i18n::TV("Cancel"), i18n::TV("stay where you are"), false, 1);
  rows.push_back({buttons.group.HFor(innerW), [&](rl::Rectangle r) { buttons.group.DrawIn(ctx, r); }});
  const keys::Segs legend =
      keys::Join(keys::Hint(ui::Keymap(), "modal.cancel"), keys::Text(" " + i18n::T("to cancel")));
  rows.push_back({theme::RowH, [&](rl::Rectangle r) {
                    ui::KeyHintSegsIn({r.x + theme::Pad, r.y, r.width - theme::Pad, r.height}, legend, theme::Dim);
                  }});

  // The height is the padding above and below plus each row's height and one GapRow after it; the
  // drawing loop steps y the same way, so the modal fits its rows.
  float h = 2 * theme::Pad;
  for (const row& r : rows) h += r.h + theme::GapRow;
  spec.H = h + ui::ModalChromeH(spec);
  const auto [panel, body] = ui::BeginModal(ctx, area, spec);
  // A collapsed body draws no rows, but the keys below are still read.
  if (body.width > 0 && body.height > 0) {
    float y = body.y + theme::Pad;
    for (const row& r : rows) {
      r.draw({body.x + theme::Pad, y, innerW, r.h});
      y += r.h + theme::GapRow;
    }
  }
  // Enter does what the primary button does; Escape cancels, whatever else
  // this frame held.
  if (answer == 0 && modalAccept(ctx)) answer = buttons.Primary();
  if (modalCancel(ctx)) answer = 1;
  return answer;
}

}  // namespace views
