// app::App's members for the project folder, where projects live, the
// unsaved-changes guard before a swap, the Project pane, the launcher and
// packing (project.cpp, lifecycle.cpp, unsaved.cpp, projectpane.cpp,
// launcher.cpp, pack.cpp).
// Included by app/app.h inside the class, after the shell's own members: not
// a header of its own.
 public:
  // ---- where projects live: prompts, save as, create, open picked (lifecycle.cpp) ----
  void SaveProjectAs();
  // The picker in new-project mode under projectsParent (made when missing).
  void newProjectPrompt(std::string_view title);
  std::string suggestedProjectName() const;
  // The folder holding the project's folder, else the configuration's start
  // parent (the projects folder, which may not be made yet).
  std::string projectsParent() const;
  // Where every other browser opens: the nearest folder of projectsParent
  // that exists.
  std::string browseStart() const;
  void browseForProject();
  void openPickedProject(std::string_view path);
  // The status of a project that would not open: its folder, then why.
  void reportOpenFailure(std::string_view folder, const base::Error& e);
  void createPickedProject(std::string_view folder);
  base::Status createProject(std::string_view folder, std::string_view title);
  // A new document of the same size and growth, without a folder, and the
  // prompt asking where it goes.
  void newDocument();
  // -show-picker and -show-new-project.
  void ShowPicker() { browseForProject(); }
  void ShowNewProject();

  // ---- recents and the launcher (launcher.cpp) ----
  // Rebuilds the recent-projects list from the configuration; a snapshot
  // until the next rebuild.
  void refreshRecents();
  const std::vector<views::RecentEntry>& RecentProjects() const { return recents_; }
  // Opens the launcher, its "don't show" box the opposite of the setting.
  void ShowLauncher();
  // The launcher over a start whose project was refused, the reason in the
  // status line under it.
  void ShowLauncherSaying(std::string why);
  bool LauncherOpen() const { return launcher_.IsOpen(); }
  views::Launcher& LauncherCard() { return launcher_; }
  void processLauncher(rl::Rectangle area);
  // Writes the "don't show" box as the setting when it differs.
  void storeLauncherChoice();

  // ---- the Project pane (projectpane.cpp) ----
  views::ProjectModel projectModel() const;
  // The pivot and orientation steps, then only the first of save, save as,
  // new, browse, forget, resize and open.
  void applyProject(const views::ProjectAction& a);
  // One undo step; the status counts the painted pixels cropped.
  void resizeCanvas(int w, int h, doc::Anchor anchor);

  // ---- packing for sharing (pack.cpp) ----
  // The picker asking where to pack (job 7), beside the project's folder.
  void openPackPicker();
  // The project folder as it is on disk and the library items it uses,
  // into dest (new or empty, outside the project); the outcome in the status.
  void packProject(const std::string& dest);
  // One library item (and its metadata with sidecar) into dstDir, never
  // over a file already there; the files copied.
  int packAsset(const std::string& srcDir, const std::string& dstDir, const std::string& id, const std::string& ext,
                bool sidecar);
  // What the open document pins and uses in the libraries.
  userlib::ProjectRefs projectRefs() const;

  // ---- the project folder (project.cpp) ----
  // The -project flag: a folder holding a project is opened; any other
  // becomes the folder the first save creates. Marks the run scripted.
  base::Status UseProject(std::string_view path);
  // Opens a project folder or its project file; nothing changes on failure.
  base::Status OpenProject(std::string_view path);
  // The second half of an open: a project read already (before the window
  // opened, at start-up) becomes the open one, its folder claimed; renamed
  // (-name) when a name is given.
  void OpenLoadedProject(const std::string& folder, std::unique_ptr<doc::Document> d,
                         std::span<const std::string> notices, const project::DiskStamp& stamp,
                         std::string_view rename = {});
  // Writes the project into its folder (a floating paste lands first) and
  // marks the document saved; the written file's path.
  base::Result<std::string> SaveProjectTo();
  // The save key: SaveProjectTo with its outcome in the status line.
  void SaveProject();
  // A failed save said with format (a catalog key with one %s: why) in the
  // user's words; a folder that refused the write is then known to be
  // read-only, and Save as is offered.
  std::string saveFailure(std::string_view format, const base::Error& e);
  // The project's folder cannot be written to (as last seen: at opening or
  // at a save).
  bool ProjectReadOnly() const { return hasProject() && projectReadOnly_; }
  // Another window (another process) holds the project: this one may not
  // save into its folder.
  bool ProjectOpenElsewhere() const { return hasProject() && claim_.Is == project::Claim::State::Elsewhere; }
  // Sets an existing project's folder (made absolute) and notes it recent.
  void adoptProjectDir(std::string_view dir, std::string_view title);
  const std::string& LastWrite() const { return lastWrite_; }
  // The window's title names the project ("fox — Vorlie"), "Vorlie" without
  // one; set only when it changes.
  void syncWindowTitle();
  const std::string& WindowTitle() const { return windowTitle_; }

  // ---- the unsaved-changes guard (unsaved.cpp) ----
  // A document swap waiting for the unsaved-changes dialog's answer: 0 none,
  // 1 a new document, 2 open the folder dir, 3 browse for a project.
  struct swapJob {
    int kind = 0;
    std::string dir;
  };
  // What a swap and the dialog's save answer call; tests put fakes here.
  struct swapTargets {
    std::function<void()> newDocument;
    std::function<void(const std::string&)> openPickedProject;
    std::function<void()> browseForProject;
    std::function<void()> newProjectPrompt;
    std::function<base::Result<std::string>()> saveProject;
  };
  swapTargets defaultSwapTargets();
  swapTargets& SwapTargets() { return swapTargets_; }
  bool wouldLoseWork() const;
  void requestNewDocument();
  void requestOpenProject(std::string_view dir);
  void requestBrowseForProject();
  void askBeforeSwapping(swapJob job);
  void processUnsaved(rl::Rectangle area);
  // Carries out the dialog's answer (hasFolder: the dialog's folder flag).
  void answerUnsaved(views::UnsavedChoice choice, bool hasFolder);
  void runSwap(const swapJob& job);
  void forgetPendingSwap();
  // The -show-unsaved flag: the dialog with no swap pending.
  void ShowUnsavedDialog();
  bool UnsavedOpen() const { return unsaved_.IsOpen(); }
  const views::UnsavedDialog& Unsaved() const { return unsaved_; }
  const swapJob& PendingSwap() const { return pendingSwap_; }

 private:
  // The palette and media libraries of the configuration folder.
  void buildLibraries();
  // ---- the project folder (project.cpp) ----
  bool projectReadOnly_ = false;
  std::string lastWrite_;
  // One writer per project: this window's lock on its folder.
  project::Claim claim_;
  // The project file as this window last read or wrote it, and the changed
  // file a refused save asked about (saving again overwrites that one).
  project::DiskStamp diskStamp_, overwriteAsked_;
  // The claim and the stamp for the folder just adopted or saved into.
  void claimProject();
  std::string windowTitle_, titleOf_;  // the title set, and the name it was made from
  // ---- recents and the launcher (launcher.cpp) ----
  std::vector<views::RecentEntry> recents_;
  views::Launcher launcher_;

  // ---- the unsaved-changes guard (unsaved.cpp) ----
  views::UnsavedDialog unsaved_;
  swapJob pendingSwap_;
  swapTargets swapTargets_;
