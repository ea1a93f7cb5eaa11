// app::App's members for the media library, its thumbnails, the Media pane
// and its role menu (media.cpp, mediapane.cpp, rolemenu.cpp). Included by
// app/app.h inside the class, after the shell's own members: not a header of
// its own.
 public:
  // Puts a media item into the texture brush; the failure of loading its
  // pixels or of writing its use time (both already in the status).
  base::Status pickMedia(std::string_view id);
  // ---- media for the texture brush (media.cpp) ----
  // The library's brush pictures, the project's and the recently used first.
  std::vector<media::Item> brushTextures() const;
  // Writes the item's use time; a failure becomes the status.
  base::Status noteMediaUsed(std::string_view id);
  // Removes the picture from the library, then from the brush when it held
  // it; the status says which, or why it stays.
  void removeTexture(std::string_view id);
  // The same without a status; a picture that stays keeps the brush.
  base::Status dropTexture(const std::string& id);
  // The id of the library picture in the brush; "" when none.
  std::string chosenTextureID() const;
  // A picture the image editor finished, added to the library as a brush
  // texture and put into the brush.
  void addTextureImage(views::ImageResult& r);
  // The thumbnail textures (null before New made them).
  const views::MediaThumbs* MediaThumbs() const { return thumbs_.get(); }
  void makeMediaThumbs();
  void syncMediaThumbs();
  // The cache's 4 ms slice of rendering.
  void stepMediaThumbs();
  // Thumbnails to render, or one rendered and not yet uploaded.
  bool thumbsOwed() const;
  uint64_t thumbsGen() const;
  void closeMediaThumbs();
  // ---- the Media pane (mediapane.cpp) ----
  // -show-media.
  void ShowMedia();
  // The library's pictures passing f with the project's references.
  std::vector<media::Item*> mediaItems(const userlib::Filter& f) const;
  views::MediaModel mediaModel(std::span<media::Item* const> items) const;
  // Carries out the first request of the pane's answer.
  void applyMedia(views::MediaState& st, const views::MediaAction& a);
  // A reference goes onto the canvas through the image editor; any other
  // picture into the texture brush.
  void actOnMedia(std::string_view id);
  void placeMediaOnCanvas(std::string_view id);
  // The image editor on the picture; what it keeps is filed as a new one.
  void openMediaEditor(std::string_view id);
  void pinToProject(std::span<const std::string> ids, bool pin);
  void forgetUses();
  void removeMedia(std::span<const std::string> ids);
  void renameMedia(std::string_view id, std::string_view name);
  // "tool.texture": without a usable texture in the brush, the library's
  // first brush texture is picked.
  void equipTexture();
  void drawMediaPane(std::string_view id, int paneID, views::MediaState& st, rl::Rectangle r);
  // ---- the role menu (rolemenu.cpp; its row in overlays.cpp) ----
  // About one picture when itemID is not empty, else about f's role.
  void openRoleMenu(std::string_view itemID, const userlib::Filter* f, rl::Rectangle at);
  // Its pick, once a frame in the menu pass.
  void processRoleMenu();
  bool RoleMenuOpen() const;
  const ui::Menu& RoleMenu() const { return roleMenu_; }
  void setMediaRole(std::string_view id, int role);

 private:
  // The role menu, the pane whose filter it writes into, and the picture
  // it is about ("" for the filter).
  ui::Menu roleMenu_;
  paneRef roleMenuFilter_;
  std::string mediaMenuFor_;
  // The Media pane's list and model, per pane.
  struct mediaView {
    uint64_t stamp = 0;
    bool valid = false;
    userlib::Filter filter;
    std::vector<media::Item*> items;
    views::MediaModel model;
  };
  uint64_t mediaStamp() const;
  mediaView& mediaViewFor(int paneID, const userlib::Filter& f);
  std::map<int, mediaView> mediaViews_;
  // ---- the thumbnails and the opener (media.cpp) ----
  void openMediaPane();
  std::unique_ptr<views::MediaThumbs> thumbs_;
  bool thumbsRendered_ = false;
