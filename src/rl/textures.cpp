// Textures, render textures and drawing textured quads.
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "rl/rl3d.h"
#include "rl/core/image.h"
#include "rl/internal.h"
#include "rl/readback.h"
#include "rl/core/rmath.h"

namespace rl {
namespace detail {
namespace {

// Whether a texture (and, for a render target, a depth buffer) of this size
// can exist.
GLint largestSide(bool target) {
  // Starts from GL's limit on a texture's side. For a render target the depth buffer is a
  // renderbuffer, so the smaller renderbuffer limit also applies: limits of 16384 and 8192 give
  // 8192.
  GLint max = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max);
  if (target) {
    GLint rb = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &rb);
    max = std::min(max, rb);
  }
  // A test's lowered limit holds for render targets too.
  return std::min<GLint>(max, GetMaxTextureSize());
}

// Rejects non-positive sides and any size ImageSizeOk refuses before GL is consulted. `target`
// selects the stricter render-target limit from largestSide.
bool SizeFits(int w, int h, bool target = false) {
  if (w <= 0 || h <= 0 || !ImageSizeOk(w, h)) return false;
  // With no GL context there is no limit to query, so only the image checks above decide.
  if (!HasGL()) return true;
  const GLint max = largestSide(target);
  return w <= max && h <= max;
}

// Applies to whatever texture is bound to GL_TEXTURE_2D, so callers bind first. Each new texture
// starts repeating on both axes with nearest filtering; SetTextureFilter can change the filter
// later.
void DefaultParameters() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// Drains GL errors; true when there was one.
bool GlFailed() {
  // Loops until glGetError reports no error, so nothing is left behind to be blamed on the next
  // checked call. Callers drain once before their GL work so that a later check sees only errors
  // raised by that work.
  bool failed = false;
  while (glGetError() != GL_NO_ERROR) failed = true;
  return failed;
}

// Copies rows of a rectangle into a headless texture's pixels.
void HeadlessUpdate(Texture2D t, int x, int y, int w, int h, const uint8_t* px) {
  // An id with no headless image, such as a depth id from MakeRenderTexture, leaves nothing to
  // update.
  auto it = S().headlessTextures.find(t.id);
  if (it == S().headlessTextures.end()) return;
  Image& img = it->second;
  // Rows and columns that fall outside the image are skipped one by one, so a rectangle partly
  // outside writes only the overlap. Source pixels are read at row * w + col. For example, x = 2
  // and col = 1 write texel 3 from the second pixel of that row.
  for (int row = 0; row < h; ++row) {
    const int ty = y + row;
    if (ty < 0 || ty >= img.height) continue;
    for (int col = 0; col < w; ++col) {
      const int tx = x + col;
      if (tx < 0 || tx >= img.width) continue;
      // Four bytes per pixel on both sides. In an image 8 wide, texel (3, 1) starts at byte (1 * 8
      // + 3) * 4 = 44.
      std::memcpy(&img.data[(size_t(ty) * img.width + tx) * 4], px + (size_t(row) * w + col) * 4, 4);
    }
  }
}

}  // namespace

// Drops every headless texture image, including the colour images of headless render textures.
// Called from ShutdownGL as its last step.
void TexturesShutdown() { S().headlessTextures.clear(); }

}  // namespace detail

using namespace detail;

// Every failure returns a Texture2D with no id set. Headless ids come from the nextId counter,
// which render textures also draw from, so a texture id and a framebuffer id never collide there.
Texture2D LoadTextureFromImage(const Image& image) {
  Texture2D t;
  if (!image.Valid() || !SizeFits(image.width, image.height)) {
    TraceLog(LOG_WARNING, "TEXTURE: cannot load a texture from an image of %d x %d", image.width, image.height);
    return t;
  }
  if (Headless()) {
    t.id = S().nextId++;
    S().headlessTextures[t.id] = image;
    TextureWritten(t.id);
  } else if (HasGL()) {
    // Clears errors left by earlier calls, so the check after the upload sees only this upload's
    // errors.
    GlFailed();
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    // Rows are read tightly packed, matching image.data's layout of width * 4 bytes per row.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.data.data());
    DefaultParameters();
    // If the upload fails, the half-made texture is deleted and an empty Texture2D is returned, so
    // callers never hold an id without storage.
    if (GlFailed()) {
      glDeleteTextures(1, &t.id);
      TraceLog(LOG_WARNING, "TEXTURE: the GPU refused a texture of %d x %d", image.width, image.height);
      return Texture2D{};
    }
    TextureWritten(t.id);
  } else {
    return t;
  }
  // Only successful paths reach here. The texture is always RGBA8 with one mip level, whatever the
  // source.
  t.width = image.width;
  t.height = image.height;
  t.mipmaps = 1;
  t.format = PIXELFORMAT_UNCOMPRESSED_R8G8B8A8;
  return t;
}

