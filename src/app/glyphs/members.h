// app::App's members for the Glyph Stamp and the font picker (glyphs.cpp,
// fontpicker.cpp). Included by app/app.h inside the class, after the shell's
// own members: not a header of its own.
 public:
  // ---- the Glyph Stamp (glyphs.cpp) ----
  // The font folders every scan walks (null: the machine's); for tests.
  static void SetFontDirsForTesting(std::optional<std::vector<std::string>> dirs);
  // "fonts.json" in the cache folder; empty when there is none.
  static std::string fontCachePath();
  // The configuration's marks as recent glyphs: unparsable codes dropped,
  // at most the last 64.
  static std::vector<views::RecentGlyph> readGlyphRecent(const std::vector<config::GlyphMark>& marks);
  // Starts the font scan (from the face cache) once.
  void ensureFontScan();
  // One 4 ms slice of the scan, the cache written when it is done, and the
  // stamp font chosen by the order of preference.
  void stepFontScan();
  void rescanFonts();
  void saveFontCache();
  // One step of choosing the stamp's face by the order of preference (or
  // the configured one): opens at most one font file; false when there was
  // nothing to open.
  bool stepPreferredFace();
  // Font files opened so far (the face chooser's and the shelf's).
  int FontOpens() const { return fontOpens_; }
  // The user's choice of face, remembered in the configuration.
  void useFace(std::string_view id);
  void pickGlyph(int32_t r, std::string_view face);
  void noteGlyphUsed(int32_t r, std::string_view face);
  void forgetGlyph(int32_t r, std::string_view face);
  std::vector<views::RecentGlyph> reachableGlyphs() const;
  const std::vector<views::RecentGlyph>& GlyphRecent() const { return glyphRecent_; }
  const glyph::Font* StampFont() const { return stampFont_ ? &*stampFont_ : nullptr; }
  bool fontScanBusy() const { return fontScan_ && !fontScan_->Done(); }
  // The scan runs, or a face or a shelf font is still to be opened.
  bool fontWorkOwed() const {
    return fontScan_ && (!fontScan_->Done() || (!stampFont_ && !preferredChosen_) || shelfOwed_);
  }
  void openGlyphsPane();
  // -show-glyphs: the Glyph Stamp in hand and a Glyphs pane shown.
  void ShowGlyphs();
  // The model the glyph panel and the Glyphs panes read, kept between
  // frames and refreshed only where the scan, the stamp font or the recent
  // glyphs changed.
  const views::GlyphModel& glyphModel();
  // One action of the glyph panel or a Glyphs pane.
  void applyGlyphs(const views::GlyphAction& g);
  // Shelf fonts: other faces kept open for the recent glyphs and the font
  // picker's samples, within 32 MiB of font files (wanted ones never
  // closed): all at once after a choice of the user's, one a slice while
  // the font scan runs.
  void openShelfFonts();
  // Opens one shelf font still missing; false when none is.
  bool openOneShelfFont();
  void trimShelfFonts(const std::set<std::string, std::less<>>& wanted);
  int64_t freeShelfFonts(int64_t excess, const std::set<std::string, std::less<>>& wanted);
  int64_t shelfFontBytes() const;
  void dropShelfFont(std::string_view id);
  const views::FontMap& ShelfFonts() const { return shelfFonts_; }
  const std::vector<std::string>& ShelfOrder() const { return shelfOrder_; }
  // The font picker (fontpicker.cpp in app): opened at the stamp's face,
  // run among the menus, its visible rows' fonts opened 4 ms a frame.
  void openFontPicker();
  void processFontPicker();
  views::FontPickerModel fontPickerModel();
  void openPreviewFonts(std::span<const std::string_view> visible);
  // A face's file size, or 32 MiB when it cannot be read.
  static int64_t faceFileSize(const glyph::Face& f);
  bool FontPickerOpen() const { return fontPicker_.open; }
  views::FontPicker& FontPickerState() { return fontPicker_; }
  // The clock openPreviewFonts reads; for tests.
  static void SetPreviewClockForTesting(std::chrono::steady_clock::time_point (*now)());

 private:
  void writeGlyphRecent();
  std::optional<glyph::Font> openRemembered(const glyph::Face& f);
  // The stamp font becomes font; the tool's glyph is its first one when
  // firstGlyph, else none.
  void adoptFace(glyph::Font font, bool firstGlyph);
  std::optional<glyph::Scanner> fontScan_;
  bool fontCacheOK_ = false;
  bool preferredChosen_ = false;
  std::optional<glyph::Font> stampFont_;
  std::vector<views::RecentGlyph> glyphRecent_;
  std::set<std::string, std::less<>> badFaces_;  // faces that failed to open, until a rescan
  // The tests of the order of preference each opened face passed (bit k:
  // test k), until a rescan.
  std::map<std::string, unsigned, std::less<>> faceTests_;
  bool shelfOwed_ = false;  // shelf fonts may be waiting to be opened
  int fontOpens_ = 0;
  views::FontMap shelfFonts_;
  std::vector<std::string> shelfOrder_;  // oldest first
  views::FontPicker fontPicker_;
  views::GlyphModel glyphModel_;
  uint64_t fontScanGen_ = 0, modelScanGen_ = ~uint64_t(0);
  uint64_t glyphRecentRev_ = 0, modelRecentRev_ = ~uint64_t(0);
  uint64_t facesRev_ = 0;
  void resetGlyphBrowsing();
