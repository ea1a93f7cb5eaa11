#pragma once
// The material styles' programs (built on first use) and their uniforms.
// Internal to the gpu package.
#include "gpu/style.h"
#include "mesh/geom.h"
#include "rl/rl.h"

namespace gpu::detail {

// Binds the style's program on the material and sets its camera, box, time
// and parameter uniforms. False (nothing bound) for the flat style or a
// program that did not build.
bool BeginStyle(ModelStyle style, rl::Material& mat, const rl::Camera3D& camera, rl::Vector3 min, rl::Vector3 max,
                const mesh::Place& place, double t);
// The part's brick uniform while a style is bound: B · P⁻¹, so the lattice
// moves with the posed part.
void SetPartBrick(ModelStyle style, const rl::Matrix& brick, const rl::Matrix& part);

}  // namespace gpu::detail