// TextureGone runs before the mode checks, so the texture's bookkeeping ends in every mode, even
// without GL.
void UnloadTexture(Texture2D texture) {
  if (texture.id == 0) return;
  TextureGone(texture.id);
  if (Headless()) {
    S().headlessTextures.erase(texture.id);
    return;
  }
  if (!HasGL()) return;
  Flush();  // queued draws may still use it
  glDeleteTextures(1, &texture.id);
}

// The rectangle's floats are truncated to ints and must lie wholly inside the texture. On a 64 x
// 64 texture, {60, 0, 8, 8} is refused because 60 + 8 > 64.
void UpdateTextureRec(Texture2D texture, Rectangle rec, std::span<const uint8_t> pixels) {
  const int x = int(rec.x), y = int(rec.y), w = int(rec.width), h = int(rec.height);
  if (texture.id == 0 || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > texture.width || y + h > texture.height) {
    TraceLog(LOG_WARNING, "TEXTURE: update rectangle outside the texture");
    return;
  }
  // At least w * h * 4 bytes are needed; any extra bytes are ignored.
  if (pixels.size() < size_t(w) * size_t(h) * 4) {
    TraceLog(LOG_WARNING, "TEXTURE: update with too few pixels");
    return;
  }
  // Marked as written only once the arguments have passed every check.
  TextureWritten(texture.id);
  if (Headless()) {
    HeadlessUpdate(texture, x, y, w, h, pixels.data());
    return;
  }
  if (!HasGL()) return;
  // Draws already queued are submitted before the upload changes the texels they sample.
  Flush();
  glBindTexture(GL_TEXTURE_2D, texture.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
}

// Views the Colors as raw bytes, four per Color, so the byte-count check above applies unchanged.
void UpdateTextureRec(Texture2D texture, Rectangle rec, std::span<const Color> pixels) {
  UpdateTextureRec(texture, rec,
                   std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(pixels.data()), pixels.size() * 4));
}

// Covers the whole texture, so pixels must hold width * height * 4 bytes.
void UpdateTexture(Texture2D texture, std::span<const uint8_t> pixels) {
  UpdateTextureRec(texture, Rectangle{0, 0, float(texture.width), float(texture.height)}, pixels);
}

void UpdateTexture(Texture2D texture, std::span<const Color> pixels) {
  UpdateTextureRec(texture, Rectangle{0, 0, float(texture.width), float(texture.height)}, pixels);
}

// The queued draws are flushed first so they keep the old filter. The filter is recorded even
// without GL.
void SetTextureFilter(Texture2D texture, int filter) {
  if (texture.id == 0) return;
  Flush();
  TextureFiltered(texture.id, filter, -1);
  if (!HasGL()) return;
  glBindTexture(GL_TEXTURE_2D, texture.id);
  // Every filter other than TEXTURE_FILTER_POINT maps to GL_LINEAR; a trilinear request, for
  // example, is drawn as plain linear.
  const GLint f = filter == TEXTURE_FILTER_POINT ? GL_NEAREST : GL_LINEAR;  // no mipmaps are made
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
}

// Any failure yields an empty Image rather than a partly filled one.
Image LoadImageFromTexture(Texture2D texture) {
  Image img;
  if (!LoadImageFromTextureInto(texture, img)) return Image{};
  return img;
}

// Reuses img's buffer, so repeated reads into the same Image avoid reallocating. In headless mode
// an id with no stored image reads back as a blank image of the texture's size, and the call still
// succeeds.
bool LoadImageFromTextureInto(Texture2D texture, Image& img) {
  if (texture.id == 0 || texture.width <= 0 || texture.height <= 0) return false;
  if (Headless()) {
    auto it = S().headlessTextures.find(texture.id);
    if (it != S().headlessTextures.end()) {
      img = it->second;
    } else {
      img = GenImageColor(texture.width, texture.height, BLANK);
    }
    return true;
  }
  if (!HasGL()) return false;
  // Queued draws into this texture, for example from a texture pass, are submitted before it is
  // read.
  Flush();
  img.width = texture.width;
  img.height = texture.height;
  img.data.resize(size_t(img.width) * size_t(img.height) * 4);  // keeps the capacity it had
  glBindTexture(GL_TEXTURE_2D, texture.id);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.data.data());
  return true;
}

