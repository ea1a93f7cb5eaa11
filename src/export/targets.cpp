#include "export/targets.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "base/file.h"
#include "base/sprintf.h"
#include "export/glb/builder.h"
#include "rl/image.h"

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
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return base::Fail(base::Errorf("writing %s: %w", path, base::ErrnoError("open", errno)));
  size_t off = 0;
  while (off < data.size()) {
    const ssize_t n = ::write(fd, data.data() + off, data.size() - off);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return base::Fail(base::Errorf("writing %s: %w", path, base::ErrnoError("write", err)));
    }
    off += size_t(n);
  }
  if (::close(fd) != 0) return base::Fail(base::Errorf("writing %s: %w", path, base::ErrnoError("close", errno)));
  return {};
}

base::Status writeFile(const std::string& path, std::string_view text) {
  return writeFile(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

base::Result<std::vector<uint8_t>> encodePNG(const rl::Image& picture) { return rl::EncodePNG(picture); }

std::pair<std::array<float, 3>, std::array<float, 3>> boundsOf(std::span<const float> positions) {
  return glb::boundsOf(positions);
}

}  // namespace exporter
