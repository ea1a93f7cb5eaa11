// app::App's members for the setup panel and the SETUP panes: Settings, Keys,
// Layouts, Appearance, Shaders (setup.cpp, settings.cpp, keyspane.cpp,
// layoutspane.cpp, themes.cpp, shaders.cpp). Included by app/app.h inside the
// class, after the shell's own members: not a header of its own.
 public:
  // ---- the shaders' values and the Shaders pane (shaders.cpp) ----
  // The configuration's values for every shader the registry knows.
  void restoreShaderValues();
  // Copies one shader's stored values into the configuration and writes it,
  // unless the table there already holds exactly those values.
  void saveShaderValues(std::string_view id);
  void drawShadersPane(std::string_view id, int paneID, views::ShaderPane& st, rl::Rectangle r);
  void applyShaders(int paneID, views::ShaderPane& st, const views::ShaderAction& a);
  // Opens the shader menu under the anchor, kept in the window.
  void openShaderMenu(std::string_view selected, rl::Rectangle at);
  // Item i of the shader menu: the pane that opened it selects that shader.
  void setShaderFromMenu(int i);
  // The shader menu's frame: a pick goes to setShaderFromMenu.
  void processShaderMenu();
  // The colour picker's colour for the shader colour it edits; a colour the
  // row already reads stores nothing.
  void setShaderColor(rl::Color c);
  void colorIntoShader(views::ColorTarget t, rl::Color c);
  void colorKeptInShader(views::ColorTarget t, rl::Color c);
  void colorCancelledInShader(views::ColorTarget t, rl::Color c);
  // A value of shader id changed in memory; held: its write waits for the
  // gesture's end.
  void shaderValuesChanged(std::string_view id, bool held);
  // Writes a held shader table once its gesture is over (now: at once).
  void flushShaderWrites(bool now = false);
  bool shaderMenuOpen() const;

  // ---- UI themes and the Appearance pane (themes.cpp) ----
  // Wears the theme of that id for this run; false when there is none.
  bool UseTheme(std::string_view id);
  // The ids of the built-in themes, then of the user's.
  std::vector<std::string> ThemeNames() const;
  // Wears the configuration's theme, else the fresh one.
  void useSavedTheme();
  // Wears t and remembers it as the configuration's theme (written only
  // when that changes); null does nothing.
  void applyTheme(const uitheme::Theme* t);
  // The theme the pane's editor edits: its selection when that names a
  // theme, else the worn theme.
  const uitheme::Theme* editTarget(const views::ThemeState* st) const;
  views::ThemeEdit themeEdit(const uitheme::Theme* t) const;
  void themeEditInto(const uitheme::Theme* t, views::ThemeEdit& e) const;
  // The pane's model, refilled in place (valid until the next call).
  const views::ThemeModel& themeModel(const views::ThemeState& st);
  void drawThemePane(std::string_view id, int paneID, views::ThemeState& st, rl::Rectangle r);
  // Carries out the first flag of the action; st becomes the state the
  // picker, the role menu and the edits act on.
  void applyThemeAction(views::ThemeState& st, const views::ThemeAction& a);
  // The one road of every edit: the change made on the library's record of
  // the edit target, its file written (held: once the gesture ends) and
  // worn again when it is the worn theme. False when nothing was changed or
  // the write failed.
  bool editTheme(const views::ThemeState* st, const std::function<void(uitheme::Theme&)>& change, bool held);
  // Stores v, unclamped, in the number named n; other names change nothing.
  static void setThemeNumber(uitheme::Theme& t, views::ThemeNumber n, float v);
  void copyTheme(std::string_view id);
  void deleteTheme(std::string_view id);
  void importTheme();
  std::string themeStartDir() const;
  // A picked file read as a theme and added to the user's themes.
  void adoptTheme(const std::string& path);
  void openThemeColorWheel(std::string_view key, rl::Rectangle at);
  // The picker's colour for key of the edit target; an equal colour writes
  // nothing.
  void setThemeColor(std::string_view key, rl::Color c);
  void colorIntoTheme(views::ColorTarget t, rl::Color c);
  void colorDoneInTheme(views::ColorTarget t, rl::Color c);
  void openRolePicker(rl::Rectangle at);
  // Row i of the role menu: the role stated with its on-screen colour.
  void stateRole(int i);
  void processThemeRoleMenu();
  bool ThemeRoleMenuOpen() const;
  void selectThemeEverywhere(std::string_view id);
  // Writes a theme whose write waits for its gesture's end, once that is
  // over (now: at once).
  void flushThemeWrites(bool now = false);
  uitheme::Library& Themes() { return themes_; }
  const std::vector<std::string>& ThemeRoleChoices() const { return themeRoleChoices_; }
  const ui::Menu& ThemeRoleMenu() const { return roleMenuTheme_; }

  // ---- the setup panel (setup.cpp) ----
  // At the corner (the "setup.open" key, -show-setup).
  void ShowSetup();
  // At the footer's setup key, the tiles arriving afresh.
  void openSetupAt(rl::Vector2 at) { setupPanel_.Open(at); }
  bool SetupOpen() const { return setupPanel_.IsOpen(); }
  const views::SetupPanel& SetupPanel() const { return setupPanel_; }
  views::SetupModel setupModel() const;
  void processSetupPanel(rl::Rectangle area);
  // The recent layouts that still exist (else the one the workspaces came
  // from), and applying one of the built-ins or the user's by id.
  std::vector<layout::Layout> recentLayouts() const;
  void applyLayoutByID(std::string_view id, bool builtin);
  std::optional<layout::Layout> pickLayout(std::string_view id, bool builtin) const;
  std::optional<layout::Layout> findLayout(std::string_view id) const;
  // The layout the workspaces came from, "focus" when none is known.
  std::string sessionLayoutID() const;
  layout::Library& Layouts() { return layouts_; }

  // ---- the Settings pane (settings.cpp) ----
  // The view preferences of the current configuration (applySettings
  // stores them back).
  views::Prefs prefs() const;
  // ---- the 3D panes' ground and material styles (viewstyles.cpp) ----
  void openGridMenu(rl::Rectangle at);
  void openModelMenu(rl::Rectangle at);
  void setGridStyle(int i);
  void setModelStyle(int i);
  void processGridMenu();
  void processModelMenu();
  bool styleMenuOpen(std::string_view id) const;
  views::SettingsModel settingsModel() const;
  // The configuration file's path: its own, else the default one; empty
  // when neither is known.
  std::string_view settingsPath() const;
  void drawSettingsPane(std::string_view id, views::Settings& st, rl::Rectangle r);
  // The language menu, the ground menu, then Restore defaults before the
  // edits.
  void applySettings(const views::SettingsAction& a);
  // Writes a pan speed held back during its drag once it is let go (now:
  // at once).
  void flushSettingsWrite(bool now = false);
  // Writes the configuration, saying so ("settings saved") as it does.
  void saveSettings();

  // ---- the Keys pane (keyspane.cpp) ----
  // -show-keys: the Keys pane focused or opened, status "keys".
  void ShowKeys();
  // Rebuilt only when the key map or the language changed.
  const views::KeysModel& keysModel();
  void drawKeysPane(std::string_view id, views::KeysState& st, rl::Rectangle r);
  // Writes the change into the configuration, saves it, and has the new
  // map installed at the start of the next frame.
  void applyKeys(const views::KeysAction& a);
  void rebuildKeymap();
  void installPendingKeymap();
  // Before the shortcuts: every Keys pane's frame start, and a capture
  // takes every key of the frame.
  void keysBeginFrame();
  bool anyKeysCapturing();

  // ---- the Layout pane (layoutspane.cpp) ----
  // -show-layouts: the Layout pane focused or opened, status "layouts".
  void openLayoutPane();
  void ShowLayouts() { openLayoutPane(); }
  // Rebuilt only when what it reads changed.
  const views::LayoutModel& layoutModel();
  // A fingerprint of the workspaces' names and trees, made without
  // allocating.
  uint64_t workspacesPrint() const;
  void drawLayoutPane(std::string_view id, views::LayoutState& st, rl::Rectangle r);
  // Only the first request: apply, copy, update, rename, delete, save as
  // new, revert.
  void applyLayoutAction(const views::LayoutAction& a);
  void duplicateLayout(std::string_view id, bool builtin);
  void updateLayout(std::string_view id);
  void renameLayout(std::string_view id, std::string_view name);
  void deleteLayout(std::string_view id);
  void saveLayoutAs();
  void revertLayout();
  // The user layout id becomes the selection of every Layout pane.
  void selectLayout(std::string_view id);
  const std::string& LayoutFrom() const { return layoutFrom_; }

 private:
  // ---- the 3D panes' ground and material style menus (viewstyles.cpp) ----
  ui::Menu gridMenu_, modelMenu_;
  // Built-ins first, then the user's themes; null for none.
  const uitheme::Theme* resolveTheme(std::string_view id) const;
  // A theme of the user's library; never one under a built-in's id.
  const uitheme::Theme* userTheme(std::string_view id) const;
  bool hasThemeLibrary() const;
  void wearTheme(const uitheme::Theme& t);
  views::ThemeState* themeStateOf(paneRef p);
  bool saveTheme(std::string_view id);
  void saveHeldTheme();
  paneRef themeEditState_;             // the Appearance pane whose action came last
  std::string themeColorKey_;          // what the open picker edits
  ui::Menu roleMenuTheme_;             // "themerolemenu"
  std::vector<std::string> themeRoleChoices_;
  std::optional<std::string> heldThemeWrite_;  // a theme whose write waits for its gesture's end
  uint64_t themeLibGen_ = 0;           // user themes added, edited or removed
  views::ThemeModel themeModel_;       // the pane's model, refilled in place
  // The library's error as the pane shows it, made again when the error or
  // the language (a catalog text's address) changes.
  std::string themeErrFrom_, themeErrShown_;
  const void* themeErrLang_ = nullptr;
  // ---- the Shaders pane's fields (shaders.cpp) ----
  ui::GroupMenu shaderMenu_;
  int shaderPane_ = 0;  // the pane id whose chooser opened the menu
  std::string shaderColorShader_, shaderColorKey_;  // what the picker edits; empty key: nothing
  std::optional<gpu::Values> shaderColorBefore_;    // the shader's table when the picker opened
  std::optional<std::string> heldShaderWrite_;      // a shader whose write waits for its gesture's end
  // ---- the setup panel (setup.cpp) ----
  views::SetupPanel setupPanel_;

  // ---- the Settings pane (settings.cpp) ----
  bool heldSettingsWrite_ = false;  // a pan-speed drag waits for its release
  mutable std::optional<std::string> defaultCfgPath_;

  // ---- the Keys pane (keyspane.cpp) ----
  std::unique_ptr<keys::Map> pendingKeymap_;  // installed at the next frame's start
  uint64_t keymapGen_ = 0;
  std::unique_ptr<views::KeysModel> keysModel_;
  uint64_t keysModelGen_ = 0;
  std::string keysModelLang_;

  // ---- the Layout pane (layoutspane.cpp) ----
  struct layoutModelKey {
    uint64_t print = 0, lib = 0;
    float w = 0, h = 0;
    std::string lang, from;
  };
  std::unique_ptr<views::LayoutModel> layoutModel_;
  layoutModelKey layoutKey_;
  uint64_t layoutSerial_ = 0;
  uint64_t layoutsGen_ = 0;  // raised by every change of the layout library
