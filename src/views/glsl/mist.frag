#version 330
// Drifting banks of fog: two banks of periodic value noise slide through
// each other on a horizontal layer. Every drift enters the lattice with
// components equal to itself or zero, and the lattice wraps on MISTP, so a
// bank repeats exactly when its drift wraps.
in vec3 fragWorld;

uniform vec3 uColor;
uniform vec4 uFog;    // intensity, height, world units per cell, strength
uniform vec4 uDrift;  // bank A, bank B, churn angle
uniform float uSeed;  // the layer's offset into the noise

out vec4 finalColor;

const float MISTP = 8.0;
const float EXTENT = 14.0;
const float OCTA = 2.0;
const float OCTB = 4.0;

// GLSL's mod is floored, so the lattice is periodic for negative points too.
float hash(vec2 p) {
  p = mod(p, MISTP);
  return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453);
}

float noise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = p - i;
  vec2 u = f * f * (3.0 - 2.0 * f);
  float a = hash(i);
  float b = hash(i + vec2(1.0, 0.0));
  float c = hash(i + vec2(0.0, 1.0));
  float d = hash(i + vec2(1.0, 1.0));
  return mix(mix(a, b, u.x), mix(c, d, u.x), u.y);
}

// Whole octave multiples, so every octave repeats on the same period.
float fbm(vec2 p) {
  return 0.52 * noise(p) + 0.30 * noise(OCTA * p + vec2(17.3, 9.1)) + 0.18 * noise(OCTB * p + vec2(31.7, 47.9));
}

// A Hermite ramp written out: 0 at e0, 1 at e1 (e0 < e1).
float ramp(float e0, float e1, float x) {
  float t = clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

void main() {
  vec2 q = fragWorld.xz / uFog.z + vec2(uSeed, 0.73 * uSeed);
  float bankA = fbm(q + vec2(0.0, uDrift.x));
  float bankB = fbm(q + vec2(uDrift.y, uDrift.y));
  float n = mix(bankA, bankB, 0.35 + 0.15 * sin(uDrift.z));
  float cover = ramp(0.42, 0.72, n);
  float h = fragWorld.y / max(uFog.y, 1e-4);
  float heightFade = 1.0 - ramp(0.15, 1.0, h);  // the fog belongs to the ground
  float rimFade = 1.0 - ramp(0.55, 1.0, length(fragWorld.xz) / EXTENT);
  float alpha = uFog.x * uFog.w * cover * heightFade * rimFade;
  if (alpha < 0.004) discard;
  finalColor = vec4(uColor * (0.92 + 0.16 * n), alpha);
}
