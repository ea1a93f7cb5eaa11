// app::App's members for what the library panes share: the filter menus, the
// palette installer and the tag field (libmenus.cpp, tagfield.cpp). Included
// by app/app.h inside the class, after the shell's own members: not a header
// of its own.
 public:
  // The library pane whose filter f is (id 0 for none).
  paneRef paneOfFilter(const userlib::Filter& f);
  // That pane's filter, null once the pane is gone or shows another kind.
  userlib::Filter* filterOfPane(paneRef p);
  // Opens m under the anchor (above it when it would pass the window's
  // bottom), at the anchor's left edge.
  void openMenuUnder(ui::Menu& m, std::string_view id, rl::Rectangle at, std::span<const std::string> rows);
  void openScopeMenu(const userlib::Filter& f, rl::Rectangle at);
  void openSortMenu(const userlib::Filter& f, rl::Rectangle at);
  // The scope and sort menus' picks, once a frame in the menu pass
  // (overlays.cpp).
  void processScopeMenu();
  void processSortMenu();
  const ui::Menu* libraryMenu(std::string_view id) const;
  bool libraryMenuOpen(std::string_view id) const;
  // Takes the tag (by key) out of the filter of every palette and media
  // pane, on every workspace and in the popped-out pane.
  void dropFilterTag(std::string_view tag);

  // ---- the tag field (tagfield.cpp) ----
  // Jobs 0 and 1 need ids, else the field does not open; job 2 starts with
  // the old tag as its text.
  void startTagEntry(tagLibrary lib, int job, std::span<const std::string> ids, std::string_view old);
  // The field's frame over the pane area while it is open.
  void drawTagField(rl::Rectangle area);
  // The library's tags that contain the typed text (any case), the old
  // tag's key left out while respelling, at most 8.
  std::vector<userlib::TagCount> tagSuggestions(std::string_view typed) const;
  std::vector<userlib::TagCount> tagVocabulary() const;
  // The whole chips that fit the row; the tag of the chip pressed, else "".
  std::string drawTagSuggestions(rl::Rectangle row, std::string_view typed);
  // Carries the job out with the trimmed text, then closes the field.
  void finishTagJob(int job, std::string_view text);
  void closeTagField();
  bool TagFieldOpen() const { return !mediaTagFor_.empty(); }
  int TagJob() const { return tagJob_; }
  static std::string tagFieldTitle(int job, int ids, std::string_view old);
  static std::string tagFieldHint(int job);

 private:
  // The library filter menus and what they write into.
  ui::Menu scopeMenu_, sortMenu_;
  paneRef scopeMenuFor_, sortMenuFor_;
  // The tag field: open while mediaTagFor_ is not empty.
  std::string mediaTagFor_;
  int tagJob_ = 0;
  std::vector<std::string> tagIDs_;
  std::string tagOld_;
  tagLibrary tagLib_ = tagLibrary::None;
