#version 330
// A churning column of smoke, one camera-facing slice of it: the density
// of a warped, rising noise field inside a cylinder, lit by one tap toward
// the light. Each slice absorbs in proportion to its thickness, so the
// column's total opacity does not depend on the number of slices.
in vec3 fragWorld;

uniform vec3 uColor;
uniform vec4 uSmoke;  // body drift, warp drift, slice spacing, intensity
uniform vec4 uBox;    // bottom, height, radius

out vec4 finalColor;

const float SMOKEP = 8.0;
const float TWOPI = 6.28318530718;
const vec3 BODYSCALE = vec3(1.1, 1.1, 1.1);
const vec3 WARPSCALE = vec3(2.2, 1.1, 2.2);
const float WARP = 1.4;
const vec3 LDIR = vec3(-0.482, 0.804, -0.375);

float hash(vec3 p) {
  p = mod(p, SMOKEP);  // floored: periodic for negative points too
  p = fract(p * 0.1031);
  p += dot(p, p.yzx + 33.33);
  return fract((p.x + p.y) * p.z);
}

float noise(vec3 p) {
  vec3 i = floor(p);
  vec3 f = p - i;
  vec3 u = f * f * (3.0 - 2.0 * f);
  float a = hash(i);
  float b = hash(i + vec3(1.0, 0.0, 0.0));
  float c = hash(i + vec3(0.0, 1.0, 0.0));
  float d = hash(i + vec3(1.0, 1.0, 0.0));
  float e = hash(i + vec3(0.0, 0.0, 1.0));
  float g = hash(i + vec3(1.0, 0.0, 1.0));
  float h = hash(i + vec3(0.0, 1.0, 1.0));
  float k = hash(i + vec3(1.0, 1.0, 1.0));
  return mix(mix(mix(a, b, u.x), mix(c, d, u.x), u.y), mix(mix(e, g, u.x), mix(h, k, u.x), u.y), u.z);
}

float sfbm(vec3 p) {
  return 0.55 * noise(p) + 0.22 * noise(2.0 * p + vec3(11.3, 7.1, 3.7)) + 0.14 * noise(4.0 * p + vec3(23.7, 41.9, 17.3)) +
         0.09 * noise(8.0 * p + vec3(5.9, 13.1, 29.3));
}

float wfbm(vec3 p) { return 0.77 * noise(p) + 0.23 * noise(2.0 * p + vec3(11.3, 7.1, 3.7)); }

// A Hermite ramp written out: 0 at e0, 1 at e1 (e0 < e1).
float ramp(float e0, float e1, float x) {
  float t = clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

float plume(vec3 x, float w2) {
  float edge = length(x.xz) / uBox.z;
  float yn = (x.y - uBox.x) / uBox.y;
  if (edge > 1.0 || yn < 0.0 || yn > 1.0) return 0.0;
  vec3 q = x * BODYSCALE - vec3(0.0, uSmoke.x, 0.0) + WARP * vec3(cos(TWOPI * w2), 2.0 * w2, sin(TWOPI * w2));
  float d1 = pow(sfbm(q), mix(4.0, 12.0, ramp(0.6, 1.0, edge)));  // thinner toward the wall
  float lid = (1.0 - ramp(0.72, 1.0, yn)) * ramp(0.0, 0.12, yn);
  float v = 0.20 * ramp(0.0, 0.02, d1) + 0.50 * ramp(0.02, 0.08, d1) + 0.18 * ramp(0.08, 1.0, d1);
  return v * lid;
}

void main() {
  // The bed test before any noise.
  float yn = (fragWorld.y - uBox.x) / uBox.y;
  if (length(fragWorld.xz) > uBox.z || yn < 0.0 || yn > 1.0) discard;
  float w2 = wfbm(fragWorld * WARPSCALE - vec3(0.0, uSmoke.y, 0.0));  // shared with the light tap
  float d = plume(fragWorld, w2);
  if (d < 0.03) discard;
  float dl = plume(fragWorld + LDIR * 0.35, w2);
  float lit = 0.28 + 0.72 * clamp((d - dl) * 3.0, 0.0, 1.0);
  lit = mix(lit, 1.0, 0.025);
  float alpha = 1.0 - exp(-d * 10.0 * uSmoke.w * uSmoke.z);
  finalColor = vec4(uColor * lit, alpha);
}
