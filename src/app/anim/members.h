// app::App's members for the rig view and the animation pane (rig3d.cpp,
// anim.cpp). Included by app/app.h inside the class, after the shell's own
// members: not a header of its own.
 public:
  // ---- the rig view and the animation pane (rig3d.cpp, anim.cpp) ----
  // The openers: the Rig 3D or Animation pane focused or opened, status
  // "rig 3D" or "animation".
  void ShowRigView();
  void ShowAnim();
  // What the rig views are handed this frame.
  views::RigViewModel rigViewModel() const;
  // Every rig view of every workspace and the popped-out one takes the
  // document and the model (after the model sync, before any pane draws).
  void syncRigViews();
  // One playback step of every animation pane of the active workspace and
  // of the popped-out one, dt seconds after the last frame.
  void stepAnim(double dt);
  void drawRigView(std::string_view id, int paneID, views::RigView& v, rl::Rectangle r);
  void drawAnimPane(std::string_view id, views::Anim& a, rl::Rectangle r);
  // What a rig view shows, as a cache key of its picture: its grouping, the
  // model's generation, the pose and the theme.
  uint64_t rigSceneKey(const views::RigView& v) const;