// In headless mode the call is recorded exactly as given, before any validation, so even a texture
// with id 0 leaves a record.
void DrawTexturePro(Texture2D texture, Rectangle source, Rectangle dest, Vector2 origin, float rotation,
                    Color tint) {
  if (Headless()) {
    Call c;
    c.kind = CallKind::Texture;
    c.texture = texture.id;
    c.source = source;
    c.rec = dest;
    c.origin = origin;
    c.rotation = rotation;
    c.color = tint;
    Record(std::move(c));
    return;
  }
  if (texture.id == 0 || texture.width <= 0 || texture.height <= 0) return;
  const float tw = float(texture.width), th = float(texture.height);
  bool flipX = false;
  // A negative source width flips the quad horizontally by swapping the left and right u values
  // below.
  if (source.width < 0) {
    flipX = true;
    source.width = -source.width;
  }
  // For a negative height, y moves to y + |h| and the height stays negative, so v1 < v0 and the
  // rows are read upwards. For example, {0, 0, 32, -32} on a 64-tall texture gives v0 = 0.5 and v1
  // = 0. Negative destination sizes are only made positive, so they never flip.
  if (source.height < 0) source.y -= source.height;  // rows y .. y + |h|, read upwards
  dest.width = std::fabs(dest.width);
  dest.height = std::fabs(dest.height);

  Vector2 tl, tr, bl, br;
  // Without rotation, the origin only shifts the quad. With rotation, the corners turn about
  // (dest.x, dest.y), where the origin point lands. At 90 degrees with origin {0, 0}, tr lands at
  // (x, y + width).
  if (rotation == 0) {
    const float x = dest.x - origin.x, y = dest.y - origin.y;
    tl = {x, y};
    tr = {x + dest.width, y};
    bl = {x, y + dest.height};
    br = {x + dest.width, y + dest.height};
  } else {
    const float s = std::sin(rotation * DEG2RAD), c = std::cos(rotation * DEG2RAD);
    const float x = dest.x, y = dest.y, dx = -origin.x, dy = -origin.y;
    tl = {x + dx * c - dy * s, y + dx * s + dy * c};
    tr = {x + (dx + dest.width) * c - dy * s, y + (dx + dest.width) * s + dy * c};
    bl = {x + dx * c - (dy + dest.height) * s, y + dx * s + (dy + dest.height) * c};
    br = {x + (dx + dest.width) * c - (dy + dest.height) * s, y + (dx + dest.width) * s + (dy + dest.height) * c};
  }
  // UVs are normalised by the texture size: source x 16 and width 16 on a 64-wide texture give u0
  // = 0.25 and u1 = 0.5.
  const float u0 = source.x / tw, u1 = (source.x + source.width) / tw;
  const float v0 = source.y / th, v1 = (source.y + source.height) / th;
  const float ul = flipX ? u1 : u0, ur = flipX ? u0 : u1;
  // The corners run tl, bl, br, tr, and uv is paired with them index by index.
  const Vector2 pos[4] = {tl, bl, br, tr};
  const Vector2 uv[4] = {{ul, v0}, {ul, v1}, {ur, v1}, {ur, v0}};
  TexturedQuad(texture.id, pos, uv, tint);
}

// Draws the whole texture at its own size, unrotated, with its top-left corner at (x, y).
void DrawTexture(Texture2D texture, int x, int y, Color tint) {
  DrawTexturePro(texture, Rectangle{0, 0, float(texture.width), float(texture.height)},
                 Rectangle{float(x), float(y), float(texture.width), float(texture.height)}, Vector2{}, 0, tint);
}

// Without GL, reports the size limit from GetMaxTextureSize alone.
int MaxRenderTextureSize() { return HasGL() ? int(detail::largestSide(true)) : GetMaxTextureSize(); }

