#pragma once
// The layer deck: the layer stack of the document fanned out in 3D, one
// textured card per layer standing at a depth along z, seen through the
// deck's own orbit camera. A still click on a card makes its layer active,
// Paint mode paints on the active card even where other cards stand in
// front of it, Move mode slides a card along z to change its layer's depth
// offset. A toolbar runs across the top, a label names each card and a chip
// at each card's corner flips its layer's visibility. Main thread only.
#include <array>
#include <memory>
#include <span>
#include <tuple>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "doc/document.h"
#include "keys/keys.h"
#include "mesh/geom.h"
#include "rl/rl.h"
#include "ui/bar.h"
#include "views/common/mark.h"
#include "views/common/pane.h"
#include "views/common/tools_gesture.h"
#include "views/view3d/orbit.h"
#include "views/view3d/scene.h"

namespace glyph {
class Font;
}
namespace ui {
class Context;
}

namespace views {

// Look, Paint or Move.
using DeckMode = int;
inline constexpr DeckMode DeckLook = 0, DeckPaint = 1, DeckMove = 2;
// "Look", "Paint", "Move", translated.
std::array<std::string_view, 3> deckModeNames();

// One shown layer, rebuilt every frame.
struct Card {
  int Layer = 0;    // index into the document's layers
  int LayerID = 0;  // the key of its texture
  float Z = 0;      // world z of the card's plane
  // Bottom-left, bottom-right, top-right, top-left.
  std::array<rl::Vector3, 4> P{};
  std::array<rl::Vector2, 4> UV{};
  uint8_t Alpha = 0;
  bool Active = false;
  bool Hidden = false;
  bool Tied = false;  // another layer has exactly this front
  float Fade = 1;     // the camera-distance fade, also applied to the outline
  // Not drawn, outlined, labelled, chipped or picked.
  bool Gone() const { return !Active && Alpha == 0; }
};

// What a ray meets: the card, its layer and cell, the distance along the ray
// and whether that cell is painted.
struct DeckHit {
  int Card = -1;
  int Layer = -1;
  doc::Point Cell;
  float Dist = 0;
  bool Opaque = false;
  bool OK = false;
};

// What one frame asks of the shell.
struct DeckAction {
  bool PickPreset = false;
  bool PackLayers = false;
  std::string Status;
  // The orbit overlay's whole answer (its ground chip, its picture button)
  // and the view it was drawn in.
  OrbitAction Orbit;
  rl::Rectangle View{};
};

struct deckChip {
  int Card = 0;
  rl::Rectangle Rect{};
};

// ---- the pure maths of the deck ----

// World z of a front f (half cells).
float deckCardZ(const mesh::Place& pl, int front);
// One z per layer index (indices outside the order keep 0), order being the
// back-to-front depth order.
void deckZ(const doc::Document& d, const mesh::Place& pl, std::span<const int> order, int spreadPx, bool trueZ,
           std::vector<float>* z);
// 1 when w ≤ 0; 0 within 0.7 card widths of the card's plane, 1 from 2.4 on.
float deckFocusFade(const rl::Camera3D& cam, float z, float w);
// t²(3 − 2t) of t clamped to 0..1.
float smooth01(float t);
// How far a card at z thins toward alpha 32: only cards on the camera's side
// of the active card's z az.
float deckOccludeMix(const rl::Camera3D& cam, float z, float az, float span);
// The largest |z − az| over the order.
float deckSpan(std::span<const float> z, std::span<const int> order, float az);
// Another layer has the same front as layer i.
bool deckTied(const doc::Document& d, int i);
// The number of layers that share their front with another.
int DeckTies(const doc::Document& d);
// Card indices, farthest from camZ first; a stable order.
void deckDrawOrder(std::span<const Card> cards, float camZ, std::vector<int>* out);
// Of the hits, the nearest opaque one, else the nearest; equal distances
// keep the earlier.
DeckHit deckResolve(std::span<const DeckHit> hits);
// The cell clamped into the canvas.
doc::Point clampCell(doc::Point c, int w, int h);
// The world ray under the pointer for a view in whole pixels.
rl::Ray deckRay(rl::Vector2 mouse, const texels& view, const rl::Camera3D& cam);
// The cell where the ray meets the plane z = c, or false: the ray (nearly)
// parallel to it, pointing away from it, or meeting it outside the canvas.
bool deckPlaneCell(const rl::Ray& ray, float c, const mesh::Place& pl, int w, int h, doc::Point* out);
// The drag along z (world units) of a pointer motion, given the on-screen
// axis of one unit along z; false when the axis is shorter than 8 pixels
// (or not a number).
bool deckDragZ(rl::Vector2 axis, rl::Vector2 motion, float* dz);
// The on-screen vector of one world unit along +z at the camera's target,
// measured with a step that stays in front of the eye.
rl::Vector2 deckStackAxis(const texels& view, const rl::Camera3D& cam, float dist);
// The ZOffset that puts a card dragged to world depth front where it is, for
// a layer depth cells thick; within the project reader's range.
int deckOffsetFor(const mesh::Place& pl, float front, int depth);
// The three mode hints (Look, Paint, Move) and the Shapes hint for the tool.
std::array<keys::Segs, 3> deckModeHints();
keys::Segs deckPrimHint(const doc::Tool& tool);
// The word a chip's texts insert, never translated.
std::string_view visWord(bool visible);

// The deck pane's record.
struct Deck : PaneState, PaneResources, CameraPane, PaneEdits, Scene {
  views::Orbit orbit;
  DeckMode Mode = DeckLook;
  int SpreadPx = 12;
  bool TrueZ = false;
  bool ShowLabels = true;

