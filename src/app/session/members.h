// app::App's members for the stored workspaces, the workspace strip and
// the layouts put on screen (session.cpp).
// Included by app/app.h inside the class, after the shell's own members:
// not a header of its own.
 public:
  // ---- the stored workspaces and the workspace strip (session.cpp) ----
  // The saved session installed; false (status says why when it was
  // refused) leaves the running workspaces.
  bool RestoreWorkspaces();
  // n workspaces in all, the new ones empty, the last one shown (a
  // start-up flag).
  void ShowWorkspaces(int n);
  // The workspaces stored into the configuration and written (never in a
  // scripted run).
  void persistWorkspaces();
  config::WorkspaceSet workspaceSet();
  void capturePaneOptions();
  rl::Rectangle workspaceStrip(rl::Rectangle bar) const;
  void drawWorkspaceStrip(rl::Rectangle r);
  void newWorkspace();
  void openWorkspaceMenu(int i, rl::Vector2 at);
  std::vector<std::string> workspaceMenuItems() const;
  void processWorkspaceMenu();
  void applyWorkspaceMenu(int row);
  bool WorkspaceMenuOpen() const { return spaceMenu_.popup().IsOpen(); }
  void renameWorkspacePrompt(int i);
  void drawWorkspaceRename(rl::Rectangle r);
  int Renaming() const { return spaceRenaming_; }
  void drawEmptyWorkspace(rl::Rectangle r);
  // Its name, or "workspace N" when it has none.
  std::string workspaceName(int i) const;
  // Shows workspace i (its name in the status) and stores the change.
  void switchWorkspace(int i);
  void cycleWorkspace(int step);
  // The workspace shown closes after the frame; the last one stays.
  void closeWorkspace();

  // ---- a layout put on screen (session.cpp) ----
  // The built-in layout of that id (a start-up flag); false when there is
  // none or it cannot be applied.
  bool UseBuiltinLayout(std::string_view id);
  bool installBuiltinHere(std::string_view id);
  // Puts l's workspaces on screen; said (with what reading l cut after it)
  // goes to the status line when it is not empty.
  bool applyLayout(const layout::Layout* l, std::string_view said = {});
  bool installWorkspaceSet(const config::WorkspaceSet& set);

 private:
  // ---- the workspace strip (session.cpp) ----
  ui::Menu spaceMenu_;
  std::vector<std::string> spaceMenuRows_;
  int spaceTarget_ = 0;
  int spaceRenaming_ = -1;
