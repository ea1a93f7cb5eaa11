#include "export/formats.h"

#include <limits>
#include <new>

#include "base/file.h"
#include "base/sprintf.h"
#include "export/bbmodel/bbmodel.h"
#include "export/obj/obj.h"
#include "export/stl/stl.h"

namespace exporter {

base::Result<std::string> OBJ(const Targets& targets, const mesh::Model& m, const doc::Document& d, Stance stance) {
  if (m.Quads.empty()) return base::Fail(std::string(kErrEmptyCanvas));
  const mesh::Sheet sheet = sheetFor(m, d, stance);
  const std::vector<mesh::Part> parts = m.Parts(d);
  auto png = encodePNG(sheet.Img);
  if (!png) return base::Fail(base::Errorf("encoding atlas: %w", png.error()));
  for (const std::string& stem : targets.Stems()) {
    const std::string base = base::BaseName(stem);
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
  for (const std::string& stem : targets.Stems())
    if (auto st = writeFile(stem + ".bbmodel", *text); !st) return base::Fail(st.error());
  return targets.Archive + ".bbmodel";
}

base::Result<std::string> STL(const Targets& targets, const mesh::Model& m) {
  if (m.Quads.empty() || !m.Columns) return base::Fail(std::string(kErrEmptyCanvas));
  // The file counts its triangles in 32 bits; a deeper solid than that (only
  // absurd layer depths make one) would be written with a wrong count.
  const int64_t tris = stl::Triangles(*m.Columns);
  if (tris > int64_t(std::numeric_limits<uint32_t>::max()))
    return base::Fail(base::Sprintf("stl: the solid has %d triangles, more than a binary STL file can hold", tris));
  std::vector<uint8_t> bytes;
  try {
    bytes = stl::Write(*m.Columns, m.Place());
  } catch (const std::bad_alloc&) {
    return base::Fail(base::Sprintf("stl: not enough memory for a solid of %d triangles", tris));
  }
  for (const std::string& stem : targets.Stems())
    if (auto st = writeFile(stem + ".stl", bytes); !st) return base::Fail(st.error());
  return targets.Archive + ".stl";
}

}  // namespace exporter