  // One texture per layer ID and the content revision it holds.
  struct texSlot {
    int id = 0;
    rl::Texture2D tex{};
    uint64_t up = 0;
  };
  std::vector<texSlot> tex;
  uint64_t lastDoc = 0;  // the serial of the document the textures belong to
  int tw = 0, th = 0;
  std::vector<Card> cards;
  bool framed = false;
  mesh::Place pl;

  bool pressed = false;
  rl::Vector2 pressAt{};
  float pressMax = 0;
  DeckHit hover;
  bool painting = false;
  doc::Point lastCell;
  doc::Color strokeColor;
  bool strokeChanged = false;
  PrimGesture prim;
  doc::Color primPrimary, primSecondary;
  struct cellAt {
    doc::Point Cell;
    bool OK = false;
  } brushCell;
  std::vector<cellEdge> outline;

  bool dragging = false;
  int dragLayer = 0;
  int dragLayerID = 0;  // the moved layer's ID, to notice it going
  float dragZ0 = 0;
  int dragOff0 = 0;
  bool dragHold = false;
  std::string status;
  bool axisOK = false;

  // The serial of the document the open stroke, Shapes gesture or move
  // belongs to.
  uint64_t gestureDoc = 0;
  // Texture bytes sent in the last frame.
  int64_t bytesSent = 0;

  Deck() = default;
  Deck(const Deck&) = delete;
  Deck& operator=(const Deck&) = delete;

  Orbit* Cam() override { return &orbit; }
  // The layer textures, then the orbit's picture.
  void Unload() override;
  DeckAction Draw(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d,
                  const mesh::Place& place, const glyph::Font* font);
  // ---- the scene the orbit draws ----
  void DrawScene(const rl::Camera3D& camera, gpu::ModelStyle style, double t) override;
  std::tuple<rl::Vector3, rl::Vector3, bool> SceneBounds() const override;
  // ---- moving cards ----
  // Stages a held move of the layer lifted by lift (for demonstration
  // pictures); it opens no undo step.
  void SeedDrag(doc::Document& d, int layer, int lift);
  bool CanMoveCards(const texels& view) const;
  // ---- gestures end with the pane ----
  bool TakeDrawn() override;
  void EndEdits(ui::Context& ctx, doc::Document& d) override;
  // A stroke, Shapes gesture or real move is open.
  bool GestureOpen() const { return painting || prim.Active || (dragging && !dragHold); }

