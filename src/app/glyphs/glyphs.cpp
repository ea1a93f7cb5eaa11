// The application's side of the Glyph Stamp: the font scan in 4 ms slices
// and its face cache, the stamp font chosen by the order of preference or
// by the user, and the recent glyphs kept in the configuration.
#include <algorithm>
#include <chrono>
#include <tuple>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "base/file.h"
#include "config/config.h"
#include "glyph/scan.h"
#include "i18n/i18n.h"
#include "views/common/glyphatlas.h"
#include "views/glyphs/glyphspane.h"

namespace app {

namespace {

constexpr std::chrono::milliseconds kFontSlice{4};
constexpr size_t kRecentMax = 64;
constexpr int64_t kShelfBudget = 32 << 20;

std::optional<std::vector<std::string>>& fontDirsSeam() {
  static std::optional<std::vector<std::string>> dirs;
  return dirs;
}

}  // namespace

void App::SetFontDirsForTesting(std::optional<std::vector<std::string>> dirs) { fontDirsSeam() = std::move(dirs); }

std::string App::fontCachePath() {
  const base::Result<std::string> dir = config::CacheDir();
  return dir ? base::JoinPath(*dir, "fonts.json") : std::string();
}

std::vector<views::RecentGlyph> App::readGlyphRecent(const std::vector<config::GlyphMark>& marks) {
  std::vector<views::RecentGlyph> out;
  for (const config::GlyphMark& m : marks) {
    const auto [r, ok] = glyph::ParseCodepoint(m.Code);
    if (ok && r != 0) out.push_back({int32_t(r), m.Face});
  }
  // At most the last 64.
  if (out.size() > kRecentMax) out.erase(out.begin(), out.end() - kRecentMax);
  return out;
}

void App::writeGlyphRecent() {
  std::vector<config::GlyphMark> marks;
  for (const views::RecentGlyph& g : glyphRecent_) marks.push_back({glyph::FormatCodepoint(char32_t(g.Rune)), g.Face});
  cfg_.RecentGlyphs = std::move(marks);
  saveConfig();
}

void App::ensureFontScan() {
  if (fontScan_) return;
  const std::vector<std::string> dirs = fontDirsSeam() ? *fontDirsSeam() : glyph::Dirs();
  const std::string path = fontCachePath();
  bool tooLarge = false;
  fontScan_ = glyph::newScannerIn(dirs, path.empty() ? glyph::FaceCache{} : glyph::LoadFaceCache(path, &tooLarge));
  fontScanGen_++;
  // Read whole again, and written anew once the scan is done.
  fontCacheOK_ = fontScan_->Done() && !tooLarge;
  if (tooLarge)
    status_ = i18n::Tf("the font cache %s is larger than %s — reading the machine's fonts again", path,
                       base::ByteSize(glyph::kFaceCacheLimit));
}

void App::rescanFonts() {
  const std::vector<std::string> dirs = fontDirsSeam() ? *fontDirsSeam() : glyph::Dirs();
  fontScan_ = glyph::newScannerIn(dirs, glyph::FaceCache{});
  fontScanGen_++;
  fontCacheOK_ = false;
  badFaces_.clear();
  faceTests_.clear();
  shelfFonts_.clear();
  shelfOrder_.clear();
  preferredChosen_ = false;
  status_ = i18n::T("reading the machine's fonts again");
}

void App::saveFontCache() {
  // fonts.json is a cache, not configuration: scripted runs write it too.
  if (const std::string path = fontCachePath(); !path.empty() && fontScan_)
    (void)glyph::SaveFaceCache(path, fontScan_->Cache());
  fontCacheOK_ = true;
}

void App::stepFontScan() {
  if (!fontScan_) return;
  const bool done = fontScan_->Done();
  if (done && !fontCacheOK_) saveFontCache();
  // At most one font file is opened in a slice, and only where the scan
  // itself does not read this time: the stamp's face first, then the
  // shelf's. While the scan runs, a face is chosen from those found so far
  // (the configured one once it shows up).
  const bool wanted = !cfg_.GlyphFace.empty() && cfg_.GlyphFace != doc_->Tool.GlyphFace;
  if (done ? !stampFont_ && !preferredChosen_ : !stampFont_ || wanted) {
    if (stepPreferredFace()) return;
    // A complete scan with nothing left to try: the choice is over.
    if (done) preferredChosen_ = true;
  }
  if (shelfOwed_ && openOneShelfFont()) return;
  if (!done) {
    fontScan_->StepFor(kFontSlice);
    shelfOwed_ = true;  // faces of the recent glyphs may have shown up
  }
}

std::optional<glyph::Font> App::openRemembered(const glyph::Face& f) {
  if (badFaces_.count(f.ID)) return std::nullopt;
  ++fontOpens_;
  base::Result<glyph::Font> font = glyph::Open(f);
  if (!font) {
    // Not tried again until the next rescan.
    badFaces_.insert(f.ID);
    return std::nullopt;
  }
  return std::move(*font);
}

void App::adoptFace(glyph::Font font, bool firstGlyph) {
  // Another face: atlases refused as too large may be tried again.
  if (!stampFont_ || stampFont_->Face().ID != font.Face().ID) views::ForgetGlyphAtlasRefusals();
  stampFont_ = std::move(font);
  doc_->Tool.UseGlyph(0, stampFont_->Face().ID);
  if (!firstGlyph) return;
  if (stampFont_->Has(U'A')) {
    doc_->Tool.Glyph = 'A';
    return;
  }
  const std::vector<char32_t> have = stampFont_->Covered(glyph::Candidates(0));
  if (!have.empty()) doc_->Tool.Glyph = int32_t(have.front());
}

namespace {

// The order of preference: the first face passing the first test, else the
// first passing the second, and so on.
using faceTest = bool (*)(const glyph::Face&, const glyph::Font&);
constexpr faceTest kFaceTests[4] = {
    [](const glyph::Face& f, const glyph::Font& t) { return f.Plain() && t.HasLatinText(); },
    [](const glyph::Face& f, const glyph::Font& t) { return f.Plain() && t.HasLatin(); },
    [](const glyph::Face&, const glyph::Font& t) { return t.HasLatin(); },
    [](const glyph::Face&, const glyph::Font&) { return true; },
};

}  // namespace

bool App::stepPreferredFace() {
  if (!fontScan_) return false;
  if (!cfg_.GlyphFace.empty()) {
    if (const std::optional<glyph::Face> f = fontScan_->Find(cfg_.GlyphFace); f && !badFaces_.count(f->ID)) {
      if (std::optional<glyph::Font> font = openRemembered(*f)) adoptFace(std::move(*font), true);
      return true;
    }
    // Not found (yet): the best face so far stands in until the scan ends.
    if (stampFont_ && !fontScan_->Done()) return false;
  }
  // Each face is opened once to learn which tests it passes (a face that
  // cannot be opened is remembered as bad); the face chosen is opened once
  // more, unless it was the one just tested.
  const std::vector<glyph::Face> faces = fontScan_->Faces();
  for (size_t pass = 0; pass < std::size(kFaceTests); ++pass) {
    for (const glyph::Face& f : faces) {
      if (badFaces_.count(f.ID)) continue;
      const auto known = faceTests_.find(f.ID);
      if (known != faceTests_.end() && !(known->second & (1u << pass))) continue;
      std::optional<glyph::Font> font = openRemembered(f);
      if (!font) return true;
      if (known == faceTests_.end()) {
        unsigned passed = 0;
        for (size_t k = 0; k < std::size(kFaceTests); ++k)
          if (kFaceTests[k](f, *font)) passed |= 1u << k;
        faceTests_.emplace(f.ID, passed);
        if (!(passed & (1u << pass))) return true;
      }
      adoptFace(std::move(*font), true);
      return true;
    }
  }
  return false;
}

void App::useFace(std::string_view id) {
  ensureFontScan();
  const std::optional<glyph::Face> f = fontScan_->Find(id);
  if (!f) return;
  base::Result<glyph::Font> font = glyph::Open(*f);
  if (!font) {
    status_ = i18n::Tf("%s cannot be stamped from — it carries no outlines to scale", f->Label());
    return;
  }
  adoptFace(std::move(*font), false);
  cfg_.GlyphFace = f->ID;
  saveConfig();
  resetGlyphBrowsing();
  openShelfFonts();
  status_ = i18n::Tf("stamping from %s", f->Label());
}

void App::noteGlyphUsed(int32_t r, std::string_view face) {
  if (r == 0) return;
  const auto same = [&](const views::RecentGlyph& g) { return g.Rune == r && g.Face == face; };
  if (std::none_of(glyphRecent_.begin(), glyphRecent_.end(), same)) {
    glyphRecent_.push_back({r, std::string(face)});
    if (glyphRecent_.size() > kRecentMax) glyphRecent_.erase(glyphRecent_.begin());
    glyphRecentRev_++;
  }
  writeGlyphRecent();
  openShelfFonts();
}

void App::pickGlyph(int32_t r, std::string_view face) {
  ensureFontScan();
  if (!face.empty() && face != doc_->Tool.GlyphFace) {
    useFace(face);
    if (face != doc_->Tool.GlyphFace) {
      status_ = i18n::T("that font is not on this machine any more");
      return;
    }
  }
  doc_->Tool.Glyph = r;
  noteGlyphUsed(r, doc_->Tool.GlyphFace);
  if (stampFont_ && !stampFont_->Has(char32_t(r)))
    status_ = i18n::Tf("%s — this font does not carry it", glyph::FormatCodepoint(char32_t(r)));
}

void App::forgetGlyph(int32_t r, std::string_view face) {
  const size_t before = glyphRecent_.size();
  std::erase_if(glyphRecent_, [&](const views::RecentGlyph& g) { return g.Rune == r && g.Face == face; });
  if (glyphRecent_.size() == before) return;
  glyphRecentRev_++;
  writeGlyphRecent();
}

std::vector<views::RecentGlyph> App::reachableGlyphs() const {
  if (!fontScan_ || !fontScan_->Done()) return glyphRecent_;
  std::vector<views::RecentGlyph> out;
  for (const views::RecentGlyph& g : glyphRecent_)
    if (g.Face.empty() || fontScan_->Find(g.Face)) out.push_back(g);
  return out;
}

const views::GlyphModel& App::glyphModel() {
  ensureFontScan();
  views::GlyphModel& m = glyphModel_;
  int done = 0, total = 0;
  if (fontScan_) std::tie(done, total) = fontScan_->Progress();
  const bool scanMoved = modelScanGen_ != fontScanGen_ || done != m.Done || total != m.Total;
  if (scanMoved) {
    m.Faces = fontScan_ ? fontScan_->Faces() : std::vector<glyph::Face>{};
    m.Done = done;
    m.Total = total;
    modelScanGen_ = fontScanGen_;
    facesRev_++;
  }
  if (scanMoved || modelRecentRev_ != glyphRecentRev_) {
    m.Recent = reachableGlyphs();
    modelRecentRev_ = glyphRecentRev_;
  }
  m.Font = stampFont_ ? &*stampFont_ : nullptr;
  if (stampFont_ && m.Face.ID != stampFont_->Face().ID) m.Face = stampFont_->Face();
  if (!stampFont_ && !m.Face.ID.empty()) m.Face = {};
  m.Fonts = &shelfFonts_;
  return m;
}

void App::resetGlyphBrowsing() {
  eachPaneState<views::GlyphsState>(kKindGlyphs, [](views::GlyphsState& g) { g.ResetBrowsing(); });
}

// ---- shelf fonts ----

int64_t App::shelfFontBytes() const {
  int64_t n = 0;
  for (const std::string& id : shelfOrder_)
    if (auto it = shelfFonts_.find(id); it != shelfFonts_.end()) n += it->second.Bytes();
  return n;
}

void App::dropShelfFont(std::string_view id) {
  if (auto it = shelfFonts_.find(id); it != shelfFonts_.end()) shelfFonts_.erase(it);
  std::erase(shelfOrder_, id);
}

int64_t App::freeShelfFonts(int64_t excess, const std::set<std::string, std::less<>>& wanted) {
  if (excess <= 0) return 0;
  int64_t freed = 0;
  std::vector<std::string> kept;
  for (std::string& id : shelfOrder_) {
    auto it = shelfFonts_.find(id);
    if (it == shelfFonts_.end()) continue;
    if (freed < excess && !wanted.count(id)) {
      freed += it->second.Bytes();
      shelfFonts_.erase(it);
      continue;
    }
    kept.push_back(std::move(id));
  }
  shelfOrder_ = std::move(kept);
  return freed;
}

void App::trimShelfFonts(const std::set<std::string, std::less<>>& wanted) {
  freeShelfFonts(shelfFontBytes() - kShelfBudget, wanted);
}

bool App::openOneShelfFont() {
  if (!fontScan_) return false;
  dropShelfFont(doc_->Tool.GlyphFace);
  for (const views::RecentGlyph& g : glyphRecent_) {
    if (g.Face.empty() || g.Face == doc_->Tool.GlyphFace || shelfFonts_.count(g.Face) || badFaces_.count(g.Face))
      continue;
    const std::optional<glyph::Face> f = fontScan_->Find(g.Face);
    if (!f) continue;
    if (std::optional<glyph::Font> font = openRemembered(*f)) {
      shelfFonts_.emplace(f->ID, std::move(*font));
      shelfOrder_.push_back(f->ID);
      std::set<std::string, std::less<>> wanted;
      for (const views::RecentGlyph& r : glyphRecent_) wanted.insert(r.Face);
      trimShelfFonts(wanted);
    }
    return true;
  }
  shelfOwed_ = false;
  return false;
}

void App::openShelfFonts() {
  while (openOneShelfFont()) {
  }
}

void App::openGlyphsPane() {
  ensureFontScan();
  showPane(kKindGlyphs, i18n::T("glyphs"));
}

void App::ShowGlyphs() {
  equipTool(doc::ToolKind::GlyphStamp);
  openGlyphsPane();
}

void App::applyGlyphs(const views::GlyphAction& a) {
  if (a.OpenFontMenu) {
    openFontPicker();
  } else if (a.Browse) {
    openGlyphsPane();
  } else if (a.Rescan) {
    rescanFonts();
  } else if (!a.UseFace.empty()) {
    useFace(a.UseFace);
  }
  if (a.Pick != 0) pickGlyph(a.Pick, a.PickFace);
  if (a.Forget != 0) forgetGlyph(a.Forget, a.ForgetFace);
}

}  // namespace app
