#pragma once
// The built-in vector icons: each one is drawn every frame from the window
// layer's 2D primitives on a 14 x 14 design grid (origin top left, y down),
// so it stays sharp at any size and takes any colour. Nothing is loaded or
// cached and nothing is allocated; calls go straight into the current
// drawing and clip state. Main thread only.
//
// Placement: for a size S and a rectangle (x, y, w, h) the unit is u = S / 14
// and the icon's origin trunc(x + (w - S) / 2), trunc(y + (h - S) / 2): the
// square is centred and its corner put on a whole pixel. A rectangle smaller
// than the icon still centres it (the icon overflows evenly).
#include <cstdint>
#include <initializer_list>

#include "rl/core/types.h"

namespace ui {

// An icon number, 1 to 116; any other number draws nothing.
using Icon = int;

inline constexpr Icon IconSelectRect = 1;
inline constexpr Icon IconLasso = 2;
inline constexpr Icon IconCopy = 3;
inline constexpr Icon IconCut = 4;
inline constexpr Icon IconPaste = 5;
inline constexpr Icon IconPasteLayer = 6;
inline constexpr Icon IconDrop = 7;
inline constexpr Icon IconClose = 8;
inline constexpr Icon IconOverwrite = 9;
inline constexpr Icon IconSolo = 10;
inline constexpr Icon IconOpacity = 11;
inline constexpr Icon IconChevronUp = 12;
inline constexpr Icon IconChevronDown = 13;
inline constexpr Icon IconChevronLeft = 14;
inline constexpr Icon IconChevronRight = 15;
inline constexpr Icon IconDoubleUp = 16;
inline constexpr Icon IconDoubleDown = 17;
inline constexpr Icon IconDoubleLeft = 18;
inline constexpr Icon IconDoubleRight = 19;
inline constexpr Icon IconHelp = 20;
inline constexpr Icon IconCollapsed = 21;
inline constexpr Icon IconExpanded = 22;
inline constexpr Icon IconSplitSideBySide = 23;
inline constexpr Icon IconSplitStacked = 24;
inline constexpr Icon IconSliders = 25;
inline constexpr Icon IconBrush = 26;
inline constexpr Icon IconBucket = 27;
inline constexpr Icon IconTextureBrush = 28;
inline constexpr Icon IconFlextrude = 29;
inline constexpr Icon IconShapes = 30;
inline constexpr Icon IconGenerator = 31;
inline constexpr Icon IconGrass = 32;
inline constexpr Icon IconToonGrass = 33;
inline constexpr Icon IconRock = 34;
inline constexpr Icon IconToonRock = 35;
inline constexpr Icon IconMushroom = 36;
inline constexpr Icon IconCelestial = 37;
inline constexpr Icon IconLine = 38;
inline constexpr Icon IconRectangle = 39;
inline constexpr Icon IconEllipse = 40;
inline constexpr Icon IconPolygon = 41;
inline constexpr Icon IconFillOutline = 42;
inline constexpr Icon IconFillSolid = 43;
inline constexpr Icon IconFillBoth = 44;
inline constexpr Icon IconEye = 45;
inline constexpr Icon IconPerson = 46;
inline constexpr Icon IconDrive = 47;
inline constexpr Icon IconClock = 48;
inline constexpr Icon IconFolder = 49;
inline constexpr Icon IconFile = 50;
inline constexpr Icon IconUp = 51;
inline constexpr Icon IconNewFolder = 52;
inline constexpr Icon IconWindow = 53;
inline constexpr Icon IconSearch = 54;
inline constexpr Icon IconTriangleUp = 55;
inline constexpr Icon IconTurnLeft = 56;
inline constexpr Icon IconTurnRight = 57;
inline constexpr Icon IconFlipAcross = 58;
inline constexpr Icon IconFlipOver = 59;
inline constexpr Icon IconCrop = 60;
inline constexpr Icon IconFillFrame = 61;
inline constexpr Icon IconPicture = 62;
inline constexpr Icon IconPictureAdd = 63;
inline constexpr Icon IconPlus = 64;
inline constexpr Icon IconMinus = 65;
inline constexpr Icon IconCheck = 66;
inline constexpr Icon IconCanvas = 67;
inline constexpr Icon IconCube = 68;
inline constexpr Icon IconOutliner = 69;
inline constexpr Icon IconSwatches = 70;
inline constexpr Icon IconContrast = 71;
inline constexpr Icon IconLayerDeck = 72;
inline constexpr Icon IconAxes = 73;
inline constexpr Icon IconFitView = 74;
inline constexpr Icon IconCrosshair = 75;
inline constexpr Icon IconRimPaint = 76;
inline constexpr Icon IconStackUp = 77;
inline constexpr Icon IconCamera = 78;
inline constexpr Icon IconFilm = 79;
inline constexpr Icon IconSwingYaw = 80;
inline constexpr Icon IconSwingPitch = 81;
inline constexpr Icon IconReach = 82;
inline constexpr Icon IconKeys = 83;
inline constexpr Icon IconGlyphStamp = 84;
inline constexpr Icon IconGlyphs = 85;
inline constexpr Icon IconFloat = 86;
inline constexpr Icon IconSelectAll = 87;
inline constexpr Icon IconSquash = 88;
inline constexpr Icon IconPack = 89;
inline constexpr Icon IconEraser = 90;
inline constexpr Icon IconSun = 91;
inline constexpr Icon IconExport = 92;
inline constexpr Icon IconHeart = 93;
inline constexpr Icon IconMenu = 94;
inline constexpr Icon IconVector = 95;
inline constexpr Icon IconBlendNormal = 96;
inline constexpr Icon IconBlendMultiply = 97;
inline constexpr Icon IconBlendScreen = 98;
inline constexpr Icon IconBlendDarken = 99;
inline constexpr Icon IconBlendLighten = 100;
inline constexpr Icon IconBlendOverlay = 101;
inline constexpr Icon IconBlendHardLight = 102;
inline constexpr Icon IconBlendSoftLight = 103;
inline constexpr Icon IconHeartSmall = 104;
inline constexpr Icon IconGear = 105;
inline constexpr Icon IconRecord = 106;
inline constexpr Icon IconPause = 107;
inline constexpr Icon IconStop = 108;
inline constexpr Icon IconPlay = 109;
inline constexpr Icon IconBones = 110;
inline constexpr Icon IconBlobs = 111;
inline constexpr Icon IconBind = 112;
inline constexpr Icon IconUnbind = 113;
inline constexpr Icon IconTrash = 114;
inline constexpr Icon IconTurnLimit = 115;
inline constexpr Icon IconRig3D = 116;

inline constexpr Icon kIconCount = 116;
inline constexpr float kIconSize = 14;

// The icon at its 14-pixel design size, centred in r.
void DrawIcon(Icon icon, rl::Rectangle r, rl::Color c);
// The icon at `size` pixels, centred in r. A size not above 0 (or not a
// number) draws nothing.
void DrawIconSized(Icon icon, rl::Rectangle r, float size, rl::Color c);
// The shared body of both.
void drawIcon(Icon icon, rl::Rectangle r, float size, rl::Color c);

// The drawing vocabulary of the icons: grid points mapped through an origin
// and a unit, in one colour. Every stroke width is at least one pixel.
// Public so that the shared shapes can be checked on their own.
struct iconPen {
  float x0 = 0, y0 = 0, u = 1;
  rl::Color c{};

