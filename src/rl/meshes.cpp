// GPU meshes: vertex buffers in a vertex array, drawn directly (not through
// the batch) with a material; the generated plane and the default material.
#include <epoxy/gl.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "rl/internal.h"
#include "rl/core/rmath.h"
#include "rl/meshbuffer.h"

namespace rl {

using namespace detail;

namespace {

// Does nothing when the mesh is null, already uploaded (vaoId set), has no vertices or has no
// positions. Headless, it only hands out the next id so that vaoId marks the mesh as uploaded.
// With GL it builds a vertex array holding one buffer for each array present, in vboId slots 0 to
// 3 (attribute index equals slot), plus an element buffer in slot 4.
void uploadMesh(Mesh* mesh, bool dynamic, int capacity) {
  if (mesh == nullptr || mesh->vaoId != 0 || mesh->vertexCount <= 0 || mesh->vertices == nullptr) return;
  if (Headless()) {
    mesh->vaoId = S().nextId++;
    return;
  }
  if (!HasGL()) return;
  // Flush first, so the batch's queued vertices are drawn before the vertex array and buffer
  // bindings change.
  Flush();
  const GLenum usage = dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
  const auto n = GLsizeiptr(mesh->vertexCount);
  // A capacity below vertexCount counts as vertexCount: UploadMesh passes 0, so room == n. With
  // vertexCount 12 and capacity 20, each buffer holds 20 vertices.
  const auto room = GLsizeiptr(std::max(capacity, mesh->vertexCount));
  glGenVertexArrays(1, &mesh->vaoId);
  glBindVertexArray(mesh->vaoId);
  auto attrib = [&](int slot, GLuint index, const void* data, GLsizeiptr perVertex, GLint size, GLenum type,
                    GLboolean norm) {
    // An absent array gets no buffer, and its vboId slot keeps its value (0 on a fresh mesh). The
    // attribute is disabled, so the shader reads the constant generic value instead.
    if (data == nullptr) {
      glDisableVertexAttribArray(index);
      return;
    }
    glGenBuffers(1, &mesh->vboId[size_t(slot)]);
    glBindBuffer(GL_ARRAY_BUFFER, mesh->vboId[size_t(slot)]);
    // With spare room the buffer is allocated empty and only the first n vertices are written. For
    // positions with n 12 and room 20, 240 bytes are allocated and 144 written.
    if (room == n) {
      glBufferData(GL_ARRAY_BUFFER, n * perVertex, data, usage);
    } else {
      glBufferData(GL_ARRAY_BUFFER, room * perVertex, nullptr, usage);
      glBufferSubData(GL_ARRAY_BUFFER, 0, n * perVertex, data);
    }
    // Stride 0 means the array is tightly packed, starting at offset 0 of the bound buffer.
    glVertexAttribPointer(index, size, type, norm, 0, nullptr);
    glEnableVertexAttribArray(index);
  };
  attrib(0, 0, mesh->vertices, 3 * GLsizeiptr(sizeof(float)), 3, GL_FLOAT, GL_FALSE);
  attrib(1, 1, mesh->texcoords, 2 * GLsizeiptr(sizeof(float)), 2, GL_FLOAT, GL_FALSE);
  attrib(2, 2, mesh->normals, 3 * GLsizeiptr(sizeof(float)), 3, GL_FLOAT, GL_FALSE);
  // Colours are four unsigned bytes each, normalised to 0..1 in the shader.
  attrib(3, 3, mesh->colors, 4, 4, GL_UNSIGNED_BYTE, GL_TRUE);
  // Index buffer is sized exactly by triangleCount with no spare room. It is bound while the
  // vertex array is bound, so the vertex array keeps it.
  if (mesh->indices != nullptr && mesh->triangleCount > 0) {
    glGenBuffers(1, &mesh->vboId[4]);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->vboId[4]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh->triangleCount) * 3 * GLsizeiptr(sizeof(unsigned)),
                 mesh->indices, usage);
  }
  // Unbinding stops a later element buffer bind elsewhere from changing this mesh's vertex array.
  glBindVertexArray(0);
}

}  // namespace

void UploadMesh(Mesh* mesh, bool dynamic) { uploadMesh(mesh, dynamic, 0); }

