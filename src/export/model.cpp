/*
 * Turns a built mesh model and its document into a binary glTF plus a JSON sidecar. buildModel
 * adds the atlas texture and material, then the rig as a skin when there is one, then one mesh
 * node per part, then one node per layer that got parts, then the root node. After that it adds
 * the scene and any animations, and it gathers each mesh's bounds and counts into the sidecar.
 * Model builds once and writes the same bytes under each target stem, changing only the sidecar's
 * model file name per stem.
 */
#include "export/model.h"

#include <algorithm>

#include "base/file.h"
#include "base/sprintf.h"
#include "export/anim.h"
#include "export/glb/builder.h"
#include "export/glb/json.h"

namespace exporter {

namespace {

// The triangle-index limit of the program's own renderer (16-bit indices).
constexpr int kRendererVertexLimit = 65536;

// The union of the mesh bounds; the first contribution sets both corners.
struct span {
  // Starts as all zeros; meaningless until any is set.
  Bounds b;
  bool any = false;

  // Example: uniting {0,0,0}-{1,1,1} with {-1,2,0}-{0,3,1} gives {-1,0,0}-{1,3,1}.
  void unite(const std::array<float, 3>& lo, const std::array<float, 3>& hi) {
    if (!any) {
      b = {lo, hi};
      any = true;
      return;
    }
    for (size_t k = 0; k < 3; k++) {
      b.Min[k] = std::min(b.Min[k], lo[k]);
      b.Max[k] = std::max(b.Max[k], hi[k]);
    }
  }
};

// Writes {"min":[x,y,z],"max":[x,y,z]} at the writer's current position, after a Key or inside an
// array.
void writeBounds(glb::Writer& w, const Bounds& b) {
  w.BeginObject().Key("min").BeginArray();
  for (float v : b.Min) w.Float(v);
  w.EndArray().Key("max").BeginArray();
  for (float v : b.Max) w.Float(v);
  w.EndArray().EndObject();
}

}  // namespace

// Posed bakes the rig's current pose into the sheet; any other stance uses the drawing as painted.
mesh::Sheet sheetFor(const mesh::Model& m, const doc::Document& d, Stance s) {
  return s == Stance::Posed ? m.SheetPosed(d) : m.Sheet();
}

// Any pivot other than Centre and TopLeft falls through to "bottom-center".
const char* pivotName(doc::Pivot p) {
  switch (p) {
    case doc::Pivot::Centre: return "center";
    case doc::Pivot::TopLeft: return "top-left";
    default: return "bottom-center";
  }
}

const char* stanceName(Stance s) { return s == Stance::Posed ? "posed" : "as-designed"; }

const char* orientationName(doc::Orientation o) {
  return o == doc::Orientation::Stacked ? "bottom-to-top" : "back-to-front";
}

// Members are written in a fixed order, so a sidecar's key order never varies; animations and
// joints are left out when empty or zero.
base::Result<std::string> Sidecar::Marshal() const {
  glb::Writer w(2);
  w.BeginObject();
  w.Key("generator").String(Generator);
  w.Key("model").String(Model);
  w.Key("canvas").BeginObject().Key("w").Int(Canvas.W).Key("h").Int(Canvas.H).EndObject();
  w.Key("pixelsPerUnit").Float(PixelsPerUnit);
  w.Key("pivot").String(Pivot);
  w.Key("stance").String(Stance);
  if (!Animations.empty()) {
    w.Key("animations").BeginArray();
    for (const std::string& a : Animations) w.String(a);
    w.EndArray();
  }
  if (Joints != 0) w.Key("joints").Int(Joints);
  w.Key("orientation").String(Orientation);
  writeBounds(w.Key("bounds"), Bounds);
  w.Key("meshes").BeginArray();
  for (const SidecarMesh& m : Meshes) {
    w.BeginObject();
    w.Key("index").Int(m.Index);
    w.Key("name").String(m.Name);
    w.Key("layer").String(m.Layer);
    w.Key("path").String(m.Path);
    w.Key("layerIndex").Int(m.LayerIndex);
    w.Key("cells").Int(m.Cells);
    writeBounds(w.Key("bounds"), m.Bounds);
    w.EndObject();
  }
  w.EndArray();
  w.EndObject();
  // Finish can fail, which is why Marshal returns a Result.
  return w.Finish();
}

base::Result<builtModel> buildModel(const std::string& name, const mesh::Model& m, const doc::Document& d,
                                    const ModelOptions& opts) {
  // Refuses a model with no quads before any encoding work.
  if (m.Quads.empty()) return base::Fail(std::string(kErrEmptyCanvas));
  const mesh::Sheet sheet = sheetFor(m, d, opts.Stance);
  auto png = encodePNG(sheet.Img);
  if (!png) return base::Fail(base::Errorf("encoding atlas: %w", png.error()));
  // The material blends only when the atlas reports partial alpha; otherwise the default alpha
  // mode is kept.
  const glb::AlphaMode alpha = m.Atlas && m.Atlas->HasPartialAlpha() ? glb::kBlend : glb::AlphaMode{};

  builtModel out;
  ModelResult& res = out.Result;
  glb::Builder b;
  const int texture = b.AddPNGTexture(*png, name + "_atlas");
  const int material = b.AddTexturedMaterial(name + "_material", texture, alpha, opts.Unlit);

  // The skeleton is added before any mesh so that joint node indices and the skin index are known
  // when parts are bound.
  skeleton sk = skeletonFor(m, d, opts.Stance);
  if (sk.present) {
    auto s = b.AddSkeleton(name + "_rig", sk.joints);
    if (!s) return base::Fail(s.error());
    sk.jointNodes = s->Joints;
    sk.skin = s->Skin;
    sk.rigRoot = s->Root;
  }

  // Quad totals only size the reservation; for 6 quads with a skin that is 6 × (128 + 24 + 96) =
  // 1488 bytes on top of the PNG and the per-part and per-joint allowances.
  const std::vector<mesh::Part> parts = m.Parts(d);
  size_t quads = 0;
  for (const mesh::Part& part : parts) quads += part.Quads.size();
  // Per quad: 4 vertices of position, normal and uv floats, 6 indices of at
  // most 4 bytes, and with a skin 4 joint shorts and 4 weight floats a vertex.
  b.Reserve(png->size() + quads * (4 * 32 + 6 * 4 + (sk.present ? 4 * 24 : 0)) + 64 * parts.size() +
            64 * sk.joints.size() + 4096);

  // One child list per document layer, filled in part order so layer nodes list their parts in
  // that order.
  std::vector<std::vector<int>> layerNodes(d.Layers.size());
  span all;
  for (const mesh::Part& part : parts) {
    const mesh::Geometry g = sheet.Geometry(&part.Quads);
    const int64_t verts = int64_t(g.Positions.size() / 3);
    // A part whose quads all fell outside the sheet has nothing to draw, and
    // a mesh of zero vertices is not valid glTF.
    if (verts == 0) continue;
    // Exceeding the limit only warns; the mesh is still added.
    if (verts > kRendererVertexLimit)
      res.Warnings.push_back(base::Sprintf(
          "island %q has %d vertices, over raylib's %d-vertex limit — raylib will truncate it; split the shape or "
          "reduce its detail",
          part.Name, verts, kRendererVertexLimit));
    // The part's joint comes from its island through the skeleton; AddMesh errors are wrapped with
    // the island name.
    auto mi = b.AddMesh(part.Name, material, g.Positions, g.Normals, g.UVs, g.Indices, sk.jointOf(part.Island));
    if (!mi) return base::Fail(base::Errorf("island %q: %w", part.Name, mi.error()));
    const int node = b.AddNode(part.Name, *mi, {});
    if (sk.present) b.BindNodeToSkin(node, sk.skin);
    // Parts with a layer index outside the document's layers get no layer parent.
    if (part.LayerIndex >= 0 && size_t(part.LayerIndex) < layerNodes.size())
      layerNodes[size_t(part.LayerIndex)].push_back(node);

    auto [lo, hi] = boundsOf(g.Positions);
    all.unite(lo, hi);
    out.Sidecar.Meshes.push_back(
        {*mi, part.Name, part.Layer, part.Layer + "/" + part.Name, part.LayerIndex, part.Cells, {lo, hi}});
    res.Tris += int64_t(g.Indices.size() / 3);
  }
  // If every part was skipped for having no vertices, there is no mesh to export.
  if (out.Sidecar.Meshes.empty()) return base::Fail(std::string(kErrNoGeometry));

  std::vector<int> layers;
  // Layers whose list stayed empty get no node, so node order is parts, then non-empty layers,
  // then the root.
  for (size_t i = 0; i < layerNodes.size(); i++)
    if (!layerNodes[i].empty()) layers.push_back(b.AddNode(d.Layers[i]->Name, -1, std::move(layerNodes[i])));
  const int root = b.AddNode(name, -1, std::move(layers));
  // With a skin the rig root is a second scene root beside the model's root.
  if (sk.present) b.SetScene(name, {root, sk.rigRoot});
  else b.SetScene(name, {root});

  // Animations are written after the scene, and their count goes into the result.
  auto anims = writeAnimations(b, d, m.Place(), sk);
  if (!anims) return base::Fail(anims.error());
  res.Animations = *anims;

  // Serialisation can fail, so the result's counts are only filled after it succeeds.
  auto bytes = b.Bytes();
  if (!bytes) return base::Fail(bytes.error());
  out.GLB = std::move(*bytes);
  res.Meshes = int(out.Sidecar.Meshes.size());
  res.Joints = sk.present ? int(sk.joints.size()) : 0;

  Sidecar& sc = out.Sidecar;
  sc.Canvas = {d.W, d.H};
  sc.PixelsPerUnit = d.PixelsPerUnit;
  sc.Pivot = pivotName(d.Pivot);
  sc.Stance = stanceName(opts.Stance);
  sc.Animations = animNames(d, sk);
  sc.Joints = res.Joints;
  sc.Orientation = orientationName(d.Orientation);
  sc.Bounds = all.b;
  return out;
}

// Builds once, then writes the GLB and then the sidecar for each stem; a failure on a later stem
// returns an error but leaves earlier stems' files in place.
base::Result<ModelResult> Model(const Targets& targets, const std::string& name, const mesh::Model& m,
                                const doc::Document& d, const ModelOptions& opts) {
  auto built = buildModel(name, m, d, opts);
  if (!built) return base::Fail(built.error());
  const std::string& archive = targets.Archive;
  ModelResult res = std::move(built->Result);
  // Reported paths always name the archive stem, whichever stems are written.
  res.GLB = archive + ".glb";
  res.Sidecar = archive + ".meshes.json";
  for (const std::string& stem : targets.Stems()) {
    if (auto st = writeFile(stem + ".glb", built->GLB); !st) return base::Fail(st.error());
    // Only the file name goes into the sidecar, so each copy names the GLB beside it.
    built->Sidecar.Model = base::BaseName(stem + ".glb");
    auto text = built->Sidecar.Marshal();
    if (!text) return base::Fail(text.error());
    if (auto st = writeFile(stem + ".meshes.json", *text); !st) return base::Fail(st.error());
  }
  return res;
}

}  // namespace exporter
