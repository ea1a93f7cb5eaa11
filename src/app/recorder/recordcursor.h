#pragma once
// The pixels of a window recording: each captured screen is fitted into the
// recording's fixed frame buffer (cropped or padded with black when the
// window was resized), and the pointer, which a screen read-back does not
// contain, is drawn into it with a ring where a mouse button went down.
// Pure functions over a frame buffer; nothing here reads the shell.
#include <array>
#include <cstdint>
#include <span>

#include "rl/core/types.h"

namespace views {
struct WindowPlan;
}

namespace app {

// A recording's frame buffer: W × H RGBA pixels, rows top-down, W × 4 bytes
// a row. Px may be shorter than W × H × 4; pixels past its end are skipped.
struct RecordBuffer {
  std::span<uint8_t> Px;
  int W = 0, H = 0;
};

// The pointer's outline in pointer units, its tip at the origin, y down.
inline constexpr std::array<rl::Vector2, 7> kRecordArrow{
    {{0, 0}, {0, 17}, {4, 13}, {7, 20}, {10, 18}, {7, 11}, {12, 11}}};
// The pointer's outline and body and the click ring.
inline constexpr float kArrowOutlineScale = 1.8125f, kArrowBodyScale = 1.6f;
inline constexpr rl::Color kArrowOutline{24, 24, 28, 255}, kArrowBody{255, 255, 255, 255};
inline constexpr rl::Color kPressRing{108, 216, 255, 255};
inline constexpr float kPressRingOpacity = 0.55f;
inline constexpr int kPressRingInner = 19, kPressRingOuter = 22;

// Copies a captured w × h picture into the buffer: whole when the sizes
// and the pixel count match; otherwise the buffer is cleared to transparent
// black and the overlapping top-left part copied row by row (a larger
// window is cropped at the right and bottom, a smaller one leaves black).
void fitIntoBuffer(RecordBuffer buf, std::span<const uint8_t> pixels, int w, int h);

// One pixel blended with colour c at opacity (1 or more: replaced); the
// result is opaque. Pixels outside the buffer are left alone.
void blendInto(RecordBuffer buf, int x, int y, rl::Color c, float opacity);

// Whether (x, y) lies inside the polygon by the even-odd rule: an edge
// counts when exactly one of its ends lies below the point's row and it
// meets that row strictly right of the point.
bool insidePoly(std::span<const rl::Vector2> poly, float x, float y);

// The pointer polygon scaled and its tip put at (x, y): every pixel whose
// centre lies inside is painted c.
void drawArrow(RecordBuffer buf, float x, float y, float scale, rl::Color c);

// The click ring about (x, y): radius 19 to 22 whole pixels.
void markPress(RecordBuffer buf, float x, float y);

// The pointer at (x, y) in buffer pixels, with the ring first when pressed
// (a button went down in the captured input frame) and the plan marks
// clicks; nothing unless the plan draws the pointer.
void drawRecordedCursor(RecordBuffer buf, const views::WindowPlan& plan, rl::Vector2 pointer, bool pressed);

// The pointer's window position in framebuffer pixels: scaled by render
// size ÷ window size (1 on most screens), unchanged when a size is unknown.
rl::Vector2 recordedPointer(rl::Vector2 pointer, int renderW, int renderH, int windowW, int windowH);

}  // namespace app
