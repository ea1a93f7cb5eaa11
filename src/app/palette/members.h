// app::App's members for the palette pane and its actions (palettes.cpp).
// Included by app/app.h inside the class, after the shell's own members: not a
// header of its own.
 public:
  // ---- the palette pane and its actions (palettes.cpp) ----
  // The open project's pinned tags and items and the ids it uses.
  // The library's palettes that pass f, in its order.
  std::vector<palette::Item*> paletteItems(const userlib::Filter& f) const;
  // One frame of a palette pane: its palettes, drawing and actions.
  void drawPalettePane(std::string_view id, int paneID, views::PaletteState& st, rl::Rectangle r);
  // Carries out the first request of the record (st is null when the
  // request does not come from a palette pane).
  void applyPalette(views::PaletteState* st, const views::PaletteAction& a);
  // The document takes the library's active palette (the same record).
  void useActivePalette();
  void selectPaletteEverywhere(std::string_view id);
  // Writes the active palette's id to the configuration when it moved.
  void saveActivePalette();
  void newPalette();
  void duplicatePalette(std::string_view id);
  void deletePalette(std::string_view id);
  void usePalette(std::string_view id);
  void renamePalette(std::string_view id, std::string_view name);
  // Writes a palette's file (empty: the active one); while a slider is
  // held the write waits for its release.
  void savePalette(std::string_view id);
  void copyHex(std::string_view hex);
  void restorePalette(std::string_view id);
  void openPaletteImport();
  // The outcome in the status line; whether the palette came in.
  bool importPalette(const std::string& path);
  void openPaletteExport(std::string_view id);
  void exportPalette(std::string_view id, const std::string& path);
  // -palette: imports a palette file as importPalette does; whether it was
  // imported (the status line says why not).
  bool LoadPalette(const std::string& path);
  // The writes and edits put off to this frame, before the panes draw.
  void flushPaletteWrites(bool now);
  const std::string& ExportID() const { return exportID_; }

  // ---- the installer of the shipped palettes (install.cpp) ----
  // Opens it, as the palette pane's Install... button does.
  void ShowPaletteInstall() { paletteInstall_.Open(); }
  bool PaletteInstallOpen() const { return paletteInstall_.IsOpen(); }
  views::PaletteInstaller& PaletteInstall() { return paletteInstall_; }
  // Its frame over the pane area while open, and the install or restore it
  // asks for.
  void processPaletteInstall(rl::Rectangle area);

 private:
  // ---- the palette pane (palettes.cpp) ----
  // A pane's filtered palette list, kept while the library, the project's
  // references and the filter are as they were.
  struct paletteView {
    uint64_t stamp = 0;
    bool valid = false;
    userlib::Filter filter;
    std::vector<palette::Item*> items;
  };
  uint64_t paletteStamp() const;
  // h mixed with the open project's references into the libraries.
  uint64_t refsStamp(uint64_t h) const;
  void savePaletteNow(const std::string& id);
  std::span<palette::Item* const> paletteItemsFor(int paneID, const userlib::Filter& f);
  std::span<const userlib::TagCount> paletteTags();
  std::map<int, paletteView> paletteViews_;
  uint64_t tagsStamp_ = 0;
  bool tagsValid_ = false;
  std::vector<userlib::TagCount> paletteTags_;
  std::string exportID_;
  views::PaletteInstaller paletteInstall_;
  // The catalogue the installer shows, refilled in place every frame.
  std::vector<palette::CatalogueEntry> installCat_;
  // An edit or rename outranked in its frame, carried out in the next.
  struct paletteCarry {
    bool rename = false, edited = false;
    std::string renameID, newName, editedID;
  } paletteCarry_;
  // A palette whose write waits for the slider to be let go.
  std::optional<std::string> heldPaletteWrite_;