namespace {

// In headless mode the framebuffer id and the colour texture come from the shared nextId counter.
// The depth buffer gets only an id, with no stored image.
RenderTexture2D MakeRenderTexture(int width, int height, bool depth) {
  RenderTexture2D rt;
  if (!SizeFits(width, height, true)) {
    TraceLog(LOG_WARNING, "FBO: cannot make a render texture of %d x %d", width, height);
    return rt;
  }
  if (Headless()) {
    rt.id = S().nextId++;
    rt.texture = LoadTextureFromImage(GenImageColor(width, height, BLANK));
    if (depth) rt.depth = Texture2D{S().nextId++, width, height, 1, 0};
    return rt;
  }
  if (!HasGL()) return rt;
  // Queued draws are submitted to the current target before the bindings change.
  Flush();
  GlFailed();
  glGenFramebuffers(1, &rt.id);
  glBindFramebuffer(GL_FRAMEBUFFER, rt.id);
  glGenTextures(1, &rt.texture.id);
  glBindTexture(GL_TEXTURE_2D, rt.texture.id);
  // A null pointer allocates storage with undefined contents.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  DefaultParameters();
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, rt.texture.id, 0);
  if (depth) {
    glGenRenderbuffers(1, &rt.depth.id);
    glBindRenderbuffer(GL_RENDERBUFFER, rt.depth.id);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rt.depth.id);
  }
  // Completeness is checked while the new framebuffer is still bound. The previous target,
  // S().boundFbo, is then rebound whether or not creation succeeded.
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  const bool failed = GlFailed() || status != GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, S().boundFbo);
  if (failed) {
    TraceLog(LOG_WARNING, "FBO: render texture of %d x %d is incomplete (status 0x%x)", width, height, status);
    glDeleteFramebuffers(1, &rt.id);
    glDeleteTextures(1, &rt.texture.id);
    // The renderbuffer is deleted only if one was made, that is, when depth was requested.
    if (rt.depth.id) glDeleteRenderbuffers(1, &rt.depth.id);
    return RenderTexture2D{};
  }
  rt.texture.width = width;
  rt.texture.height = height;
  rt.texture.mipmaps = 1;
  rt.texture.format = PIXELFORMAT_UNCOMPRESSED_R8G8B8A8;
  if (depth) {
    rt.depth.width = width;
    rt.depth.height = height;
    rt.depth.mipmaps = 1;
  }
  TextureWritten(rt.texture.id);
  return rt;
}

}  // namespace

// Includes a 24-bit depth renderbuffer, so 3D drawing into the target can depth-test.
RenderTexture2D LoadRenderTexture(int width, int height) { return MakeRenderTexture(width, height, true); }

// Colour attachment only; rt.depth keeps no id.
RenderTexture2D LoadRenderTextureColorOnly(int width, int height) { return MakeRenderTexture(width, height, false); }

// Headless mode frees only the colour image, since the framebuffer and depth ids own nothing
// there. Under GL, if this target is currently bound, EndTextureMode first makes the screen the
// target again, so the deleted framebuffer is not left bound.
void UnloadRenderTexture(RenderTexture2D target) {
  if (target.id == 0) return;
  TextureGone(target.texture.id);
  if (Headless()) {
    S().headlessTextures.erase(target.texture.id);
    return;
  }
  if (!HasGL()) return;
  Flush();
  if (S().boundFbo == target.id) EndTextureMode();
  glDeleteFramebuffers(1, &target.id);
  if (target.texture.id) glDeleteTextures(1, &target.texture.id);
  if (target.depth.id) glDeleteRenderbuffers(1, &target.depth.id);
}

// In headless mode the call is recorded and the setup below still runs. Each accepted call
// increments texturePasses, which TexturePasses reports.
void BeginTextureMode(const RenderTexture2D& target) {
  if (Headless()) {
    Call c;
    c.kind = CallKind::BeginTextureMode;
    c.texture = target.id;
    c.rec = Rectangle{0, 0, float(target.texture.width), float(target.texture.height)};
    Record(std::move(c));
  }
  if (target.id == 0) return;
  ++S().texturePasses;
  TextureWritten(target.texture.id);
  // The scale is 1 x 1: a render texture is drawn in its own pixels, without the window's DPI
  // scale.
  SetupTarget(target.id, target.texture.width, target.texture.height, Vector2{1, 1});
}

// Returns drawing to the window's framebuffer at its render size and DPI scale.
void EndTextureMode() {
  if (Headless()) {
    Call c;
    c.kind = CallKind::EndTextureMode;
    Record(std::move(c));
  }
  const State& s = S();
  SetupTarget(0, s.renderW, s.renderH, s.dpi);
}

}  // namespace rl
