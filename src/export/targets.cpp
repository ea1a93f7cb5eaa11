#include "export/targets.h"

#include <cstring>

#include "base/file.h"
#include "base/sprintf.h"
#include "export/glb/builder.h"
#include "rl/core/image.h"

namespace exporter {

std::vector<std::string> Targets::Stems() const {
  std::vector<std::string> out{Archive};
  if (!Latest.empty()) out.push_back(Latest);
  return out;
}

base::Status writeFile(const std::string& path, std::span<const uint8_t> data) {
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  if (!dir.empty() && dir != ".") {
    if (auto st = base::MakeDirs(dir, 0755); !st) return base::Fail(base::Errorf("creating %s: %w", dir, st.error()));
  }
  // Written beside the file and renamed over it only once complete: a write
  // cut short (a full disk, a size limit) leaves neither a truncated file
  // under the export's name nor the previous copy destroyed.
  if (auto st = base::WriteFileAtomic(path, data, 0644); !st)
    return base::Fail(base::Errorf("writing %s: %w", path, st.error()));
  return {};
}

base::Status writeFile(const std::string& path, std::string_view text) {
  return writeFile(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

base::Result<std::string> writeUnderStems(const Targets& targets, std::string_view ext, std::string_view bytes) {
  for (const std::string& stem : targets.Stems())
    if (auto st = writeFile(stem + std::string(ext), bytes); !st) return base::Fail(st.error());
  return targets.Archive + std::string(ext);
}

namespace {

// Whether most pixels repeat their left neighbour, judged on every eighth row.
bool mostlyFlat(const rl::Image& p) {
  int64_t same = 0, seen = 0;
  for (int y = 0; y < p.height; y += 8) {
    const uint8_t* row = p.data.data() + size_t(y) * size_t(p.width) * 4;
    for (int x = 1; x < p.width; x++, seen++) same += std::memcmp(row + 4 * x, row + 4 * (x - 1), 4) == 0;
  }
  return same * 2 > seen;
}

}  // namespace

base::Result<std::vector<uint8_t>> encodePNG(const rl::Image& picture) {
  // Export pictures can be large, so they are compressed for speed: no row
  // filter and zlib's fastest level. Flat pixel art repeats whole pixels,
  // which only a full match search finds; noisy pictures repeat almost
  // nothing, and there looking only for runs of one byte is several times
  // faster and as small.
  rl::PngOptions o{1, rl::PngFilter::None};
  o.RunsOnly = picture.Valid() && !mostlyFlat(picture);
  return rl::EncodePNG(picture, o);
}

std::pair<std::array<float, 3>, std::array<float, 3>> boundsOf(std::span<const float> positions) {
  return glb::boundsOf(positions);
}

}  // namespace exporter
