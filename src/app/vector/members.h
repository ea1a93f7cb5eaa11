// app::App's members for the line art's scene and the Vector pane
// (vectorscene.cpp, vectorpane.cpp). Included by app/app.h inside the class,
// after the shell's own members: not a header of its own.
 public:
  // ---- the line art's scene (vectorscene.cpp) ----
  // The owner's live values ("common" or a style id), read from the
  // configuration once per run.
  vector::Values& vectorValues(std::string_view owner);
  // The current model's surface, rebuilt when the model moves on; none
  // without a model.
  std::shared_ptr<const vector::Surface> vectorSurface();
  // The camera the line art is seen through, and whether it follows a 3D
  // view of this workspace.
  std::pair<vector::Camera, bool> vectorCamera();
  vector::Scene vectorSceneFrom(std::string_view id, vector::Camera cam);
  vector::Scene vectorScene(std::string_view id);
  void exportSVG(std::string_view id);
  // Why line art with no shapes is not written, in the user's language.
  static base::Error errNothingToDraw();
  const std::string& LastVectorExport() const { return lastVectorExport_; }
  // Whether the common paper colour is fully opaque (alpha 255).
  bool vectorPaperOpaque();

  // ---- the Vector pane (vectorpane.cpp) ----
  // Shows the Vector pane (focused when one is open).
  void ShowVector();
  void drawVectorPane(std::string_view id, int paneID, views::Vector& st, rl::Rectangle r);
  // Each Vector pane on screen renders its preview when due and keeps its
  // page in a texture, before the panes are drawn into the UI layer.
  void prepareVectorPages();
  // The pane's input for style id, built every frame it is drawn; paneKey
  // (its widget id) tells whether one of its controls holds the pointer.
  // sync: bring the model up to date first, within the frame's budget.
  views::VectorModel vectorModel(std::string_view id, std::string_view paneKey = {}, bool sync = true);
  void applyVector(int paneID, views::Vector& st, const views::VectorAction& a);
  void openVectorMenu(std::vector<ui::MenuGroup> groups, rl::Rectangle anchor);
  // Item i of the open vector menu (the style menu or a choice menu).
  void setVectorFromMenu(int i);
  // Stores v under the owner's key; held: the write waits for the gesture.
  void setVectorValue(std::string_view owner, std::string_view key, float v, bool held = false);
  // The picker's colour for the vector colour it edits; the colour the row
  // already reads stores nothing.
  void setVectorColor(rl::Color c);
  // Raises the settings revision and writes the owner's table when what is
  // stored really changed.
  void saveVectorValues(std::string_view owner);
  void resetVectorValues();
  // Writes a held vector table once its gesture is over (now: at once).
  void flushVectorWrites(bool now = false);
  bool vectorMenuOpen() const;
  // The vector menu's frame: a pick goes to setVectorFromMenu.
  void processVectorMenu();
  uint64_t VecRev() const { return vecRev_; }
  void colorIntoVector(views::ColorTarget t, rl::Color c);
  void colorKeptInVector(views::ColorTarget t, rl::Color c);
  void colorCancelledInVector(views::ColorTarget t, rl::Color c);
  // Whether the Vector panes render their previews on threads of their
  // own (in the window) or wait for them (scripted captures, headless).
  bool picturesInBackground() const;
  void SetBackgroundPicturesForTesting(std::optional<bool> on) { backgroundPictures_ = on; }
  // A Vector pane on screen has a render in flight or its page is still
  // being drawn.
  bool picturesInFlight();
  // In how many seconds the loop should look at the pictures in flight
  // again (0: a page is being drawn a slice a frame; < 0: none in flight).
  double pictureDue();
  // A copy of the current model that a render may keep: nobody changes it
  // (its atlas is its own); one per model generation.
  std::shared_ptr<const mesh::Model> modelSnapshot();
  // The camera the vector panes follow, as the redraw memo compares it.
  lens lensNow();
  // The world as pane n is judged by: a drawn Vector pane sees the
  // document and the model only through its preview, so edits that do not
  // make it render leave it as it was; the vector values are seen only by
  // the panes that read them (valid until the next call).
  const worldStamp& paneStamp(const ui::Node& n, const worldStamp& w);

 private:
  std::map<std::string, vector::Values, std::less<>> vecValues_;
  std::shared_ptr<const vector::Surface> vecSurface_;
  uint64_t vecSurfaceGen_ = 0;
  std::string lastVectorExport_;
  uint64_t vecRev_ = 0;
  ui::GroupMenu vectorMenu_;
  int vectorPane_ = 0;  // the pane id whose button opened the vector menu
  std::string vecMenuKey_, vecMenuOwner_;  // the choice row whose menu is open; empty key: the style menu
  std::string vecColorOwner_, vecColorKey_;  // the colour row the picker edits; empty key: none
  std::optional<vector::Values> vecColorBefore_;  // that owner's table when the picker opened
  std::optional<std::string> heldVectorWrite_;   // an owner whose write waits for its gesture's end
  uint64_t vecOrthoRev_ = ~uint64_t(0);  // the revision vecOrtho_ was read at
  bool vecOrtho_ = false;
  worldStamp vecStamp_;  // paneStamp's answer where it is not the world itself
  std::optional<bool> backgroundPictures_;  // a test's choice, else decided by the run
  std::weak_ptr<const mesh::Model> vecSnapshot_;
  uint64_t vecSnapshotGen_ = 0;
  std::string vecPaneKey_;
