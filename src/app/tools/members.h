// app::App's members for the Tools pane and the Generator's settings
// (tools.cpp, generate.cpp). Included by app/app.h inside the class, after the
// shell's own members: not a header of its own.
 public:
  // Writes generator values held back by a drag once it is over (now: at once).
  void flushGeneratorWrite(bool now = false);
  // ---- the Tools pane (tools.cpp) ----
  // Carries out the pane's answer: the first of the texture, media and
  // Flextrude requests, then the texture pick, the glyph and the generator
  // requests each on its own.
  void applyTools(const views::ToolsAction& a);
  // Raises the marked Flextrude cells into a new layer "raised" as one undo
  // step; false (no step, no message) when nothing can be raised.
  bool raiseFlextrude();
  // ---- the Generator's settings (generate.cpp) ----
  // The generator in use: the document tool's, else the configuration's
  // (grass for an id that names none).
  const generate::Generator& generator() const;
  // What the generator panel and the canvas read: the generator in use, its
  // stored values over the defaults and its shelf; rebuilt when the
  // generator or the configuration changed.
  const views::GenerateModel& generateModel() const;
  // The shelf of a generator: the stored texts that parse, in order.
  std::vector<doc::Color> generatorShelf(std::string_view id) const;
  // Stores the shelf (an empty one removes the id) and saves.
  void setGeneratorShelf(std::string_view id, const std::vector<doc::Color>& colours);
  // Sets the choice parameter the menu was opened for to index.
  void setGenerateChoice(int index);
  bool GenMenuOpen() const { return genMenu_.popup.IsOpen(); }
  // The generator menu's frame: a pick goes to setGenerateChoice.
  void processGenMenu();
  const ui::GroupMenu& GenMenu() const { return genMenu_; }
  // The hand-offs the pane's requests reached, in order (for tests).
  const std::vector<std::string>& ToolSeams() const { return toolSeams_; }
  // The shelf's side of its colour row: a kept colour goes at the end.
  void colorKeptInShelf(views::ColorTarget t, rl::Color c);

 private:
  void applyGenerate(const views::GenerateAction& g);
  // Stores values as the generator's kept entry (generate::Stored) and saves
  // when they changed; while a slider is dragged the write waits for the
  // drag's end (flushGeneratorWrite).
  void storeGeneratorValues(const generate::Generator& g, const generate::ValueMap& values);
  bool genWriteHeld_ = false;
  std::vector<std::string> toolSeams_;
  ui::GroupMenu genMenu_;
  std::string genMenuKey_;
  mutable views::GenerateModel genModel_;
  mutable const generate::Generator* genModelGen_ = nullptr;
  mutable uint64_t genModelCfg_ = ~uint64_t(0);

