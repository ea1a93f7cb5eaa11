// The tag field: one small modal that tags or untags library items,
// respells a tag everywhere or removes it from everything, offering the
// library's tags as the user types. The library it works on is remembered
// as which one (palettes or media), never by address.
#include <algorithm>

#include "app/app.h"
#include "app/failure.h"
#include "base/textcase.h"
#include "i18n/i18n.h"
#include "keys/keys.h"
#include "theme/theme.h"
#include "ui/buttons.h"
#include "ui/draw.h"
#include "ui/ids.h"
#include "ui/keyroles.h"
#include "ui/modal.h"
#include "ui/text.h"
#include "userlib/meta.h"
#include "views/filterbar.h"

namespace app {

namespace {

// The edit id of the field's text; drawTagField also compares the frame lock against it to learn
// whether the field holds the pointer.
constexpr std::string_view kTagEdit = "mediatag";
constexpr float kTagFieldW = 460;
// At most this many suggestions are collected; the chip row may still show fewer when they do not
// fit its width.
constexpr int kMaxSuggestions = 8;

// Each byte is cast to unsigned char first, since std::tolower on a negative char value is
// undefined.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// Only Tag and Untag count the items; every other job names the old tag instead.
std::string App::tagFieldTitle(int job, int ids, std::string_view old) {
  if (job == kTagJobTag) return i18n::Tf("TAG %d", ids);
  if (job == kTagJobUntag) return i18n::Tf("UNTAG %d", ids);
  return i18n::Tf("THE TAG %q", old);
}

std::string App::tagFieldHint(int job) {
  if (job == kTagJobTag) return i18n::T("a word you will look for them under later");
  if (job == kTagJobUntag) return i18n::T("a tag to take off them");
  return i18n::T("respelling it fixes every asset that carries it at once");
}

// Tag and Untag with no items return without opening anything, while respell and drop need no
// items. A non-empty mediaTagFor_ is what drawTagField takes as open. Only a respell starts the
// text on the old spelling.
void App::startTagEntry(tagLibrary lib, int job, std::span<const std::string> ids, std::string_view old) {
  if ((job == kTagJobTag || job == kTagJobUntag) && ids.empty()) return;
  tagLib_ = lib;
  tagJob_ = job;
  tagIDs_.assign(ids.begin(), ids.end());
  tagOld_.assign(old);
  mediaTagFor_ = "open";
  ctx_.StartEdit(kTagEdit, job == kTagJobRespell ? old : std::string_view());
}

// Clearing mediaTagFor_ makes the next drawTagField return at once. The edit is stopped only if it
// is this field's, so another widget's edit survives.
void App::closeTagField() {
  mediaTagFor_.clear();
  tagJob_ = 0;
  tagIDs_.clear();
  tagOld_.clear();
  tagLib_ = tagLibrary::None;
  if (ctx_.Editing(kTagEdit)) ctx_.StopEdit();
}

// Read fresh from the remembered library's store on each call; with no library the list is empty
// and nothing is suggested.
std::vector<userlib::TagCount> App::tagVocabulary() const {
  switch (tagLib_) {
    case tagLibrary::Palettes: return palettes_->Store().Tags();
    case tagLibrary::Media: return media_->Store().Tags();
    default: return {};
  }
}

// Trimmed and lowered before matching: typing " Fo " gives the needle "fo", which finds "Forest"
// and "foggy". An empty needle offers the first tags in store order. A respell never offers the
// tag being respelled, compared by TagKey.
std::vector<userlib::TagCount> App::tagSuggestions(std::string_view typed) const {
  const std::string needle = lower(base::TrimSpace(typed));
  const std::string oldKey = tagJob_ == kTagJobRespell ? userlib::TagKey(tagOld_) : std::string();
  std::vector<userlib::TagCount> out;
  for (const userlib::TagCount& t : tagVocabulary()) {
    // Checked before each entry, so the scan stops as soon as the cap is reached.
    if (int(out.size()) == kMaxSuggestions) break;
    if (!oldKey.empty() && t.Key == oldKey) continue;
    if (needle.empty() || lower(t.Tag).find(needle) != std::string::npos) out.push_back(t);
  }
  return out;
}

// Returns the tag of the chip chosen this frame, or an empty string.
std::string App::drawTagSuggestions(rl::Rectangle row, std::string_view typed) {
  std::string picked;
  const std::vector<userlib::TagCount> sugs = tagSuggestions(typed);
  float x = row.x;
  for (size_t i = 0; i < sugs.size(); ++i) {
    // A chip is its text at size 13 plus padding on both sides, so a 40-wide label makes a chip 40
    // + 2 * theme::Pad wide.
    const float w = ui::TextWidthAt(13, sugs[i].Tag) + 2 * theme::Pad;
    // Only whole chips: the first that would pass the edge ends the row.
    if (x + w > row.x + row.width) break;
    ui::IdBuf id("tagfield.sug");
    // Ids follow the position in the list, so they stay the same across frames while the
    // suggestions do.
    id.Add(int(i));
    const rl::Rectangle chip{x, row.y + 1, w, row.height - 2};
    if (views::drawChip(ctx_, id, chip, sugs[i].Tag, false) && ctx_.hovered(id)) {
      ctx_.Tooltip(id, i18n::Tf("%d already carry this", sugs[i].N));
    }
    // Taken on the press: a press ends the text's edit, and the chip acts
    // in that same frame.
    if (ctx_.Clicked(id, chip) || (ctx_.Hot(id) && ctx_.MousePressed(1))) picked = sugs[i].Tag;
    x += w + 4;
  }
  return picked;
}

void App::drawTagField(rl::Rectangle area) {
  // A closed field draws nothing and uses no input.
  if (mediaTagFor_.empty()) return;
  const std::string title = tagFieldTitle(tagJob_, int(tagIDs_.size()), tagOld_);
  const std::string hint = tagFieldHint(tagJob_);
  ui::ModalSpec spec;
  spec.Title = title;
  spec.Note = hint;
  spec.W = kTagFieldW;
  // Room for the rows below plus the modal's own chrome. ModalChromeH is computed from spec, so
  // Title and Note must be set before it.
  spec.H = 5 * theme::RowH + 2 * theme::WidgetH + 4 * theme::Pad + ui::ModalChromeH(spec);
  const rl::Rectangle body = ui::BeginModal(ctx_, area, spec).second;
  auto [rest, buttons] = ui::ModalRow(body, theme::WidgetH);
  ui::Stack st = ui::NewStackIn(rest);

  // Row 1: the text. Row 2: what the keys do. Row 3: the suggestions.
  const bool wasEditing = ctx_.Editing(kTagEdit);
  const std::string placeholder = i18n::T("forest, rough, wip…");
  auto [text, out] = ctx_.TextInputOpts(kTagEdit, st.Row(theme::WidgetH), {}, placeholder, {});
  // The text filters the suggestions only while it is being edited or in the frame its edit ends.
  // Otherwise the filter is empty and every tag up to the cap is offered.
  const std::string_view typed = ctx_.Editing(kTagEdit) || out != 0 ? std::string_view(text) : std::string_view();
  const keys::Segs legend =
      keys::Join(keys::Hint(ui::Keymap(), "modal.accept"), keys::Text(" " + i18n::T("does it") + " · "),
                 keys::Hint(ui::Keymap(), "modal.cancel"), keys::Text(" " + i18n::T("leaves it alone")));
  ui::KeyHintSegsIn(st.Row(theme::RowH), legend, theme::Dim);
  // The field owns the pointer under its edit id; its chips and buttons
  // have ids of their own, and take the pointer while they are drawn.
  const bool owns = ctx_.FrameLockID() == kTagEdit;
  // The lock is handed to an id that is not the edit's while the chips and buttons are drawn, so
  // they can be hot. It is restored before the outcome is decided.
  if (owns) ctx_.SetFrameLock("tagfield");
  const std::string sug = drawTagSuggestions(st.Row(theme::RowH), typed);

  bool dropClicked = false;
  if (tagJob_ == kTagJobRespell || tagJob_ == kTagJobDrop) {
    st.Skip(theme::Gap);
    const std::string label = i18n::Tf("Remove %q from everything", tagOld_);
    const std::string tip = i18n::T("takes this tag off every asset that carries it — the filter chip goes with it");
    ui::ButtonOpts o;
    o.Tip = tip;
    dropClicked = ctx_.ButtonOpts("tagfield.drop", st.Row(theme::WidgetH), label, o);
  }
  // Each button takes half the row less a 2-wide gap.
  const float bw = buttons.width / 2 - 2;
  ui::ButtonOpts ok;
  ok.Primary = true;
  const std::string okTip = i18n::T("carry out the job named above");
  ok.Tip = okTip;
  const bool okClicked = ctx_.ButtonOpts("tagfield.ok", {buttons.x, buttons.y, bw, buttons.height}, i18n::T("Do it"), ok);
  const bool cancelClicked =
      ctx_.Button("tagfield.cancel", {buttons.x + buttons.width / 2, buttons.y, bw, buttons.height}, i18n::T("Cancel"));

  if (owns) ctx_.SetFrameLock(kTagEdit);
  // A press outside the text ends its edit (out 2) in the very frame it
  // lands on one of the field's own controls: the control under it decides.
  const std::string_view hot = out == 2 ? ctx_.HotID() : std::string_view();
  // Checked in this order: a picked suggestion, then drop, then accept, then cancel. A picked chip
  // runs the current job with that tag.
  if (!sug.empty()) {
    finishTagJob(tagJob_, sug);
  } else if (dropClicked || hot == "tagfield.drop") {
    finishTagJob(kTagJobDrop, tagOld_);
  } else if (okClicked || out == 1 || hot == "tagfield.ok") {
    finishTagJob(tagJob_, text);
  } else if (cancelClicked || out == 2 || ctx_.ActionPressed(keys::CtxModal, "modal.cancel") ||
             (wasEditing && !ctx_.Editing(kTagEdit))) {
    closeTagField();
  }
}

// The field's state is copied before closeTagField clears it, so the job runs on the copies. The
// field is closed even when the job then does nothing.
void App::finishTagJob(int job, std::string_view text) {
  const std::string tag(base::TrimSpace(text));
  const tagLibrary lib = tagLib_;
  const std::vector<std::string> ids = tagIDs_;
  const std::string old = tagOld_;
  closeTagField();
  if (lib == tagLibrary::None) return;
  // Generic over the store, so one body serves both libraries.
  const auto run = [&](auto& store) {
    // The single tag is passed as a one-item list.
    const std::string one[] = {tag};
    switch (job) {
      case kTagJobTag: {
        if (tag.empty()) return;
        const userlib::TagResult r = store.TagAll(ids, one);
        // When Err converts to true, only the count is reported. Otherwise the count done before
        // stopping is shown with the error.
        status_ = r.Err ? i18n::Tf("tagged %d with %q", r.N, tag)
                        : i18n::Tf("tagged %d with %q, then stopped: %s", r.N, tag, userError(r.Err.error()));
        return;
      }
      case kTagJobUntag: {
        if (tag.empty()) return;
        const userlib::TagResult r = store.UntagAll(ids, one);
        status_ = r.Err ? i18n::Tf("took %q off %d", tag, r.N)
                        : i18n::Tf("took %q off %d, then stopped: %s", tag, r.N, userError(r.Err.error()));
        return;
      }
      case kTagJobRespell: {
        // Only an exact match is skipped, so a change of case alone still goes to the store.
        if (tag.empty() || tag == old) return;
        const userlib::TagResult r = store.RenameTag(old, tag);
        if (!r.Err) {
          status_ = i18n::Tf("could not respell the tag: %s", userError(r.Err.error()));
          return;
        }
        // The old tag's filter chip is dropped only after the store succeeded.
        dropFilterTag(old);
        status_ = i18n::Tf("%q is %q now, on %d", old, tag, r.N);
        return;
      }
      case kTagJobDrop: {
        const userlib::TagResult r = store.DeleteTag(old);
        if (!r.Err) {
          status_ = i18n::Tf("could not remove the tag: %s", userError(r.Err.error()));
          return;
        }
        dropFilterTag(old);
        status_ = i18n::Tf("removed %q from %d", old, r.N);
        return;
      }
      default: return;
    }
  };
  // lib is never None here, so exactly one of these runs.
  if (lib == tagLibrary::Palettes) run(palettes_->Store());
  if (lib == tagLibrary::Media) run(media_->Store());
}

}  // namespace app