void UploadMeshWithRoom(Mesh* mesh, int capacity) { uploadMesh(mesh, true, capacity); }

// Quietly ignores headless mode, an index outside 0..3 (the index buffer in slot 4 cannot be
// replaced here), null or empty data and a slot with no buffer. Offset and size are in bytes: the
// position of vertex 5 is 12 bytes at offset 60.
void UpdateMeshBuffer(const Mesh& mesh, int index, const void* data, int64_t dataSize, int64_t offset) {
  if (Headless() || !HasGL() || index < 0 || index > 3 || data == nullptr || dataSize <= 0) return;
  const unsigned id = mesh.vboId[size_t(index)];
  if (id == 0) return;
  Flush();
  glBindBuffer(GL_ARRAY_BUFFER, id);
  glBufferSubData(GL_ARRAY_BUFFER, GLintptr(offset), GLsizeiptr(dataSize), data);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// With GL it deletes each nonzero buffer and the vertex array. Ids are zeroed in every mode, so a
// second unload touches no GL object. Arrays the caller supplied, with no storage, are left alone,
// pointers included.
void UnloadMesh(Mesh& mesh) {
  if (HasGL()) {
    Flush();
    for (unsigned& id : mesh.vboId) {
      if (id) glDeleteBuffers(1, &id);
    }
    if (mesh.vaoId) glDeleteVertexArrays(1, &mesh.vaoId);
  }
  mesh.vboId.fill(0);
  mesh.vaoId = 0;
  if (mesh.storage) {
    // The arrays were the record's own: they go with it.
    mesh.storage.reset();
    mesh.vertices = mesh.texcoords = mesh.normals = nullptr;
    mesh.indices = nullptr;
  }
}

// A material whose shader id is 0 draws with the default shader. Headless records one Mesh call,
// with the vertex count in segments, and returns. With GL it skips dropped frames and meshes that
// were never uploaded. It flushes first so that earlier batch draws land beneath it, in order.
void DrawMesh(const Mesh& mesh, const Material& material, const Matrix& transform) {
  const Shader& shader = material.shader.id ? material.shader : DefaultShader();
  const Texture2D& tex = material.maps[MATERIAL_MAP_DIFFUSE].texture;
  if (Headless()) {
    Call c;
    c.kind = CallKind::Mesh;
    c.segments = mesh.vertexCount;
    c.texture = tex.id;
    c.shader = shader.id;
    c.transform = transform;
    c.color = material.maps[MATERIAL_MAP_DIFFUSE].color;
    Record(std::move(c));
    return;
  }
  if (!HasGL() || WindowDropped() || mesh.vaoId == 0 || mesh.vertexCount <= 0) return;
  Flush();
  // A mesh's buffers are not followed by prints.
  if (Printing()) PrintUnique();
  // Returns before any program or uniform changes, so there is no shader state to forget.
  if (PrintDrops()) return;
  const Matrix view = rlGetMatrixModelview();
  const Matrix projection = rlGetMatrixProjection();
  // The mesh's transform is combined with the pushed transform matrix. The normal matrix is the
  // inverse transpose of that model matrix, so an uneven scale (z by 3 in the tests) keeps normals
  // perpendicular to the surface.
  const Matrix model = MatrixMultiply(transform, rlGetMatrixTransform());
  const Matrix mvp = MatrixMultiply(MatrixMultiply(model, view), projection);
  const Matrix normal = MatrixTranspose(MatrixInvert(model));
  glUseProgram(shader.id);
  // A uniform the shader lacks has location below 0 and is skipped.
  auto mat = [](int loc, const Matrix& m) {
    if (loc < 0) return;
    const auto f = MatrixToFloatV(m);
    glUniformMatrix4fv(loc, 1, GL_FALSE, f.data());
  };
  mat(shader.locs[SHADER_LOC_MATRIX_MVP], mvp);
  mat(shader.locs[SHADER_LOC_MATRIX_VIEW], view);
  mat(shader.locs[SHADER_LOC_MATRIX_PROJECTION], projection);
  mat(shader.locs[SHADER_LOC_MATRIX_MODEL], model);
  mat(shader.locs[SHADER_LOC_MATRIX_NORMAL], normal);
  const Color col = material.maps[MATERIAL_MAP_DIFFUSE].color;
  if (shader.locs[SHADER_LOC_COLOR_DIFFUSE] >= 0) {
    glUniform4f(shader.locs[SHADER_LOC_COLOR_DIFFUSE], col.r / 255.0f, col.g / 255.0f, col.b / 255.0f,
                col.a / 255.0f);
  }
  // The albedo sampler reads unit 0, where the diffuse texture is bound next. Texture id 0 falls
  // back to the batch's white texture.
  if (shader.locs[SHADER_LOC_MAP_ALBEDO] >= 0) glUniform1i(shader.locs[SHADER_LOC_MAP_ALBEDO], 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, tex.id ? tex.id : WhiteTexture());
  glBindVertexArray(mesh.vaoId);
  // Without a colour array the attribute reads this constant: white.
  if (mesh.colors == nullptr) glVertexAttrib4f(3, 1, 1, 1, 1);
  // Indexed draw uses triangleCount × 3 indices. Without an element buffer the vertices are read
  // as a plain triangle list of vertexCount vertices.
  if (mesh.vboId[4] != 0) {
    glDrawElements(GL_TRIANGLES, mesh.triangleCount * 3, GL_UNSIGNED_INT, nullptr);
  } else {
    glDrawArrays(GL_TRIANGLES, 0, mesh.vertexCount);
  }
  glBindVertexArray(0);
  // The batch must set its program and matrices again.
  ForgetShaderState();
}

// Builds a grid of (resX+1) × (resZ+1) vertices on y = 0, centred on the origin: width runs along
// x and length along z. Resolutions below 1 become 1. For example, (4, 4, 2, 3) gives 12 vertices
// with x at -2, 0 and 2, and 12 triangles. The arrays live in one shared block held by storage, so
// every copy of the Mesh keeps the pointers valid until UnloadMesh.
Mesh GenMeshPlane(float width, float length, int resX, int resZ) {
  resX = std::max(resX, 1);
  resZ = std::max(resZ, 1);
  const int vx = resX + 1, vz = resZ + 1;
  struct Arrays {
    std::vector<float> pos, uv, nrm;
    std::vector<unsigned> idx;
  };
  auto a = std::make_shared<Arrays>();
  for (int z = 0; z < vz; ++z) {
    for (int x = 0; x < vx; ++x) {
      a->pos.insert(a->pos.end(), {(float(x) / float(resX) - 0.5f) * width, 0,
                                   (float(z) / float(resZ) - 0.5f) * length});
      a->uv.insert(a->uv.end(), {float(x) / float(resX), float(z) / float(resZ)});
      a->nrm.insert(a->nrm.end(), {0, 1, 0});
    }
  }
  for (int z = 0; z < resZ; ++z) {
    for (int x = 0; x < resX; ++x) {
      // i is the grid index of the cell's corner (x, z); each row holds vx vertices.
      const unsigned i = unsigned(z * vx + x);
      // Counter-clockwise seen from +y: (x, z) -> (x, z + 1) -> (x + 1, z + 1).
      a->idx.insert(a->idx.end(), {i, i + unsigned(vx), i + unsigned(vx) + 1, i, i + unsigned(vx) + 1, i + 1});
    }
  }
  Mesh m;
  m.vertexCount = vx * vz;
  m.triangleCount = resX * resZ * 2;
  m.vertices = a->pos.data();
  m.texcoords = a->uv.data();
  m.normals = a->nrm.data();
  m.indices = a->idx.data();
  m.storage = a;
  // Uploaded static: the plane's vertices are not meant to change.
  UploadMesh(&m, false);
  return m;
}

// Uses the default shader and a 1×1 diffuse texture that is the batch's white texture, tinted
// white, so a mesh draws in its own vertex colours or white.
Material LoadMaterialDefault() {
  Material m;
  m.shader = DefaultShader();
  m.maps[MATERIAL_MAP_DIFFUSE].texture = Texture2D{WhiteTexture(), 1, 1, 1, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};
  m.maps[MATERIAL_MAP_DIFFUSE].color = WHITE;
  return m;
}

}  // namespace rl
