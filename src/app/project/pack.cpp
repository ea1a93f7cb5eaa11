// Packing the open project for sharing: the project folder as it is on
// disk and the library items it uses, copied into a new, empty folder
// outside the project. Links, pipes, devices and sockets inside the project
// are passed over, and nothing already in the pack is ever replaced.
#include "app/project/pack.h"
#include "app/picker/picker.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/app.h"
#include "app/failure.h"
#include "base/file.h"
#include "base/sprintf.h"
#include "i18n/i18n.h"

namespace app {

namespace {

// Closes a descriptor on every path.
struct fdCloser {
  int fd = -1;
  ~fdCloser() {
    if (fd >= 0) ::close(fd);
  }
};

// The absolute, cleaned form of path with its links resolved as far as it
// exists (the part below the first missing element is joined on as it is).
std::string resolvedAsFarAsItExists(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path abs = std::filesystem::absolute(path, ec);
  std::string p = base::CleanPath(ec ? path : abs.string());
  std::string tail;
  while (true) {
    char buf[PATH_MAX];
    if (::realpath(p.c_str(), buf)) return tail.empty() ? std::string(buf) : base::JoinPath(buf, tail);
    if (p == "/" || p.empty()) return base::CleanPath(path);
    tail = tail.empty() ? base::BaseName(p) : base::JoinPath(base::BaseName(p), tail);
    p = base::DirName(p);
  }
}

bool inside(const std::string& path, const std::string& dir) {
  if (path == dir) return true;
  if (dir == "/") return true;
  return path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 && path[dir.size()] == '/';
}

// Lists a folder's entry names in lexical order.
base::Result<std::vector<std::string>> listNames(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return base::Fail(base::ErrnoError("reading " + dir, errno));
  std::vector<std::string> names;
  errno = 0;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view n(e->d_name);
    if (n != "." && n != "..") names.emplace_back(n);
  }
  const int err = errno;
  ::closedir(d);
  if (err) return base::Fail(base::ErrnoError("reading " + dir, err));
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

base::Status copyFile(const std::string& src, const std::string& dst, bool exclusive, bool noFollow) {
  auto opened = base::OpenRegular(src, base::kNoSizeLimit, noFollow);
  if (!opened) {
    base::Error e = opened.error();
    e.msg = "copying " + base::BaseName(src) + ": " + e.msg;
    return base::Fail(std::move(e));
  }
  fdCloser in{*opened};
  if (auto st = base::MakeDirs(base::DirName(dst), 0755); !st) return st;
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (exclusive ? O_EXCL : O_TRUNC);
  int out = ::open(dst.c_str(), flags, 0666);
  if (out < 0) return base::Fail(base::ErrnoError("creating " + dst, errno));
  std::vector<char> buf(1 << 16);
  auto fail = [&](int err) {
    ::close(out);
    ::unlink(dst.c_str());
    return base::Fail(base::Errorf("copying %s: %w", base::BaseName(src), base::ErrnoError(src, err)));
  };
  while (true) {
    const ssize_t n = ::read(in.fd, buf.data(), buf.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    if (n == 0) break;
    for (ssize_t off = 0; off < n;) {
      const ssize_t w = ::write(out, buf.data() + off, size_t(n - off));
      if (w < 0) {
        if (errno == EINTR) continue;
        return fail(errno);
      }
      off += w;
    }
  }
  if (::close(out) != 0) {
    const int err = errno;
    ::unlink(dst.c_str());
    return base::Fail(base::ErrnoError("closing " + dst, err));
  }
  return {};
}

std::pair<int, base::Status> copyTree(const std::string& src, const std::string& dst) {
  // The source itself as it resolves (a project reached through a link
  // still packs); everything below it by lstat, so no link is followed.
  struct stat sst;
  if (::stat(src.c_str(), &sst) != 0) return {0, base::Fail(base::ErrnoError("reading " + src, errno))};
  if (!S_ISDIR(sst.st_mode)) return {0, base::Fail(base::Errorf("%s is not a folder", src))};
  int count = 0;
  // Relative paths still to visit, the next on top; "" is the source.
  std::vector<std::string> stack{""};
  while (!stack.empty()) {
    const std::string rel = std::move(stack.back());
    stack.pop_back();
    const std::string from = rel.empty() ? src : base::JoinPath(src, rel);
    const std::string to = rel.empty() ? dst : base::JoinPath(dst, rel);
    struct stat st;
    if (!rel.empty() && ::lstat(from.c_str(), &st) != 0)
      return {count, base::Fail(base::ErrnoError("reading " + from, errno))};
    if (rel.empty() || S_ISDIR(st.st_mode)) {
      if (auto made = base::MakeDirs(to, 0755); !made) return {count, made};
      auto names = listNames(from);
      if (!names) return {count, base::Fail(names.error())};
      for (auto it = names->rbegin(); it != names->rend(); ++it)
        stack.push_back(rel.empty() ? *it : base::JoinPath(rel, *it));
      continue;
    }
    if (!S_ISREG(st.st_mode)) continue;  // links, pipes, devices, sockets
    if (auto st2 = copyFile(from, to, false, true); !st2) return {count, st2};
    ++count;
  }
  return {count, base::Status{}};
}


void App::openPackPicker() {
  if (!hasProject()) {
    status_ = i18n::T("there is no project open to pack");
    return;
  }
  pickerJob_ = pickerJob::Pack;
  dirPicker_.OpenTarget(i18n::T("PACK FOR SHARING"),
                        i18n::T("a new, empty folder to put this project and everything it uses in"), browseStart(),
                        pickerModel());
}

int App::packAsset(const std::string& srcDir, const std::string& dstDir, const std::string& id,
                   const std::string& ext, bool sidecar) {
  // Created exclusively: a file already in the pack (a project folder named
  // "library" brings its own) is never replaced, and not counted.
  int n = 0;
  if (copyFile(base::JoinPath(srcDir, id + ext), base::JoinPath(dstDir, id + ext), true)) ++n;
  if (sidecar && copyFile(base::JoinPath(srcDir, id + ".meta.json"), base::JoinPath(dstDir, id + ".meta.json"), true))
    ++n;
  return n;
}

void App::packProject(const std::string& dest) {
  if (!hasProject()) {
    status_ = i18n::T("there is no project open to pack");
    return;
  }
  if (dest.empty()) return;
  const std::string name = base::BaseName(dest);
  if (inside(resolvedAsFarAsItExists(dest), resolvedAsFarAsItExists(projectDir_))) {
    status_ = i18n::Tf("%s is inside the project — pack into a folder outside it", name);
    return;
  }
  if (auto names = listNames(dest); names && !names->empty()) {
    status_ = i18n::Tf("%s is not empty — pack into a new folder", name);
    return;
  }
  auto [count, st] = copyTree(projectDir_, base::JoinPath(dest, base::BaseName(projectDir_)));
  if (!st) {
    status_ = i18n::Tf("could not pack the project: %s", userError(st.error()));
    return;
  }
  const userlib::ProjectRefs refs = projectRefs();
  userlib::Filter f;
  f.Scope = userlib::Scope::Project;
  const std::string lib = base::JoinPath(dest, "library");
  for (const media::Item* it : media_->Filtered(f, refs))
    count += packAsset(media_->Dir(), base::JoinPath(lib, "media"), it->ID, ".png", true);
  for (const palette::Item* it : palettes_->Filtered(f, refs))
    count += packAsset(palettes_->Dir(), base::JoinPath(lib, "palettes"), it->ID, ".json", false);
  // Pinned ids that no library holds (a pinned palette is found, not missing).
  const size_t missing =
      refs.Missing([this](std::string_view id) { return media_->Store().Has(id) || palettes_->Store().Has(id); })
          .size();
  status_ = i18n::N("packed %d file into %s", "packed %d files into %s", count, count, name);
  if (missing > 0)
    status_ += " — " + i18n::N("%d reference could not be found", "%d references could not be found", int64_t(missing));
}

constinit const pickerJobRow kPackJob{
    .job = pickerJob::Pack,
    .take = [](App& a, const std::string& path) { a.packProject(path); },
};

}  // namespace app
