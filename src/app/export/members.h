// app::App's members for exports, the Export pane and queued pictures
// (export.cpp, exportpane.cpp, exportimage.cpp). Included by app/app.h inside
// the class, after the shell's own members: not a header of its own.
 public:
  // ---- exports (export.cpp) ----
  // The line the export pane shows: the last export's outcome, shorter.
  const std::string& LastExport() const { return lastExport_; }
  // The two stems of an export requested at time t, their folders made;
  // errNoProject without a project.
  base::Result<exporter::Targets> exportTargets(std::chrono::system_clock::time_point t) const;
  // The model an export writes: the live one, or with a layer soloed a whole
  // build of every visible layer made in fresh (the live one is untouched).
  // Null when there is no model.
  const mesh::Model* modelForExport(mesh::Model& fresh) const;
  // A written file: said on both lines, then shown in the file manager.
  void afterExport(const std::string& path);
  void revealAfterExport(const std::string& path);
  // A failed export or write on both lines, after its translated prefix.
  void reportWriteFailure(std::string_view prefix, const base::Error& e);
  void showExportsFolder();
  exporter::Stance exportStance() const;
  exporter::ModelOptions modelOpts() const;
  // The export actions: a model format through its row; the glTF model
  // with its sidecar (its row's export); another model format through a
  // writer of its main file (reached through the targets); the artwork.
  void exportFormat(const exporter::formatRow& f);
  void exportGLB();
  void exportModelAs(std::string_view prefix,
                     const std::function<base::Result<std::string>(const exporter::Targets&)>& write);
  // The common frame of a model export: what the writer wrote reported (the
  // counts line when it has counts, the path alone otherwise) and shown, or
  // its failure after the translated prefix.
  void exportWritten(std::string_view prefix,
                     const std::function<base::Result<exporter::written>(const exporter::Targets&)>& write);
  void exportPNG();
  // The headless -export: the model formats marked for it and the artwork under
  // both stems; what a script reads goes into out, one line per warning into
  // warnings, in the run's language.
  base::Status ExportOnce(std::string& out, std::string& warnings);

  // ---- the Export pane (exportpane.cpp) ----
  // What the pane shows this frame (also updates the held shot camera).
  views::ExportModel exportModel();
  // Whether a desktop tool can show a file, found again only when PATH
  // changed.
  bool canReveal();
  // Stores the toggled switches, then carries out the first request.
  void applyExport(const views::ExportAction& act);
  // The picture size and shot shape menus, at the button that asked.
  void openImageSizeMenu(rl::Rectangle at);
  void openShotShapeMenu(rl::Rectangle at);
  // Items 0 … 3 only; each saves the configuration, without a status.
  void setImageSize(int i);
  void setShotShape(int i);
  // The image size and shot shape menus' frames (overlays.cpp).
  void processImageSizeMenu();
  void processShotShapeMenu();
  bool exportMenuOpen(std::string_view id) const;

  // ---- queued pictures and the shot camera (exportimage.cpp) ----
  // One picture waits at most; a later request replaces it.
  struct pendingImage {
    enum class picture { LineArt, View3D };
    picture kind = picture::LineArt;
    std::string renderer;
    rl::Camera3D cam{};
    int viewW = 0, viewH = 0;
  };
  struct shotView {
    views::OrbitAngles angles;
    int w = 0, h = 0;
    bool live = false;
  };
  struct shotCamera {
    rl::Camera3D cam{};
    int w = 0, h = 0;
    bool live = false;
  };
  // A picture of that view through its own camera and size (null: none).
  void queueViewPNG(const views::Orbit* o);
  void queueVectorPNG(std::string_view renderer);
  // The frame's step: runs the queued picture, the queue cleared first.
  void runPendingImage();
  // Why no picture of a 3D view can be saved now; empty when one can.
  std::string_view whyNoShot() const;
  void writeViewPNG(const exporter::Targets& t, const pendingImage& p);
  void writeVectorPNG(const exporter::Targets& t, std::string_view renderer);
  bool PictureQueued() const { return pendingImage_.has_value(); }
  // The orbit of the first pane of that kind (then of the other 3D kind)
  // in the active workspace whose record exists; null when none.
  views::Orbit* orbitPreferring(Kind k);
  views::Orbit* orbitInWorkspace() { return orbitPreferring(kKindView3D); }
  // The shot angles, from the first such pane (held) or the last held, or
  // framed on the model at start.
  shotView lookingThroughAnglesFrom(Kind k);
  shotCamera lookingThrough();

 private:
  // ---- exports (export.cpp) ----
  std::string lastExport_;
  ui::Menu imageSizeMenu_, shotShapeMenu_;
  std::string revealPath_;
  bool revealKnown_ = false, revealCan_ = false;
  std::optional<pendingImage> pendingImage_;
  views::OrbitAngles shotAngles_;
  bool haveShotCam_ = false;
  int shotW_ = 0, shotH_ = 0;
