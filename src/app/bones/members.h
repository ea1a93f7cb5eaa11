// app::App's members for the bones pane (bones.cpp). Included by app/app.h
// inside the class, after the shell's own members: not a header of its own.
 public:
  // ---- the bones pane (bones.cpp) ----
  // The -show-bones opener: the Bones pane focused or opened, status "bones".
  void ShowBones();
  void drawBonesPane(std::string_view id, int paneID, views::Bones& b, rl::Rectangle r);
  // A non-empty status becomes the status message; OpenReach opens the reach
  // popup at the button for the bone.
  void applyBones(const views::BonesAction& a);
  // Takes "rig.delete" for the focused (or popped-out) bones pane.
  void takeBonesDelete();
  bool ReachOpen() const { return reach_.IsOpen(); }
  views::ReachPanel& Reach() { return reach_; }
  // After the pane loop: a pane that was not drawn this frame ends its
  // gesture and commits its open undo step.
  void endUndrawnPaneEdits();
  // Before a pane record is released: the same for that record.
  void endPaneEdits(views::PaneState* st);

 private:
  int bonesDelete_ = 0;  // the bones pane whose Delete key went down this frame (pane id)
  views::ReachPanel reach_;
