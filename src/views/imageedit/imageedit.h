#pragma once
// The image editor: the one modal through which a picture file enters the
// program. It opens on a file, lets the user crop it, turn it (quarter turns
// and a fine angle), mirror it, choose the result's size and its name, shows
// a live preview of the result, and on Accept renders the result once at
// full quality and hands it back. It never writes a file and never touches
// the document or a library: the shell decides where the picture goes.
//
// One editor lives for the whole run and is reused for every file. The
// geometry is the imgedit library's; this file holds the state and its
// operations, and the dialog around them (imageedit.cpp), the picture
// viewport with its crop frame (imageeditcanvas.cpp) and the side panel
// (imageeditpanel.cpp). Main thread only: textures are made and freed here.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "gizmo/gizmo.h"
#include "imgedit/imgedit.h"
#include "rl/core/types.h"
#include "rl/rl.h"
#include "views/common/panescroll.h"

namespace ui {
class Context;
}

namespace views {

// What the caller asks of the editor.
struct ImageRequest {
  std::string Path;     // the picture file to open
  std::string Title;    // the dialog's title line
  std::string Hint;     // the line under the title
  std::string Accept;   // the accept button's label; empty: "Insert"
  int MaxSide = 0;      // the result's longest side; outside 1..8192: 8192
  std::string CapNote;  // said in the summary when the result sits at MaxSide
  std::string Name;     // the starting name; empty: the file's own
  // How a failure to load or render is put to the user; null: the
  // library's own text.
  std::string (*Word)(const base::Error&) = nullptr;
};

// One frame's outcome.
struct ImageResult {
  bool Done = false;      // finished this frame; the shell closes the editor
  bool Accepted = false;  // Img holds the result
  std::optional<rl::Image> Img;
  std::string Name;  // trimmed, never empty when accepted
};

// How the straightened frame maps onto the screen this frame.
struct editView {
  rl::Vector2 origin{};
  float scale = 0;  // screen pixels per frame pixel

  rl::Vector2 point(double x, double y) const {
    return {origin.x + float(x) * scale, origin.y + float(y) * scale};
  }
  rl::Rectangle rect(const imgedit::Rect& r) const {
    const rl::Vector2 p = point(r.X, r.Y);
    return {p.x, p.y, float(r.W) * scale, float(r.H) * scale};
  }
  // Screen point to frame point; the zero point when the scale is 0.
  rl::Vector2 imageAt(rl::Vector2 p) const {
    if (scale == 0) return {};
    return {(p.x - origin.x) / scale, (p.y - origin.y) / scale};
  }
};

inline constexpr float kEditMargin = 24;
inline constexpr float kEditStripH = 20;
inline constexpr float kEditHit = 9;
inline constexpr float kEditZoomMax = 24;
inline constexpr float kEditPanelW = 340;
inline constexpr float kEditPreviewRow = 132;
inline constexpr int kEditPreviewMax = 264;
inline constexpr float kEditModalW = 1180, kEditModalH = 780;

// The frame fitted into area (less the margin and the strip), zoomed and
// panned.
editView editViewFor(rl::Rectangle area, double fw, double fh, float zoom, rl::Vector2 pan);
// The crop handle under p: corners first, then edges (a narrow crop's left
// edge and a short one's top edge win), then the inside (1); 0 elsewhere.
gizmo::Handle cropHandleAt(rl::Rectangle c, rl::Vector2 p, float hit);
struct cropGrip {
  gizmo::Handle h;
  rl::Rectangle r;
};
std::array<cropGrip, 8> cropGrips(rl::Rectangle c);
// The pointer shape for a handle (rl::MOUSE_CURSOR_...).
int cropCursor(gizmo::Handle h);
// Everything of a outside c, dimmed.
void dimOutside(rl::Rectangle a, rl::Rectangle c);

// The crop shapes offered, in order: Free, Square, 3:2, 4:3, 16:9, Source.
struct editAspect {
  std::string_view label;  // translated at draw time for 0, 1 and 5
  double ratio;            // 0 free, -1 the source's own
};
std::span<const editAspect> editAspects();
std::string_view aspectTip(int i);
// "3:2", "9:16", "17:10"; "%.2f:1" when no small fraction is close; "any"
// when r is not above 0.
std::string ratioLabel(double r);
std::string_view followNote(bool following, int limit);
std::string_view samplingNote(bool smooth);

// The picture as a texture, made straight from its tight rows.
rl::Texture2D uploadNRGBA(const rl::Image& img);
// The picture's pixels into buf (resized when its length differs).
void fillColorBuf(std::vector<rl::Color>& buf, const rl::Image& img);
// Bilinear above 132 pixels a side, nearest otherwise.
int previewSampling(int w, int h);

class ImageEditor {
 public:
  // ---- used by the shell ----
  // Opens on the request's file, also when it cannot be read (the failed
  // view says why).
  void Open(const ImageRequest& r);
  bool IsOpen() const { return open; }
  void Close();
  // Frees both textures and the preview's buffer.
  void release();
  // One frame of the dialog over screen; all clear when closed.
  ImageResult Draw(ui::Context& ctx, rl::Rectangle screen);

