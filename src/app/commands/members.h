// app::App's members for the command palette and its commands (commands.cpp).
// Included by app/app.h inside the class, after the shell's own members:
// not a header of its own.
 public:
  // ---- the command palette and its commands (commands.cpp) ----
  void ShowCommands();
  bool PaletteOpen() const { return palette_.IsOpen(); }
  std::vector<command::Item> commands();
  void runCommand(std::string_view id);
  void dispatchCommand(std::string_view id);
  std::function<void()> commandHandler(std::string_view id);
  void processCommandPalette(rl::Rectangle screen);
  void focusPane(Kind k);
  void splitToPane(Kind k);
  void paneInNewWorkspace(Kind k);
