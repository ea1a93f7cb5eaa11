/*
 * Top-level export entry points that check the model, build its texture sheet, and write OBJ,
 * block-model and binary STL files under each stem of the targets. Each returns the archive path
 * with the format's extension. An empty model fails with kErrEmptyCanvas before anything is
 * written. freeSpace reports available disk space through statvfs unless a test has installed a
 * hook. STL uses it to refuse output that would not fit, and byteSize formats the sizes in that
 * message.
 */
#include "export/formats.h"

#include <sys/statvfs.h>

#include <limits>
#include <cstdio>
#include <optional>

#include "base/file.h"
#include "base/sprintf.h"
#include "export/bbmodel/bbmodel.h"
#include "export/obj/obj.h"
#include "export/stl/stl.h"

namespace exporter {

namespace {

// When null, freeSpace asks the file system itself.
std::optional<uint64_t> (*freeSpaceHook)(const std::string&) = nullptr;

}  // namespace

// Passing nullptr restores the real statvfs query.
void SetFreeSpaceForTesting(std::optional<uint64_t> (*hook)(const std::string& dir)) { freeSpaceHook = hook; }

std::optional<uint64_t> freeSpace(const std::string& dir) {
  if (freeSpaceHook) return freeSpaceHook(dir);
  struct statvfs s {};
  if (::statvfs(dir.c_str(), &s) != 0) return std::nullopt;
  // f_bavail counts blocks available to unprivileged users; multiplying by the fragment size turns
  // it into bytes.
  return uint64_t(s.f_bavail) * uint64_t(s.f_frsize);
}

std::string FormatSentence() {
  std::string out;
  // With rows named A and B, the result is "A, B, PNG or SVG".
  for (const formatRow& f : kFormatRows) out += std::string(f.Name) + ", ";
  return out + "PNG or SVG";
}

std::string byteSize(uint64_t n) {
  constexpr const char* kUnits[] = {"bytes", "KB", "MB", "GB", "TB", "PB"};
  // Values below 1000 are shown exactly, as in "999 bytes".
  if (n < 1000) return base::Sprintf("%d bytes", int64_t(n));
  double v = double(n);
  int u = 0;
  // The units are decimal and stop at PB. For 1,500,000 the loop gives 1500, then 1.5, so the
  // result is "1.5 MB".
  while (v >= 1000 && u < 5) {
    v /= 1000;
    u++;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f %s", v, kUnits[u]);
  return buf;
}

base::Result<std::string> OBJ(const Targets& targets, const mesh::Model& m, const doc::Document& d, Stance stance) {
  if (m.Quads.empty()) return base::Fail(std::string(kErrEmptyCanvas));
  const mesh::Sheet sheet = sheetFor(m, d, stance);
  const std::vector<mesh::Part> parts = m.Parts(d);
  // The atlas is encoded once and the same bytes are written for every stem.
  auto png = encodePNG(sheet.Img);
  if (!png) return base::Fail(base::Errorf("encoding atlas: %w", png.error()));
  for (const std::string& stem : targets.Stems()) {
    const std::string base = base::BaseName(stem);
    // The material and atlas are referenced by base name, so the OBJ finds them beside itself.
    const obj::Texts t = obj::Write(sheet, parts, base + ".mtl", base + ".atlas.png");
    if (auto st = writeFile(stem + ".obj", t.OBJ); !st) return base::Fail(st.error());
    if (auto st = writeFile(stem + ".mtl", t.MTL); !st) return base::Fail(st.error());
    if (auto st = writeFile(stem + ".atlas.png", *png); !st) return base::Fail(st.error());
  }
  return targets.Archive + ".obj";
}

base::Result<std::string> Blockbench(const Targets& targets, const std::string& name, const mesh::Model& m,
                                     const doc::Document& d, Stance stance) {
  if (m.Quads.empty()) return base::Fail(std::string(kErrEmptyCanvas));
  const mesh::Sheet sheet = sheetFor(m, d, stance);
  auto png = encodePNG(sheet.Img);
  if (!png) return base::Fail(base::Errorf("bbmodel: encoding atlas: %w", png.error()));
  auto text = bbmodel::Write(name, sheet, m.Parts(d), *png);
  if (!text) return base::Fail(text.error());
  return writeUnderStems(targets, ".bbmodel", *text);
}

base::Result<std::string> STL(const Targets& targets, const mesh::Model& m) {
  // STL needs the column data as well as quads, because both the count and the writer read it.
  if (m.Quads.empty() || !m.Columns) return base::Fail(std::string(kErrEmptyCanvas));
  // The file counts its triangles in 32 bits; a deeper solid than that (only
  // absurd layer depths make one) would be written with a wrong count.
  const int64_t tris = stl::Triangles(*m.Columns);
  if (tris > int64_t(std::numeric_limits<uint32_t>::max()))
    return base::Fail(base::Sprintf("stl: the solid has %d triangles, more than a binary STL file can hold", tris));
  // Streamed to disk, so memory does not grow with the solid; but a deep
  // drawing can still ask for more disk than there is: refused before
  // anything is written when its copies would not fit.
  const std::vector<std::string> stems = targets.Stems();
  const uint64_t size = stl::FileSize(tris);
  const std::string dir = base::DirName(targets.Archive);
  // Every copy is counted. When free space cannot be read, nothing is refused.
  if (auto free = freeSpace(dir); free && size * stems.size() > *free)
    return base::Fail(base::Sprintf("stl: the solid needs %s for each copy and the exports folder has %s free",
                                    byteSize(size), byteSize(*free)));
  for (const std::string& stem : stems) {
    const std::string path = stem + ".stl";
    // Each stem's directory is created before its file is written.
    if (auto st = base::MakeDirs(base::DirName(path), 0755); !st)
      return base::Fail(base::Errorf("creating %s: %w", base::DirName(path), st.error()));
    auto st = base::WriteFileAtomicWith(path, [&](const base::WriteChunk& w) {
      return stl::Write(*m.Columns, m.Place(), w);
    });
    if (!st) return base::Fail(base::Errorf("writing %s: %w", path, st.error()));
  }
  return targets.Archive + ".stl";
}

}  // namespace exporter
