// app::App's members for the folder picker that projects, palettes,
// textures, pictures, themes and packs share: what its answer is for (the
// picker job), its frame and the system dialog (picker.cpp). Included by
// app/app.h inside the class, last: the system dialog's task is joined
// before the rest goes. Not a header of its own.
 public:
  bool DirPickerOpen() const { return dirPicker_.IsOpen(); }
  views::DirPicker& FolderPicker() { return dirPicker_; }
  // What the picker's next answer is for (kJob...).
  pickerJob PickerJob() const { return pickerJob_; }
  bool NativePickRunning() const { return nativePick_ != nullptr; }
  // The remembered picker preferences every opener passes.
  views::PickerModel pickerModel() const;
  // The picker's frame: the system dialog's answer, the picker's own, the
  // preferences and recent folders it reports, and the job's handler.
  void processPicker(rl::Rectangle area);
  void dispatchPick(const std::string& path);
  // The System dialog button: starts the one background dialog, unless one
  // runs already.
  void startNativePick();
  // Ends a running system dialog (its program killed) and joins its task.
  void endNativePick();
  // What runs the system dialog in the background (tests put a fake here);
  // empty: fsbrowse::PickNative.
  using nativeRunner = std::function<std::string(const fsbrowse::NativeRequest&, std::stop_token)>;
  void SetNativeRunner(nativeRunner r) { nativeRunner_ = std::move(r); }

 private:
  struct nativeSlot {
    std::mutex mu;
    std::optional<std::string> answer;
  };
  views::DirPicker dirPicker_;
  pickerJob pickerJob_ = pickerJob::OpenProject;
  std::shared_ptr<nativeSlot> nativePick_;  // the one-slot queue; null while no dialog runs
  nativeRunner nativeRunner_;
  std::jthread nativeTask_;  // last: joined (its dialog stopped) before the rest goes
