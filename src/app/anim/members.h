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
  // The playhead of the first Animation pane shown (the popped-out one
  // first, then the workspace's in order), -1 when none shows: for the frame
  // dump.
  int64_t ShownPlayhead();
  void drawRigView(std::string_view id, int paneID, views::RigView& v, rl::Rectangle r);
  void drawAnimPane(std::string_view id, views::Anim& a, rl::Rectangle r);
  // What a rig view shows, as a cache key of its picture: its grouping, the
  // model's generation, the pose and the theme.
  uint64_t rigSceneKey(const views::RigView& v) const;
  // The world stamp a pane is drawn against, with the rig's revision taken
  // out for the kinds whose picture never shows the rig (the canvas, the
  // libraries, the settings panes): a pose stepped by playback redraws only
  // the panes that show it. For them the stamp keeps only whether the
  // document has unsaved changes.
  const worldStamp& rigStamp(const ui::Node& n, const worldStamp& w);

 private:
  worldStamp rigStamp_;