  rl::Vector2 P(float gx, float gy) const { return {x0 + gx * u, y0 + gy * u}; }
  rl::Vector2 P(rl::Vector2 g) const { return P(g.x, g.y); }
  // max(w * u, 1): a width of w grid units in pixels.
  float W(float w) const;
  // The colour with its alpha replaced.
  rl::Color A(uint8_t alpha) const { return {c.r, c.g, c.b, alpha}; }

  // The unit line: one pixel wide at u = 1 exactly, else max(u, 1) wide.
  void unitLine(rl::Vector2 a, rl::Vector2 b, rl::Color col) const;  // pixels
  void line(rl::Vector2 a, rl::Vector2 b) const { unitLine(P(a), P(b), c); }
  // Unit lines joining the grid points in order.
  void chain(std::initializer_list<rl::Vector2> pts) const;
  void thick(float w, rl::Vector2 a, rl::Vector2 b) const;
  void thickIn(float widthPx, rl::Vector2 a, rl::Vector2 b, rl::Color col) const;  // grid points
  void outline(float gx, float gy, float gw, float gh) const;
  void fill(float gx, float gy, float gw, float gh) const { fillA(gx, gy, gw, gh, c); }
  void fillA(float gx, float gy, float gw, float gh, rl::Color col) const;
  void tri(rl::Vector2 a, rl::Vector2 b, rl::Vector2 cc) const { triA(a, b, cc, c); }
  void triA(rl::Vector2 a, rl::Vector2 b, rl::Vector2 cc, rl::Color col) const;
  void disc(float gx, float gy, float r) const { discA(gx, gy, r, c); }
  void discA(float gx, float gy, float r, rl::Color col) const;
  void circle(float gx, float gy, float r) const;
  // Outlines on an integer centre (the pixel position truncated).
  void circleI(float gx, float gy, float r) const;
  void ellipseI(float gx, float gy, float rx, float ry) const;
  void sector(float gx, float gy, float r, float a0, float a1, int n) const;
  void ring(float gx, float gy, float r1, float r2, float a0, float a1, int n) const;
  void ringLines(float gx, float gy, float r1, float r2, float a0, float a1, int n) const;

  // ---- the shapes several icons share ----
  void chevron(rl::Vector2 a, rl::Vector2 b, rl::Vector2 cc, float w) const;
  void triangleLines(rl::Vector2 a, rl::Vector2 b, rl::Vector2 cc, float w) const;
  // Dashes 2u long every 4u from a to b, the last one cut at b; nothing when
  // a and b coincide.
  void dashes(rl::Vector2 a, rl::Vector2 b) const;
  // Dash 3u, gap 3u, each edge from its top or left end.
  void dashedBox(float gx, float gy, float gw, float gh) const;
  // Every other sixteenth of an ellipse.
  void dashedLoop(float cx, float cy, float rx, float ry) const;
  void clipboard() const;
  void picture(float fx, float fy, float fw, float fh) const;
  void rotateRing() const;
  void question() const;
  void swing(bool transposed) const;
  void toneCurve(double (*f)(double)) const;
  void blendOverlap(bool solid) const;
  void blendPick(bool left) const;
};

// The point at `deg` degrees (clockwise from +x) on a circle, in double
// precision.
struct arcXY {
  double x, y;
};
arcXY arcPoint(double cx, double cy, double r, double deg);
// The S-shaped tone curve t - k sin(2 pi t).
double blendSCurve(double t, double k);

}  // namespace ui
