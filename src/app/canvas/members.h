// app::App's members for the canvas, its popups and the copy buffer
// (canvas.cpp, canvaspanels.cpp, clipboard.cpp). Included by app/app.h inside
// the class, after the shell's own members: not a header of its own.
 public:
  // ---- selection, copy buffer and floating paste (clipboard.cpp) ----
  // The floating paste, else the selection, else the painted part of the
  // active layer, into the copy buffer.
  void copySelection();
  void cutSelection();
  void floatSelection();
  void pasteClip();
  void pasteAsLayer();
  void cancelFloat();
  void clearSelection();
  void deleteFloat();
  void deleteSelection();
  // The selection, copy buffer and paste keys, once per frame.
  void handleClipboardKeys();
  const std::shared_ptr<doc::Clip>& Clip() const { return clip_; }
  // ---- the canvas (canvas.cpp) ----
  // The one texture of the document composite every canvas pane draws.
  views::Surface& Surface() { return surface_; }
  // Carries out what a canvas frame asked: the eyedropper's status, the
  // quick panel, then at most one request.
  void applyCanvas(const views::CanvasAction& a);
  // One frame of a canvas pane with its record.
  void drawCanvasPane(std::string_view id, views::Canvas& c, rl::Rectangle r);
  // A canvas asked for the quick panel this frame (the panel's step takes it).
  bool knifeAsked() const { return knifeAsked_; }
  void takeKnife() { knifeAsked_ = false; }

  // ---- the canvas popups (canvaspanels.cpp) ----
  // Opens the popups a canvas frame asks for at its rectangles, above them,
  // inside the pane area.
  void openCanvasPopups(const views::CanvasAction& a);
  // The insert popup's frame; its choice goes to applyCanvas as the only
  // request.
  void processInsertPanel(rl::Rectangle area);
  bool AxisPanelOpen() const { return axisPanel_.IsOpen(); }
  bool CanvasOptionsOpen() const { return canvasOptions_.IsOpen(); }
  bool OpacityPanelOpen() const { return opacityPanel_.IsOpen(); }
  bool InsertPanelOpen() const { return insertPanel_.IsOpen(); }
  views::AxisPanel& AxisPanelState() { return axisPanel_; }
  views::CanvasOptions& CanvasOptionsState() { return canvasOptions_; }
  views::OpacityPanel& OpacityPanelState() { return opacityPanel_; }
  views::InsertPanel& InsertPanelState() { return insertPanel_; }

 private:
  // ---- the copy buffer (clipboard.cpp) ----
  std::shared_ptr<doc::Clip> clip_;  // outlives every document of the run
  // ---- the canvas popups (canvaspanels.cpp) ----
  views::AxisPanel axisPanel_;
  views::CanvasOptions canvasOptions_;
  views::OpacityPanel opacityPanel_;
  views::InsertPanel insertPanel_;
  // ---- the canvas (canvas.cpp) ----
  views::Surface surface_;
  bool knifeAsked_ = false;
