// app::App's members for the 3D view and side-wall painting (view3d.cpp,
// rim.cpp). Included by app/app.h inside the class, after the shell's own
// members: not a header of its own.
 public:
  // ---- the 3D view (view3d.cpp) ----
  void drawView3D(std::string_view id, int paneID, views::Orbit& o, rl::Rectangle r);
  // What the model view of pane paneID shows, as a cache key of its picture.
  uint64_t view3DSceneKey(int paneID) const;
  // The orbit camera of pane paneID, null when it has none yet.
  views::Orbit* orbitOf(int paneID);
  void applyOrbitAction(int paneID, views::Orbit& o, rl::Rectangle r, const views::OrbitAction& act);
  // The preset menu's frame (overlays.cpp).
  void processPresetMenu();
  bool view3DMenuOpen(std::string_view id) const;
  void cycleOrientation();
  // Frames every camera on the model, except one being dragged; with
  // unmovedOnly, also except one the user moved since the model was last
  // empty.
  void frameAll(bool unmovedOnly = false);
  void framePanes(rl::Vector3 min, rl::Vector3 max, bool unmovedOnly = false);
  void frameIfModel(views::Orbit& o);
  // The model is empty now: what the user does to a camera from here on
  // keeps it from being framed when the model comes back.
  void forgetCameraMoves();
  // Every model view leaf gets a fresh camera of its layout preset.
  void applyPaneOptions();
  // A live pane's picture moves with time or a gesture this frame.
  bool liveWantsFrames() const;
  // The reason a 3D pane's picture button gives, kept in its orbit.
  void setWhyNoShot(views::Orbit& o) const;

  // ---- side-wall painting (rim.cpp) ----
  void resolveRim(int paneID, const views::OrbitAction& act);
  void paintRim(doc::Color c, const mesh::Hit& hit);
  void endRimStroke();
  void drawRimHighlight();
  // Ends a stroke whose pane was not drawn this frame.
  void endOrphanRimStroke();
  bool RimStroke() const { return rimStroke_; }
  bool RimHasHit() const { return rimHasHit_; }
  int RimPane() const { return rimPane_; }
  const mesh::Hit& RimHit() const { return rimHit_; }

 private:
  // ---- the 3D view's fields (view3d.cpp, rim.cpp) ----
  ui::Menu presetMenu_;
  int presetTarget_ = 0;  // pane id the preset menu is for; 0 none
  bool liveMoving_ = false;  // a camera or rim gesture this frame
  int rimPane_ = 0;          // pane id of the last hit; 0 none
  mesh::Hit rimHit_;
  bool rimHasHit_ = false;
  bool rimStroke_ = false;
  int rimStrokeLayer_ = 0;
  int rimStrokePane_ = 0;         // pane id the open stroke came from
  bool rimStrokePaneDrawn_ = false;  // that pane was drawn this frame
