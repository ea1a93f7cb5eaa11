// app::App's members for pictures coming in: the image editor and its jobs
// (imageeditor.cpp). Included by app/app.h inside the class, after the shell's
// own members: not a header of its own.
 public:
  // ---- pictures coming in: the image editor and its jobs (imageeditor.cpp) ----
  // The file picker for a brush texture (job 4).
  void openTextureImport();
  // The file picker for a picture onto the canvas: job 6 as a new layer,
  // else job 5.
  void openImageImport(bool asLayer);
  // The image editor on a file, bound for the brush library or the canvas;
  // the caller has set the job.
  void openTextureEditor(const std::string& path);
  void openPlaceImageEditor(const std::string& path);
  // The editor's frame over area; its finished result goes where the job
  // says, then the job returns to 0 and the editor closes.
  void processImageEditor(rl::Rectangle area);
  void placeImage(views::ImageResult& r, bool asLayer);
  bool ImageEditorOpen() const { return imgEdit_.IsOpen(); }
  views::ImageEditor& ImgEdit() { return imgEdit_; }
  // -show-texture-picker, -edit-image and -place-image.
  void ShowTextureImport() { openTextureImport(); }
  void ShowImageEditor(const std::string& path);
  void ShowPlaceImage(const std::string& path);

 private:
  views::ImageEditor imgEdit_;
