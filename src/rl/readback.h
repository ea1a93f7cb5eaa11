#pragma once
// Reading a texture back into an image the caller keeps, so that a
// picture taken every frame (a recording) reuses its buffer instead of
// allocating and faulting in a new one each time.
#include "rl/rl.h"

namespace rl {

// The texture's rows in storage order (as LoadImageFromTexture gives them)
// into img, whose capacity is reused; false when there is nothing to read.
bool LoadImageFromTextureInto(Texture2D texture, Image& img);

// The colour of a render texture read from its framebuffer into img (rows
// bottom up, as GL keeps them), whose capacity is reused; false without GL.
bool ReadRenderTextureInto(const RenderTexture2D& target, Image& img);

// Smooths from, drawn with premultiplied alpha at twice the size of to, into
// to on the graphics card: each pixel of to is the average of its 2 x 2
// block of from, in straight alpha. The processor's straightening of each
// texel and bilinear sampling at exactly half the size give the same bytes
// where the block is opaque, and at most 1 level apart where it is partly
// covered (the processor rounds each texel's straightened colour before
// averaging, by at most half a level each; this straightens the sum once).
// The rows are turned over, so a read of to gives the picture's top row
// first.
// False when it cannot: headless, sizes that are not exactly double, or a
// driver that refused (then never asked again: HalvingRefused).
bool HalveStraight(const RenderTexture2D& from, const RenderTexture2D& to);
// Whether HalveStraight may be asked: a window's GL and no refusal yet.
bool CanHalveStraight();
// The driver could not compile or run the smoothing.
bool HalvingRefused();
// Acts as a driver that refuses (or not), for tests.
void RefuseHalvingForTesting(bool refuse);

}  // namespace rl
