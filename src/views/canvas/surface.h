#pragma once
// The canvas surface: the one GPU texture of the document composite that
// every 2D canvas pane draws, and the texture of the floating paste's
// cells. Owned by the application; main thread only (GL).
//
// Sync composites and uploads only the cells changed since it last synced,
// through the document's own changed-cells record for the surface; any
// other change of the composite, a new size or another document (told by
// its serial) redoes it whole.
#include <cstdint>
#include <utility>
#include <vector>

#include "doc/document.h"
#include "rl/rl.h"

namespace views {

class Surface {
 public:
  Surface() = default;
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  ~Surface() = default;  // textures are freed by Unload, while GL lives

  // (Re)makes img and tex at w × h, transparent; not synced. Nothing is
  // made on the GPU for an empty size.
  void alloc(int w, int h);
  // Brings tex up to the document's composite.
  void Sync(doc::Document& d);
  // The same with the whole-picture path (composite and upload everything),
  // kept for comparison in benchmarks.
  void SyncWhole(const doc::Document& d);
  rl::Texture2D Texture() const { return tex_; }
  // The floating paste's cells at the clip's own size; (empty, false) when
  // no paste floats.
  std::pair<rl::Texture2D, bool> FloatTexture(const doc::Document& d);
  void unloadFloat();
  // Frees both textures (at shutdown and before a reallocation).
  void Unload();

  int W() const { return w_; }
  int H() const { return h_; }
  uint64_t Rev() const { return rev_; }
  bool Synced() const { return synced_; }
  // What the last Sync uploaded, and how many uploads so far (tests and
  // benchmarks).
  int64_t LastBytes() const { return lastBytes_; }
  int64_t Uploads() const { return uploads_; }
  const std::vector<uint8_t>& Img() const { return img_; }

 private:
  void upload(doc::Rect r);

  std::vector<uint8_t> img_;
  std::vector<uint8_t> rows_;  // a changed rectangle packed for upload
  rl::Texture2D tex_{};
  uint64_t rev_ = 0;
  uint64_t serial_ = 0;
  int w_ = 0, h_ = 0;
  bool synced_ = false;
  rl::Texture2D floatTex_{};
  uint64_t floatRev_ = 0;
  uint64_t floatSerial_ = 0;  // the document floatRev_ belongs to
  int64_t lastBytes_ = 0;
  int64_t uploads_ = 0;
};

// A surface allocated at the document's size.
inline void NewSurface(Surface& s, const doc::Document& d) { s.alloc(d.W, d.H); }

}  // namespace views
