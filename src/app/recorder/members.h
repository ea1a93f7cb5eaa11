// app::App's members for recordings and the Recorder pane (recorder.cpp,
// recorderpane.cpp, recordwindow.cpp). Included by app/app.h inside the class,
// after the shell's own members: not a header of its own.
 public:
  // ---- recordings (recorder.cpp) ----
  std::unique_ptr<recording> rec_;
  movie::Job recWrite_;
  std::string lastRecord_;
  bool leaveWhenRecorded_ = false;
  // The outcome of the write a -record run waits for.
  struct recordRun {
    std::vector<std::string> paths, warnings;
  } recordRun_;

  // ---- the Recorder pane (recorderpane.cpp) ----
  // What the pane shows, rebuilt for every draw without waiting on
  // anything.
  views::RecorderModel recorderModel();
  // Stores the pane's values when one really changed (a held slider's once
  // it is let go), the clicked background, then the first request.
  void applyRecorder(const views::RecorderAction& a);
  // The seven option menus at the clicked button, and their setters: a pick
  // outside the list, or the stored value, writes nothing.
  void openRecordSourceMenu(rl::Rectangle at);
  void openRecordSizeMenu(rl::Rectangle at);
  void openRecordShapeMenu(rl::Rectangle at);
  void openRecordMotionMenu(rl::Rectangle at);
  void openRecordQualityMenu(rl::Rectangle at);
  void openRecordWindowSizeMenu(rl::Rectangle at);
  void openRecordWindowQualityMenu(rl::Rectangle at);
  void setRecordSource(int i);
  void setRecordSize(int i);
  void setRecordShape(int i);
  void setRecordMotion(int i);
  void setRecordQuality(int i);
  void setRecordWindowSize(int i);
  void setRecordWindowQuality(int i);
  // The menu of that id's frame: a pick goes to set (overlays.cpp).
  void processRecorderMenu(std::string_view id, void (App::*set)(int));
  bool recorderMenuOpen(std::string_view id) const;
  ui::Menu* recorderMenu(std::string_view id);
  // The colour picker on the stored background, hanging from the button.
  void openRecordBackgroundWheel(rl::Rectangle at);
  // The picker's colour as the background: a colour the stored key already
  // stands for stores nothing; while the wheel is open the file waits for
  // it to close.
  void setRecordBackground(rl::Color c);
  void colorIntoRecord(views::ColorTarget t, rl::Color c);
  void colorKeptInRecord(views::ColorTarget t, rl::Color c);
  void colorCancelledInRecord(views::ColorTarget t, rl::Color c);
  // The stored background, "view" when none is.
  std::string_view recordBackgroundKey() const;
  // Writes the recorder's values held for a gesture, once it is over (now:
  // at once).
  void flushRecorderWrite(bool now = false);
  void storeRecorderChange(bool held);
  // The encoder note and whether ffmpeg is there, remembered once known.
  std::string_view keptEncoderNote();
  bool haveFFmpeg();
  // vectorPaperOpaque, asked again only when the paper's alpha moved.
  bool recordPaperOpaque();

  // ---- recordings (recorder.cpp, recordwindow.cpp) ----
  // The one recording under way, or null; never set while recWrite is.
  recording* recordingNow() const { return rec_.get(); }
  // A finished recording's files are being written in the background.
  bool writingRecording() const { return !recWrite_.Absent(); }
  const movie::Job& RecordWrite() const { return recWrite_; }
  // The one-line outcome of the last recording, shown by the Recorder pane.
  const std::string& LastRecord() const { return lastRecord_; }
  // Why a recording cannot start now; empty when it can. A view of the
  // catalog: asked every frame, it allocates nothing.
  std::string_view whyNoRecording();
  bool recordGIFWanted() const;
  bool recordMP4Wanted() const;
  bool recordVideoIsTheOnlyOutput(views::RecordSource src) const;
  movie::Want recordWant() const;
  views::RecordPlan recordPlan() const;
  int recordLoops() const;
  int recordGrid();
  std::pair<int, int> recordShotSizeIn(views::RecordSource src, int viewW, int viewH) const;
  std::pair<int, int> recordShotSize();
  views::OrbitAngles fittedAngles(views::RecordSource src, views::OrbitAngles a, int w, int h) const;
  // Record: checks, freezes the settings, and starts taking frames.
  void startRecording();
  // The frame's steps, before drawing: the next frame of the recording, and
  // a look at its write (never blocking).
  void stepRecording();
  void stepRecordWrite();
  bool wantsFrameNow(const recording& r) const;
  base::Result<const rl::Image*> recordFrame(recording& r, int i);
  rl::Camera3D cameraAt(const recording& r, int i) const;
  void finishRecording();
  std::unique_ptr<recording> releaseRecording();
  void beginRecordWrite(movie::Job job);
  // Stop (Give up while writing): a recording the user stops is written
  // from what was taken; a fixed-length one is cancelled.
  void stopRecording();
  void cancelRecordWrite();
  void cancelRecording();
  void cancelRecordingBecause(std::string_view message);
  void failRecording(const base::Error& e);
  void reportRecordFailure(const base::Error& e);
  // A document swap: a capture of the old document is cancelled; a window
  // recording and a write under way go on.
  void endRecordingForDocumentSwap();
  // Window recording: the plan for the window as it is now, and the
  // capture after the frame is drawn, before it is shown.
  views::WindowPlan windowPlan() const;
  void startWindowRecording(const exporter::Targets& t);
  void captureWindowFrame();
  bool openWindowStream(recording& r, int w, int h);
  void pauseRecording();
  void finishWindowRecording();
  // The status bar's Record, Pause and Stop keys in the layout's cells.
  void drawRecordKeys(const flex::Layout& l);
  // -show-recorder and -record.
  void ShowRecorder();
  base::Status RecordOnce();
  // After the run of -record: what it wrote (standard output) and warned or
  // failed with (standard error); the exit status, or -1 for another run.
  int RecordRunReport(std::string& out, std::string& err) const;
  bool LeaveWhenRecorded() const { return leaveWhenRecorded_; }

 private:
  // The Recorder pane's menus, the key the background wheel opened on, a
  // write held for a gesture, and what is remembered of the encoder.
  ui::Menu recordSourceMenu_, recordSizeMenu_, recordShapeMenu_, recordQualityMenu_, recordMotionMenu_,
      recordWindowSizeMenu_, recordWindowQualityMenu_;
  std::string recordWheelKey_;
  bool heldRecorderWrite_ = false;
  int encoderNoteKind_ = -1;
  int haveFFmpeg_ = -1;
  bool paperKnown_ = false, paperOpaque_ = false;
  std::optional<float> paperAlpha_;
