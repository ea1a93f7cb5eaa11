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

namespace app {

namespace {

// Time given to the scanner on each `stepFontScan` call while the scan is still running.
constexpr std::chrono::milliseconds kFontSlice{4};
// Cap on the recent-glyph list. Reading keeps the newest 64, and `noteGlyphUsed` drops the oldest
// once a 65th is added.
constexpr size_t kRecentMax = 64;

// When set, this directory list replaces `glyph::Dirs()` in `ensureFontScan` and `rescanFonts`.
// `nullopt` means the machine's own directories.
std::optional<std::vector<std::string>>& fontDirsSeam() {
  static std::optional<std::vector<std::string>> dirs;
  return dirs;
}

}  // namespace

// Takes effect only when a scanner is next built: by `ensureFontScan` while `fontScan_` is null,
// or by `rescanFonts`.
void App::SetFontDirsForTesting(std::optional<std::vector<std::string>> dirs) { fontDirsSeam() = std::move(dirs); }

// Returns an empty path when no cache directory is available. `ensureFontScan` then starts from an
// empty cache, and `saveFontCache` skips the write.
std::string App::fontCachePath() {
  const base::Result<std::string> dir = config::CacheDir();
  return dir ? base::JoinPath(*dir, "fonts.json") : std::string();
}

// Marks that fail to parse or parse to 0 are dropped before trimming, so the 64 kept are the last
// valid ones. For example, 70 valid marks lose their first 6.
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

// Rewrites the whole list into the configuration, oldest first, and saves it on every change.
void App::writeGlyphRecent() {
  std::vector<config::GlyphMark> marks;
  for (const views::RecentGlyph& g : glyphRecent_) marks.push_back({glyph::FormatCodepoint(char32_t(g.Rune)), g.Face});
  cfg_.RecentGlyphs = std::move(marks);
  saveConfig();
}

// Builds the scanner once. `fontCacheOK_` starts true only if the cache alone completes the scan,
// so an unchanged cache is not written back.
void App::ensureFontScan() {
  if (fontScan_) return;
  const std::vector<std::string> dirs = fontDirsSeam() ? *fontDirsSeam() : glyph::Dirs();
  const std::string path = fontCachePath();
  fontScan_ = glyph::newScannerIn(dirs, path.empty() ? glyph::FaceCache{} : glyph::LoadFaceCache(path));
  fontCacheOK_ = fontScan_->Done();
}

// Starts from an empty cache so every file is read again. It clears `badFaces_` so failed faces
// get another try, and lets the preferred-face choice run once more. The current stamp font stays
// in use meanwhile.
void App::rescanFonts() {
  const std::vector<std::string> dirs = fontDirsSeam() ? *fontDirsSeam() : glyph::Dirs();
  fontScan_ = glyph::newScannerIn(dirs, glyph::FaceCache{});
  fontCacheOK_ = false;
  badFaces_.clear();
  preferredChosen_ = false;
  status_ = i18n::T("reading the machine's fonts again");
}

// `fontCacheOK_` becomes true even when there is no path or the write fails, so the save is
// attempted once per completed scan.
void App::saveFontCache() {
  // fonts.json is a cache, not configuration: scripted runs write it too.
  if (const std::string path = fontCachePath(); !path.empty() && fontScan_)
    (void)glyph::SaveFaceCache(path, fontScan_->Cache());
  fontCacheOK_ = true;
}

// While the scan runs, each call steps it and re-chooses the face if there is none yet or the
// configured face is not the one in use. After it ends, the cache is saved once and a face is
// chosen once if none was adopted.
void App::stepFontScan() {
  if (!fontScan_) return;
  if (fontScan_->Done()) {
    if (!fontCacheOK_) saveFontCache();
    // A start complete from the cache: the preferred face is chosen once.
    if (!stampFont_ && !preferredChosen_) openPreferredFace();
    return;
  }
  fontScan_->StepFor(kFontSlice);
  const bool wanted = !cfg_.GlyphFace.empty() && cfg_.GlyphFace != doc_->Tool.GlyphFace;
  if (!stampFont_ || wanted) openPreferredFace();
}

// A face that failed to open is skipped on every later call.
std::optional<glyph::Font> App::openRemembered(const glyph::Face& f) {
  if (badFaces_.count(f.ID)) return std::nullopt;
  base::Result<glyph::Font> font = glyph::Open(f);
  if (!font) {
    // Not tried again until the next rescan.
    badFaces_.insert(f.ID);
    return std::nullopt;
  }
  return std::move(*font);
}

// `firstGlyph` is true for automatic choices: the glyph becomes 'A' if covered, else the first
// covered candidate, else it is left unchanged. `useFace` passes false, so the user's glyph stays.
void App::adoptFace(glyph::Font font, bool firstGlyph) {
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

void App::openPreferredFace() {
  if (!fontScan_) return;
  if (fontScan_->Done()) preferredChosen_ = true;
  if (!cfg_.GlyphFace.empty()) {
    if (const std::optional<glyph::Face> f = fontScan_->Find(cfg_.GlyphFace)) {
      if (std::optional<glyph::Font> font = openRemembered(*f)) {
        adoptFace(std::move(*font), true);
        return;
      }
    }
    // Not found (yet): the best face so far stands in until the scan ends.
    if (stampFont_ && !fontScan_->Done()) return;
  }
  // Faces are tried in scan order against four ever looser tests. For example, a `Plain()` face
  // without Latin and a non-`Plain()` face with Latin both fail the first two tests, so the third
  // picks the second face. A face may be opened once per pass.
  const std::vector<glyph::Face> faces = fontScan_->Faces();
  using test = bool (*)(const glyph::Face&, const glyph::Font&);
  const test passes[4] = {
      [](const glyph::Face& f, const glyph::Font& t) { return f.Plain() && t.HasLatinText(); },
      [](const glyph::Face& f, const glyph::Font& t) { return f.Plain() && t.HasLatin(); },
      [](const glyph::Face&, const glyph::Font& t) { return t.HasLatin(); },
      [](const glyph::Face&, const glyph::Font&) { return true; },
  };
  for (const test pass : passes) {
    for (const glyph::Face& f : faces) {
      std::optional<glyph::Font> font = openRemembered(f);
      if (font && pass(f, *font)) {
        adoptFace(std::move(*font), true);
        return;
      }
    }
  }
}

// Unlike `openRemembered`, this ignores `badFaces_` and records no failure. An unknown id changes
// nothing.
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
  status_ = i18n::Tf("stamping from %s", f->Label());
}

// A repeat of the same rune and face keeps its old position, but the configuration is written
// either way.
void App::noteGlyphUsed(int32_t r, std::string_view face) {
  if (r == 0) return;
  const auto same = [&](const views::RecentGlyph& g) { return g.Rune == r && g.Face == face; };
  if (std::none_of(glyphRecent_.begin(), glyphRecent_.end(), same)) {
    glyphRecent_.push_back({r, std::string(face)});
    if (glyphRecent_.size() > kRecentMax) glyphRecent_.erase(glyphRecent_.begin());
  }
  writeGlyphRecent();
}

// If switching faces fails, `Tool.GlyphFace` is unchanged and the pick is abandoned. A glyph the
// font lacks is still set, with only a warning.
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

// Saves only when something was removed.
void App::forgetGlyph(int32_t r, std::string_view face) {
  const size_t before = glyphRecent_.size();
  std::erase_if(glyphRecent_, [&](const views::RecentGlyph& g) { return g.Rune == r && g.Face == face; });
  if (glyphRecent_.size() != before) writeGlyphRecent();
}

// Until the scan ends every entry is shown, since its face may still appear. Afterwards, entries
// whose face is absent are hidden but stay stored.
std::vector<views::RecentGlyph> App::reachableGlyphs() const {
  if (!fontScan_ || !fontScan_->Done()) return glyphRecent_;
  std::vector<views::RecentGlyph> out;
  for (const views::RecentGlyph& g : glyphRecent_)
    if (g.Face.empty() || fontScan_->Find(g.Face)) out.push_back(g);
  return out;
}

// `m.Font` points into `stampFont_` and is valid only until the stamp font changes.
views::GlyphModel App::glyphModel() {
  ensureFontScan();
  views::GlyphModel m;
  if (fontScan_) {
    m.Faces = fontScan_->Faces();
    std::tie(m.Done, m.Total) = fontScan_->Progress();
  }
  if (stampFont_) {
    m.Font = &*stampFont_;
    m.Face = stampFont_->Face();
  }
  m.Recent = reachableGlyphs();
  return m;
}

void App::openGlyphsPane() {
  ensureFontScan();
  showPane(kKindGlyphs, i18n::T("glyphs"));
}

void App::ShowGlyphs() {
  equipTool(doc::ToolKind::GlyphStamp);
  openGlyphsPane();
}

// The first four fields are mutually exclusive, checked in this order. `Pick`, then `Forget`, run
// in addition; 0 means none.
void App::applyGlyphs(const views::GlyphAction& a) {
  if (a.OpenFontMenu) {
    status_ = i18n::T("the font picker is not built yet");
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