  // ---- state and its operations ----
  void begin(const ImageRequest& r, std::optional<imgedit::Source> s);
  // A failure as the request's Word puts it.
  std::string worded(const base::Error& e) const;
  void setCrop(const imgedit::Rect& r);
  void syncOutput();
  void rotateQuarter(int dir);
  void setFine(double v);
  void resetTransform();
  void touch() { rev++; }
  int maxSide() const;
  imgedit::Rect bounds() const;
  double angle() const { return quarter * 90.0 + fine; }
  double resolveAspect(double r) const;
  void pickAspect(int i);
  int aspectKeyFor(double r) const;
  void fillCrop();
  void trimCrop();
  void setOutSize(int w, int h, bool widthSet);
  // The texts of the panel and the action row.
  std::string scaleNote() const;
  std::string aspectNote() const;
  std::string angleNote() const;
  std::string outputName() const;
  std::string summary() const;
  // Renders the result; false (and the note) on failure.
  void finish(ImageResult& res);
  void syncPreview();
  // The frame's size turned by the angle.
  std::pair<double, double> frameSize() const;

  // ---- the viewport ----
  void drawViewport(ui::Context& ctx, rl::Rectangle r);
  void viewportInput(ui::Context& ctx, rl::Rectangle r, const editView& v);
  void dragCrop(ui::Context& ctx, const editView& v);
  // Zooms by a wheel amount about the screen point p.
  void zoomAt(rl::Vector2 p, float amount, bool precise, rl::Rectangle r);
  void drawImage(const editView& v) const;
  void drawCropFrame(rl::Rectangle c) const;
  void drawStrip(rl::Rectangle s, const editView& v) const;

  // ---- the side panel ----
  void drawPanel(ui::Context& ctx, rl::Rectangle r);
  void drawResultSection(ui::Context& ctx, ui::Stack& st);
  void drawCropSection(ui::Context& ctx, ui::Stack& st);
  void drawTransformSection(ui::Context& ctx, ui::Stack& st);
  void drawResultPreview(rl::Rectangle r);

  // ---- the dialog's rows ----
  void drawFailed(ui::Context& ctx, rl::Rectangle body, ImageResult& res);
  void drawNameRow(ui::Context& ctx, rl::Rectangle row);
  void drawActions(ui::Context& ctx, rl::Rectangle row, ImageResult& res);
  void handleKeys(ui::Context& ctx, ImageResult& res);

  bool open = false;
  ImageRequest req;
  std::optional<imgedit::Source> src;
  std::string err;
  std::string note;
  imgedit::Transform tr;
  int quarter = 0;
  double fine = 0;
  double aspect = 0;
  int aspectIdx = 0;
  bool followCrop = true;
  bool sizeLock = true;
  std::string name;
  PaneScroll panel;
  float zoom = 1;
  rl::Vector2 pan{};
  gizmo::Handle drag;
  imgedit::Rect dragStart;
  rl::Vector2 dragFrom{};
  rl::Texture2D tex{};
  rl::Texture2D preview{};
  int prevW = 0, prevH = 0;
  std::vector<rl::Color> prevBuf;
  uint64_t prevRev = 0;
  uint64_t rev = 0;

 private:
  // Where a row's buttons go, kept while the row and the widths stay (the
  // toolkit's placement solves a layout, which allocates).
  struct buttonRow {
    rl::Rectangle row{};
    std::array<float, 2> widths{};
    size_t n = 0;
    rl::Rectangle label{};
    std::array<rl::Rectangle, 2> buttons{};
  };
  const buttonRow& placeButtons(buttonRow& c, rl::Rectangle row, std::span<const float> widths);

  bool keysBlocked_ = false;  // a text edit was live when the frame began
  buttonRow failRow_, actionRow_;
};

}  // namespace views
