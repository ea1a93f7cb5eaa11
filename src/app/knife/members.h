// app::App's members for the Swiss Army Knife (knife.cpp). Included by
// app/app.h inside the class, after the shell's own members: not a header of
// its own.
 public:
  // ---- the Swiss Army Knife (knife.cpp) ----
  // The six blades of a frame, in the panel's order.
  void blades(views::KnifeBladeSet& out);
  // The library's palettes marked for the knife, in library order.
  std::span<palette::Item* const> knifePalettes();
  // Only while no overlay owns the keyboard (the knife itself aside).
  bool knifeAllowed();
  // The palette request (without a pane), then the tools request, then a
  // non-empty status.
  void applyKnife(const views::BladeAction& a);
  // Once a frame over bounds: takes the canvas's request, draws the panel
  // and carries out what it asks.
  void processKnife(rl::Rectangle bounds);
  // -show-knife: open at a quarter of the width, a third of the height.
  void ShowKnife();
  // Opens it with its pivot at p (the command palette: the pointer).
  void ShowKnifeAt(rl::Vector2 p) { knife_.Show(p); }
  bool KnifeOpen() const { return knife_.IsOpen(); }
  const views::Knife& KnifePanel() const { return knife_; }

 private:
  // ---- the Swiss Army Knife (knife.cpp) ----
  views::Knife knife_;
  views::KnifeBlades knifeBlades_;
  std::vector<palette::Item*> knifeLib_;
