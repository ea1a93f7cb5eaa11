#version 330
// The ground grids' lattice: lines of constant pixel width, a neon halo on
// the major lines, a circular fade, haze, scanlines, and on the solid floor
// flat-shaded facets that fade into the background at the rim.
in vec3 fragWorld;

uniform vec3 uColor;
uniform vec3 uEye;
uniform vec4 uLine;   // minor alpha, major alpha, minor half width, major half width (pixels)
uniform vec4 uGlow;   // major glow, minor glow (pixels), minor halo, strength
uniform vec4 uAnim;   // drift, pulse, glow on, scan phase
uniform vec4 uAtmos;  // haze, crossing, scan strength, fade power
uniform vec4 uFloor;  // background colour, mode
uniform vec4 uWave;   // amplitude, frequency, phases (read by the vertex stage)
uniform float uFloorFade;

out vec4 finalColor;

const float CELL = 1.0;
const float MAJOR = 5.0;
const float EXTENT = 14.0;
const float FLOORAMB = 0.06;
const float FLOORDIFF = 0.34;
const vec3 FLOORLIGHT = normalize(vec3(-0.45, 1.0, -0.35));

// Written out: GLSL leaves smoothstep undefined when edge0 >= edge1.
float ramp(float e0, float e1, float x) {
  float t = clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

vec2 lineDist(vec2 p, float s) {
  vec2 q = p / s;
  return abs(fract(q - 0.5) - 0.5) / max(fwidth(q), vec2(1e-6));
}

float cover(float h, float d) { return ramp(h + 0.5, h - 0.5, d); }

void main() {
  vec2 p = vec2(fragWorld.x, fragWorld.z + uAnim.x);
  vec2 dMinor = lineDist(p, CELL);
  vec2 dMajor = lineDist(p, CELL * MAJOR);
  float minor = max(cover(uLine.z, dMinor.x), cover(uLine.z, dMinor.y));
  float major = max(cover(uLine.w, dMajor.x), cover(uLine.w, dMajor.y));

  float haloX = exp(-dMajor.x / max(uGlow.x, 0.001));
  float haloY = exp(-dMajor.y / max(uGlow.x, 0.001));
  float halo = max(haloX, haloY) * uAnim.z;
  float minorHalo = max(exp(-dMinor.x / max(uGlow.y, 0.001)), exp(-dMinor.y / max(uGlow.y, 0.001))) * uAnim.z * uGlow.z;
  float crossing = haloX * haloY * uAtmos.y * uAnim.z;

  float alpha = minor * uLine.x + major * uLine.y + halo * uLine.y * 0.5 + minorHalo * uLine.x + crossing;
  float r = length(fragWorld.xz) / EXTENT;
  float fade = pow(max(1.0 - r, 0.0), uAtmos.w);
  alpha *= fade * uAnim.y * uGlow.w;

  vec3 colour = mix(uColor, vec3(0.55, 0.58, 0.62) * uColor, r * uAtmos.x);

  float scan = 0.5 + 0.5 * sin(fragWorld.z * 3.0 + uAnim.w);
  alpha *= 1.0 - uAtmos.z + uAtmos.z * scan;

  if (uFloor.w > 1.5) {
    vec3 n = normalize(cross(dFdx(fragWorld), dFdy(fragWorld)));
    if (dot(n, uEye - fragWorld) < 0.0) n = -n;
    vec3 fill = uColor * (FLOORAMB + FLOORDIFF * max(dot(n, FLOORLIGHT), 0.0)) * uAnim.y * uGlow.w;
    float lineA = min(alpha, 1.0);
    vec3 solid = mix(uFloor.rgb, fill + colour * lineA, fade);
    finalColor = vec4(mix(colour, solid, uFloorFade), mix(lineA * fade, 1.0, uFloorFade));
    return;
  }
  if (alpha < 0.004) discard;
  finalColor = vec4(colour, min(alpha, 1.0));
}
