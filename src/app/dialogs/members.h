// app::App's members for the dialogs and cards over the panes: the colour
// picker, the quit guard and help cards (colorpick.cpp, guards.cpp,
// help.cpp).
// Included by app/app.h inside the class, after the shell's own members: not a
// header of its own.
 public:
  // ---- the colour picker (colorpick.cpp) ----
  // Opens it on the paint colour, anchored at the middle of the window.
  void ShowColorWheel();
  bool PickerOpen() const { return picker_.IsOpen(); }
  const views::ColorPicker& Picker() const { return picker_; }
  // The picker's frame; its live colour goes into its target.
  void processColorPicker(rl::Rectangle area);
  // Opens the colour picker on a drawing slot, hanging from the chip that
  // asked (its bottom-left corner), on the slot's colour.
  void openSlotWheel(doc::Slot s, rl::Rectangle at);
  // The drawing slots' side of their colour rows (colorroute.h).
  void colorIntoSlot(views::ColorTarget t, rl::Color c);
  void colorKeptInSlot(views::ColorTarget t, rl::Color c);

  // ---- the quit guard (guards.cpp) ----
  // Opens the quit dialog, or ends the run after this frame when nothing is
  // at stake and the user asked not to be asked.
  void requestQuit();
  views::QuitState quitState() const;
  void ShowQuit();
  bool QuitOpen() const { return quitting_.IsOpen(); }
  bool Quitting() const { return quit_; }
  void processQuit(rl::Rectangle area);
  void rememberQuitPreference();

  // ---- help cards (help.cpp) ----
  // Opens the card of kind k (-1: the application's) beside anchor, below
  // it or above it, kept inside screen; replaces any open card.
  void openHelp(Kind k, rl::Rectangle anchor, bool above, rl::Rectangle screen);
  // -show-help: the application's card centred in the window.
  void ShowHelp();
  views::HelpContent helpContent() const;
  // Re-measures the open card and puts it back at its anchor.
  void refitHelp(const views::HelpContent& c);
  void processHelp();
  bool HelpOpen() const { return helpCard_.IsOpen(); }
  const ui::Popup& HelpCard() const { return helpCard_; }
  Kind HelpKind() const { return helpKind_; }

 private:
  // ---- help cards (help.cpp) ----
  void openHelpCard();
  ui::Popup helpCard_;
  Kind helpKind_ = -1;
  std::function<rl::Vector2(float, float)> helpPlace_;
  rl::Rectangle helpScreen_{};
