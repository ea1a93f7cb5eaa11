#pragma once
// The 3D half of the window layer: 3D mode for a camera, GPU meshes drawn
// with a material, generated meshes, 3D lines, and the GL texture size limit.
// Included by rl/rl.h; the camera maths itself is in rl/camera.h (rl_core).
//
// Conventions: world space is right-handed with y up; front faces are
// counter-clockwise seen from outside; 3D mode uses near and far planes
// CULL_DISTANCE_NEAR and CULL_DISTANCE_FAR and takes its aspect from the
// target bound when it begins (a render texture inside BeginTextureMode).
#include <array>
#include <memory>

#include "rl/core/camera.h"
#include "rl/rl.h"

namespace rl {

// Vertex arrays of a mesh and its GPU buffers. The arrays are not owned by the
// record (the caller keeps them alive while uploading), except that a
// generated mesh keeps its own arrays in `storage`. Indices, when present,
// are 32-bit; without them the mesh draws as triangle arrays.
struct Mesh {
  int vertexCount = 0;
  int triangleCount = 0;
  const float* vertices = nullptr;   // 3 per vertex
  const float* texcoords = nullptr;  // 2 per vertex
  const float* normals = nullptr;    // 3 per vertex
  const unsigned char* colors = nullptr;  // 4 per vertex; none: every vertex white
  const unsigned int* indices = nullptr;  // 3 per triangle
  unsigned int vaoId = 0;
  std::array<unsigned int, 5> vboId{};  // positions, texcoords, normals, colours, indices
  std::shared_ptr<const void> storage;
};

enum MaterialMapIndex { MATERIAL_MAP_DIFFUSE = 0, MATERIAL_MAP_SPECULAR, MATERIAL_MAP_NORMAL, MATERIAL_MAP_COUNT };

struct MaterialMap {
  Texture2D texture;
  Color color{255, 255, 255, 255};
  float value = 0;
};

// A shader and its maps, held by value: nothing in a material needs freeing.
struct Material {
  Shader shader;
  std::array<MaterialMap, MATERIAL_MAP_COUNT> maps{};
};

// Flushes the batch and draws in 3D for the camera until EndMode3D, with the
// depth test on; EndMode3D restores the 2D matrices and turns the test off.
void BeginMode3D(const Camera3D& camera);
void EndMode3D();
// GetScreenToWorldRayEx / GetWorldToScreenEx over the window's logical size.
Ray GetScreenToWorldRay(Vector2 point, const Camera3D& camera);
Vector2 GetWorldToScreen(Vector3 position, const Camera3D& camera);

// Sends the arrays to the GPU (dynamic: expect updates). The mesh gets a
// vaoId; a mesh without vertices is left alone.
void UploadMesh(Mesh* mesh, bool dynamic);
// Frees the GPU buffers and what the record owns; arrays it was only pointed
// at are the caller's and stay.
void UnloadMesh(Mesh& mesh);
// Draws the mesh with the material's shader and diffuse map. The shader gets
// mvp, matModel (transform, then the current rlgl transform), matNormal (the
// inverse transpose of matModel, world space), matView, matProjection,
// colDiffuse (the diffuse map's colour) and texture0 (unit 0). The current
// blend mode, depth mask and culling apply.
void DrawMesh(const Mesh& mesh, const Material& material, const Matrix& transform);

// An XZ plane centred on the origin, normal +y, front faces up,
// (resX + 1) * (resZ + 1) vertices, texture coordinates 0..1; uploaded.
Mesh GenMeshPlane(float width, float length, int resX, int resZ);
// The default shader with the plain white texture and colour white.
Material LoadMaterialDefault();

void DrawLine3D(Vector3 startPos, Vector3 endPos, Color color);

// The largest texture side the GL accepts (headless: 16384).
int GetMaxTextureSize();
// Tests: pretend the limit is this (0: the real limit again).
void SetMaxTextureSizeOverride(int size);

}  // namespace rl