  // ---- the steps of a frame (tests call them directly) ----
  void sync(const doc::Document& d);
  void dropTextures();
  void layout(const doc::Document& d, const rl::Camera3D& cam);
  void frameSelf();
  // What the scene and its marks show, as the orbit's picture key: raised by
  // every change of the cards, their textures, the hover, the brush and the
  // move's feedback; never 0.
  uint64_t sceneKey(const doc::Document& d, const glyph::Font* font) const;
  void drawCard(const Card& c);
  void outlineCard(const Card& c);
  DeckHit pick(rl::Vector2 mouse, const texels& view, const rl::Camera3D& cam, const doc::Document& d) const;
  int activeCard() const;
  bool cellUnder(rl::Vector2 mouse, const texels& view, const rl::Camera3D& cam, const doc::Document& d,
                 doc::Point* out) const;
  std::string handleInput(ui::Context& ctx, std::string_view id, const texels& view, doc::Document& d,
                          const glyph::Font* font);
  void beginStroke(ui::Context& ctx, std::string_view id, doc::Document& d, doc::Point c);
  void strokeTo(ui::Context& ctx, std::string_view id, doc::Document& d);
  void fillAt(doc::Document& d, doc::Point c);
  void stampGlyphAt(doc::Document& d, const glyph::Font* font, doc::Point c);
  void endStroke(ui::Context& ctx, std::string_view id, doc::Document& d);
  void primStep(ui::Context& ctx, std::string_view id, doc::Document& d);
  // Ends the open gesture as its release would (a stroke or move commits, a
  // Shapes gesture is dropped); on another document nothing is written.
  void abandon(ui::Context& ctx, std::string_view id, doc::Document& d);
  rl::Vector2 stackAxis(const texels& view, const rl::Camera3D& cam) const;
  void beginMove(ui::Context& ctx, std::string_view id, doc::Document& d);
  std::string moveTo(ui::Context& ctx, const texels& view, doc::Document& d);
  void drawFeedback(const doc::Document& d, const glyph::Font* font);
  void drawBrush(const doc::Document& d, const glyph::Font* font);
  void drawGlyphBrush(const doc::Document& d, const glyph::Font* font, const Card& c);
  void drawPrimBrush(const doc::Document& d, const Card& c);
  void drawDrag(const doc::Document& d);
  // ---- chrome ----
  const ui::BarPlan& barPlan(ui::Context& ctx, std::string_view id, float w, doc::Document& d, DeckAction* act);
  // The hint for the tool in hand, and its colour.
  const keys::Segs& hintFor(const doc::Tool& tool, rl::Color* col);
  void drawChrome(std::string_view id, const texels& view, const doc::Document& d);
  void chipRects(const texels& view, const rl::Camera3D& cam);
  void drawChips(ui::Context& ctx, std::string_view id, const doc::Document& d);
  // A chip's click: the visibility flipped and the message; empty when none.
  std::string chipInput(ui::Context& ctx, std::string_view id, doc::Document& d, bool* holding);

  // this frame's chips, and the label boxes placed so far
  std::vector<deckChip> chips;
  std::vector<rl::Rectangle> labelBoxes;
  std::vector<float> zBuf;
  std::vector<int> orderBuf, drawBuf;
  std::vector<doc::Point> mirrorBuf;
  std::string idBuf, textBuf;
  bool drawn_ = false;
  std::string paneID_;  // the pane id of the last frame, which gestures grab under
  const doc::Document* drawDoc_ = nullptr;  // the document of the frame being drawn
  const glyph::Font* drawFont_ = nullptr;

  // The toolbar, kept while its shape stays.
  ui::BarPlan bar_;
  struct barKey {
    float w = 0, gap = 0, rowH = 0;
    const char* lang = nullptr;
    int layers = -1;
    bool trueZ = false, solo = false, ties = false;
    bool operator==(const barKey&) const = default;
  } barKey_;
  ui::Context* barCtx_ = nullptr;
  doc::Document* barDoc_ = nullptr;
  DeckAction* barAct_ = nullptr;
  std::string barID_;
  // The hints, kept for what they were made from.
  struct hintCache {
    uint64_t key = 0;
    keys::Segs segs;
    std::string text;  // the plain text, for tooltips
  };
  std::array<hintCache, 3> modeHints_;
  hintCache primHint_, oneHint_;
  const keys::Segs& modeHint(DeckMode m);
};

// A new deck: the orbit made by NewOrbit(preset) without its ground grid and
// orb; Look mode, spread 12, True Z off, labels on.
std::unique_ptr<Deck> NewDeck(Preset preset);

}  // namespace views
