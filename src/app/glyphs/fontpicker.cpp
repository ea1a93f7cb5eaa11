// The application's side of the font picker: opening it at the stamp's
// face, running it among the menus, opening the fonts of the rows it shows
// (4 ms a frame, within the shelf's 32 MiB) and using the face chosen.
#include <algorithm>
#include <chrono>
#include <set>
#include <sys/stat.h>

#include "app/app.h"
#include "i18n/i18n.h"

namespace app {

namespace {

constexpr int64_t kBudget = 32 << 20;
constexpr std::chrono::milliseconds kPreviewSlice{4};

std::chrono::steady_clock::time_point (*previewNow)() = [] { return std::chrono::steady_clock::now(); };

}  // namespace

void App::SetPreviewClockForTesting(std::chrono::steady_clock::time_point (*now)()) {
  previewNow = now ? now : [] { return std::chrono::steady_clock::now(); };
}

int64_t App::faceFileSize(const glyph::Face& f) {
  struct stat st {};
  if (::stat(f.Path.c_str(), &st) != 0) return kBudget;
  return int64_t(st.st_size);
}

void App::openFontPicker() {
  ensureFontScan();
  if (!fontScan_) return;
  const views::GlyphModel& m = glyphModel();
  if (m.Faces.empty()) {
    status_ = i18n::T("no fonts found on this machine");
    return;
  }
  fontPicker_.Open(m.Faces, doc_->Tool.GlyphFace);
}

views::FontPickerModel App::fontPickerModel() {
  const views::GlyphModel& g = glyphModel();
  views::FontPickerModel m;
  m.Faces = g.Faces;
  m.FacesRev = facesRev_;
  m.Fonts = &shelfFonts_;
  m.Current = doc_->Tool.GlyphFace;
  m.Done = g.Done;
  m.Total = g.Total;
  m.Scanning = g.Total > g.Done;
  return m;
}

void App::processFontPicker() {
  if (!fontPicker_.open) return;
  const views::FontPickerResult res = fontPicker_.Draw(ctx_, screenRect(), fontPickerModel());
  openPreviewFonts(res.Visible);
  if (res.Chosen.empty()) return;
  useFace(res.Chosen);
  fontPicker_.Close();
  ctx_.StopEdit();
}

void App::openPreviewFonts(std::span<const std::string_view> visible) {
  if (visible.empty() || !fontScan_) return;
  const auto due = [&](std::string_view id) {
    return !id.empty() && id != doc_->Tool.GlyphFace && !shelfFonts_.count(id) && !badFaces_.count(id);
  };
  // Every row has its font, or never will: nothing to do this frame.
  if (std::none_of(visible.begin(), visible.end(), due)) return;
  std::set<std::string, std::less<>> wanted(visible.begin(), visible.end());
  trimShelfFonts(wanted);
  int64_t open = shelfFontBytes();
  const auto deadline = previewNow() + kPreviewSlice;
  bool tried = false;  // at least one face a call, however slow the disk
  for (std::string_view id : visible) {
    if (tried && previewNow() > deadline) break;
    if (!due(id)) continue;
    tried = true;
    const std::optional<glyph::Face> f = fontScan_->Find(id);
    if (!f) continue;
    const int64_t size = faceFileSize(*f);
    if (open + size > kBudget) open -= freeShelfFonts(open + size - kBudget, wanted);
    if (open + size > kBudget) continue;
    std::optional<glyph::Font> font = openRemembered(*f);
    if (!font) continue;
    open += font->Bytes();
    shelfFonts_.emplace(f->ID, std::move(*font));
    shelfOrder_.push_back(f->ID);
  }
}

}  // namespace app
