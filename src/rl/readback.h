#pragma once
// Reading a texture back into an image the caller keeps, so that a
// picture taken every frame (a recording) reuses its buffer instead of
// allocating and faulting in a new one each time.
#include "rl/rl.h"

namespace rl {

// The texture's rows in storage order (as LoadImageFromTexture gives them)
// into img, whose capacity is reused; false when there is nothing to read.
bool LoadImageFromTextureInto(Texture2D texture, Image& img);

}  // namespace rl
