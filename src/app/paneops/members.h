// app::App's members for pane operations, the kind menu
// and pane records (paneops.cpp).
// Included by app/app.h inside the class, after the shell's own members:
// not a header of its own.
 public:
  // ---- pane operations, the kind menu and pane records (paneops.cpp) ----
  // Acts on the first of a pane header's requests (drag, close, fold, strip
  // fold, splits, help, kind menu).
  void actOnPaneEvents(ui::Node& n, const ui::PaneEvents& ev, rl::Rectangle area);
  // Requests carried out by applyPending; a second one of a kind in the same
  // frame replaces the first.
  void requestClose(int paneID) { pendingClose_ = paneID; }
  void requestSplit(splitReq r) { pendingSplit_ = r; }
  void requestSpaceClose(int i) { pendingSpaceClose_ = i; }
  // A finished pane drag, kept by pane ids until the end of the frame.
  void requestMove(const ui::Drop& d);
  // Close, split, move, workspace close; the workspaces stored once when any
  // of them changed something.
  void applyPending();
  // Same kind: nothing, the record kept; else the record is released and the
  // view starts fresh.
  void setKind(ui::Node& n, Kind k);
  // The first leaf of kind k on any workspace.
  paneAt findPane(Kind k) const;
  void openKindMenu(ui::Node& n);
  void openKindMenuForEmpty(rl::Vector2 at, rl::Rectangle bounds);
  bool KindMenuOpen() const { return kindMenu_.popup.IsOpen(); }
  const ui::GroupMenu& KindMenu() const { return kindMenu_; }
  // The kind menu's answer: the target pane changes kind, or the empty
  // workspace gets its first pane.
  void kindPicked(Kind k);
  // The kind menu's frame: a pick goes to kindPicked (overlays.cpp).
  void processKindMenu();

  // Opens a view of kind k in the active workspace: focuses an open one
  // (status text), roots an empty workspace, else queues a new pane, which
  // lands at the end of the frame below the focused pane (or, with no pane
  // focused, below the largest, which takes the focus as a first click
  // would). Every call queued lands, the panes of one frame one below the
  // other in the order asked; a kind asked twice lands once.
  void showPane(Kind k, std::string_view status);
  // The start-up's openers run between BeginStartPanes and LandStartPanes:
  // a pane already open is focused and the status line keeps what the run
  // opened with; each new one splits the largest pane of the moment across
  // its longer side, and all of them land at once, before the first frame.
  void BeginStartPanes() { startPanes_ = true; }
  void LandStartPanes();
  // Releases the records of every leaf of t.
  void releaseTree(const ui::Tree& t);

 private:
  // ---- pane operations (paneops.cpp) ----
  // Records follow what a pane shows when a split or a drop moves it to a
  // leaf of another id, and go with panes that are gone.
  void tagPaneRecords();
  void followPaneRecords();
  struct moveReq {
    int src = 0, dst = 0;  // pane ids; dst 0 for none
    ui::DropZone zone = ui::ZoneNone;
    int to = 0;
  };
  int pendingClose_ = 0;  // pane id
  std::optional<splitReq> pendingSplit_;
  // The panes showPane queued, in order: the kind, and the id of a node of
  // the workspace it opens in (ids stay with their nodes through splits).
  struct showReq {
    Kind kind = kKindChoose;
    int near = 0;
    bool atStart = false;  // asked by the start-up's openers
  };
  bool startPanes_ = false;
  std::vector<showReq> pendingShows_;
  // Lands the queued panes; whether the trees changed.
  bool landShownPanes();
  std::optional<moveReq> pendingMove_;
  int pendingSpaceClose_ = -1;
  ui::GroupMenu kindMenu_;
  int kindTarget_ = 0;  // pane id
  bool kindForEmpty_ = false;
