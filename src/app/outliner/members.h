// app::App's members for the layer stack, the Outliner and the layer menu
// (layers.cpp). Included by app/app.h inside the class, after the shell's own
// members: not a header of its own.
 public:
  // ---- the layer stack (layers.cpp) ----
  // The Outliner's requests, in a fixed order; several may run in a frame.
  void applyOutliner(const views::OutlinerAction& a);
  // One step in depth (+1 toward the front); the outcome in the status.
  void moveLayer(int i, int dir);
  void packLayers();
  // Squashes the selected shown layers (a floating paste lands first).
  void squashLayers();
  void deleteSelectedLayers();
  // The layer menu's rows, front-most first.
  std::vector<std::string> layerMenuRows() const;
  void openLayerMenu(rl::Rectangle anchor, rl::Rectangle bounds);
  void processLayerMenu();
  // The layer of that row (by the ID it had when the menu opened) becomes
  // active; a row whose layer is gone does nothing.
  void pickLayerRow(int row);
  bool LayerMenuOpen() const { return layerMenu_.popup().IsOpen(); }
  const ui::Menu& LayerMenu() const { return layerMenu_; }
  // Makes layer i active (no undo step; the display revision rises).
  void chooseActiveLayer(int i);

 private:
  // ---- the layer menu (layers.cpp): each row's layer by ID ----
  ui::Menu layerMenu_;
  std::vector<int> layerMenuIDs_;
