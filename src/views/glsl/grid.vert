#version 330
// The ground grids: the world position goes to the fragment stage, raised
// by the swell on the terrain and the floor (never on the flat quad).
in vec3 vertexPosition;

uniform mat4 mvp;
uniform mat4 matModel;
uniform vec4 uAnim;   // x drift
uniform vec4 uWave;   // x amplitude, y spatial frequency, z and w phases
uniform vec4 uFloor;  // w: 0 flat quad, 1 terrain, 2 solid floor

out vec3 fragWorld;

const float WAVECROSS = 1.0;  // a whole multiple, so the crossing swell repeats over the drift's wrap

float waveHeight(float x, float z) {
  return uWave.x * (0.6 * sin(z * uWave.y + uWave.z) + 0.4 * sin((x + z) * uWave.y * WAVECROSS + uWave.w));
}

void main() {
  vec4 world = matModel * vec4(vertexPosition, 1.0);
  vec3 local = vertexPosition;
  if (uFloor.w > 0.5) {
    float dy = waveHeight(world.x, world.z + uAnim.x);
    world.y += dy;
    local.y += dy;
  }
  fragWorld = world.xyz;
  gl_Position = mvp * vec4(local, 1.0);
}
