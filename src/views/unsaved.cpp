#include "views/unsaved.h"

#include <functional>
#include <vector>

#include "i18n/i18n.h"
#include "views/cardrows.h"
#include "keys/keys.h"
#include "theme/theme.h"
#include "ui/buttongroup.h"
#include "ui/context.h"
#include "ui/keyroles.h"
#include "ui/modal.h"
#include "ui/text.h"

namespace views {
namespace {

constexpr int kTextSize = 13;

using row = cardRow;

row textRow(std::string text, rl::Color c) { return cardTextRow(std::move(text), c); }

}  // namespace

std::pair<std::string, std::string> UnsavedDialog::saveLabel() const {
  if (hasFolder_) return {i18n::T("Save first"), i18n::T("write this project, then carry on")};
  return {i18n::T("Save as..."), i18n::T("choose where this project lives and write it there")};
}

std::string UnsavedDialog::discardLabel() const {
  return what_ == 1 ? i18n::T("Start new without saving") : i18n::T("Open without saving");
}

std::string UnsavedDialog::consequence() const {
  return what_ == 1 ? i18n::T("Starting a new project will lose the changes since the last save.")
                    : i18n::T("Opening another project will lose the changes since the last save.");
}

UnsavedChoice UnsavedDialog::Draw(ui::Context& ctx, rl::Rectangle area) {
  if (!open_) return 0;
  const std::string title = i18n::T("UNSAVED CHANGES");
  ui::ModalSpec spec;
  spec.Title = title;
  spec.W = kUnsavedW;
  const float bodyW = ui::ModalBodyW(area, spec);
  const float innerW = std::max(0.0f, bodyW - 2 * theme::Pad);
  UnsavedChoice answer = 0;

  std::vector<row> rows;
  rows.push_back(textRow(i18n::Tf("%q has unsaved changes.", name_), theme::Orange));
  rows.push_back(textRow(consequence(), theme::Dim));
  if (!hasFolder_) {
    rows.push_back({0, [](rl::Rectangle) {}});
    rows.push_back(textRow(i18n::T("It has no folder yet, so saving asks where it lives and stops there."), theme::Dim));
  }
  rows.push_back({theme::GapSection, [](rl::Rectangle) {}});
  answerButtons buttons("unsaveddialog", &answer);
  auto [saveText, saveTip] = saveLabel();
  buttons.Add("save", std::move(saveText), std::move(saveTip), true, 3);
  buttons.Add("discard", discardLabel(), i18n::T("go ahead and lose the changes since the last save"), false, 2);
  buttons.Add("cancel", i18n::T("Cancel"), i18n::T("stay where you are"), false, 1);
  rows.push_back({buttons.group.HFor(innerW), [&](rl::Rectangle r) { buttons.group.DrawIn(ctx, r); }});
  const keys::Segs legend =
      keys::Join(keys::Hint(ui::Keymap(), "modal.cancel"), keys::Text(" " + i18n::T("to cancel")));
  rows.push_back({theme::RowH, [&](rl::Rectangle r) {
                    ui::KeyHintSegsIn({r.x + theme::Pad, r.y, r.width - theme::Pad, r.height}, legend, theme::Dim);
                  }});

  float h = 2 * theme::Pad;
  for (const row& r : rows) h += r.h + theme::GapRow;
  spec.H = h + ui::ModalChromeH(spec);
  const auto [panel, body] = ui::BeginModal(ctx, area, spec);
  if (body.width > 0 && body.height > 0) {
    float y = body.y + theme::Pad;
    for (const row& r : rows) {
      r.draw({body.x + theme::Pad, y, innerW, r.h});
      y += r.h + theme::GapRow;
    }
  }
  if (ctx.ActionPressed(keys::CtxModal, "modal.cancel")) answer = 1;
  return answer;
}

}  // namespace views
