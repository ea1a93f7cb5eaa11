#version 330
// Golden Pellam: a candle behind cut glass in every brick (cell). The artwork
// gives only brightness; the hues come from the four colours.
in vec2 fragTexCoord;
in vec3 fragNormal;
in vec3 fragWorld;
out vec4 finalColor;

uniform sampler2D texture0;
uniform vec4 colDiffuse;
uniform vec3 uEye;
uniform float uTime;
uniform mat4 uBrick;
uniform float uGlass;
uniform float uPool;
uniform float uCore;
uniform float uWick;
uniform float uWickPow;
uniform float uBurn;
uniform float uBevel;
uniform float uBevelAmt;
uniform float uFacet;
uniform float uSeam;
uniform float uDarkLo;
uniform float uDarkHi;
uniform float uEmberGlow;
uniform float uJitter;
uniform float uRateA;
uniform float uRateB;
uniform float uRateC;
uniform float uSwell;
uniform float uSwellRate;
uniform float uSwellPitch;
uniform float uRimPow;
uniform float uEnvGain;
uniform float uSpecPow;
uniform float uSpecGain;
uniform float uExposure;
uniform float uKeyX;
uniform float uKeyY;
uniform float uKeyZ;
uniform vec3 uFlame;
uniform vec3 uEmber;
uniform vec3 uSky;
uniform vec3 uGround;

const vec3 LUMA = vec3(0.299, 0.587, 0.114);
const float INSET = 0.002;

vec3 brickHash(vec3 p) {
  p = fract(p * vec3(0.1031, 0.1030, 0.0973));
  p += dot(p, p.yxz + 33.33);
  return fract((p.xxy + p.yxx) * p.zyx);
}

// The smooth ramp from e0 to e1, written out so that reversed edges are
// defined; equal edges give `same` (what the ramp approaches as they meet).
float ramp(float e0, float e1, float x, float same) {
  if (e0 == e1) return same;
  float t = clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

void main() {
  vec4 tex = texture(texture0, fragTexCoord) * colDiffuse;
  vec3 key = normalize(vec3(uKeyX, uKeyY, uKeyZ));
  float lum = dot(tex.rgb, LUMA);
  vec3 nf = normalize(fragNormal);
  vec3 v = normalize(uEye - fragWorld);

  mat3 T = mat3(uBrick);
  vec3 nb = normalize(T * nf);
  vec3 b = (uBrick * vec4(fragWorld, 1.0)).xyz;
  // Walls lie on brick boundaries: step into the fragment's own brick.
  vec3 inside = b - nb * INSET;
  vec3 id = floor(inside);
  vec3 q = inside - id;
  vec3 rnd = brickHash(id);
  vec3 d = q - 0.5;
  d = mix(d, 0.5 * nb, abs(nb));

  float r = length(d);
  float t = clamp((r - 0.5) / (sqrt(0.75) - 0.5), 0.0, 1.0);
  float core = pow(1.0 - t, uCore);
  vec3 e = min(q, 1.0 - q) + abs(nb);
  float edge = min(e.x, min(e.y, e.z));

  // No chamfer width: no chamfer.
  vec3 bevel = d * (1.0 - abs(nb)) * (ramp(uBevel, 0.0, edge, 0.0) * uBevelAmt);
  vec3 nbc = normalize(nb + bevel + (rnd - 0.5) * uFacet);
  vec3 n = normalize(transpose(T) * nbc);

  float ph = rnd.x * 6.2831853;
  float jit = 0.58 * sin(uTime * uRateA + ph) + 0.30 * sin(uTime * uRateB + 2.3 * ph) +
              0.12 * sin(uTime * uRateC + 4.7 * ph);
  float sw = sin(uTime * uSwellRate + dot(b, vec3(uSwellPitch, 1.3 * uSwellPitch, 0.75 * uSwellPitch)));
  float flicker = 1.0 + uJitter * jit + uSwell * sw;

  // Equal thresholds: a hard step, lit at or above it. No mortar width: no mortar.
  float alive = ramp(uDarkLo, uDarkHi, lum, lum >= uDarkLo ? 1.0 : 0.0);
  float burn = pow(clamp(lum, 0.0, 1.0), uBurn);
  float seam = ramp(0.0, uSeam, edge, 1.0);
  float lamp = core * seam * flicker;

  vec3 col = uFlame * (uGlass * burn * flicker) + uFlame * (lamp * uPool * burn * alive) +
             uFlame * (pow(1.0 - t, uWickPow) * seam * flicker * uWick * alive) +
             uEmber * (lamp * uEmberGlow * (1.0 - alive));

  float fres = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), uRimPow);
  vec3 refl = reflect(-v, n);
  col += mix(uGround, uSky, clamp(refl.y * 0.5 + 0.5, 0.0, 1.0)) * (fres * uEnvGain);
  vec3 hv = normalize(key + v);
  col += uSky * (pow(max(dot(n, hv), 0.0), uSpecPow) * uSpecGain);

  col = 1.0 - exp(-max(col, vec3(0.0)) * uExposure);
  finalColor = vec4(col, tex.a);
}
