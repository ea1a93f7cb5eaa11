#version 330
// Lam::pula: tinted glass bricks lit by three lamps that may circle the
// model, with highlights, a reflected room and rays from the brick corners.
in vec2 fragTexCoord;
in vec3 fragNormal;
in vec3 fragWorld;
out vec4 finalColor;

uniform sampler2D texture0;
uniform vec4 colDiffuse;
uniform vec3 uEye;
uniform float uTime;
uniform vec3 uBlobCentre;
uniform vec3 uBlobRadius;
uniform mat4 uBrick;
uniform float uVibrance;
uniform float uAlpha;
uniform float uAmbient;
uniform float uExposure;
uniform float uLamp0On;
uniform float uLamp1On;
uniform float uLamp2On;
uniform float uOrbitOn;
uniform float uOrbitRate;
uniform float uOrbitDist;
uniform float uOrbitLift;
uniform float uFalloff;
uniform float uDiffuse;
uniform float uWrap;
uniform float uTransOn;
uniform float uTransPow;
uniform float uTransGain;
uniform float uSpecOn;
uniform float uSpecPow;
uniform float uSpecGain;
uniform float uEnvOn;
uniform float uFresPow;
uniform float uEnvGain;
uniform float uSparkOn;
uniform float uGlintPow;
uniform float uSparkGain;
uniform float uCornerTilt;
uniform float uRayFall;
uniform float uSpike;
uniform float uEdgeOn;
uniform float uEdge;
uniform vec3 uLamp0;
uniform vec3 uLamp1;
uniform vec3 uLamp2;
uniform vec3 uSky;
uniform vec3 uGround;

const vec3 LUMA = vec3(0.299, 0.587, 0.114);
const int LAMPS = 3;
const float TAU = 6.2831853;
const float INSET = 0.002;

vec3 vibrance(vec3 c, float a) {
  float sat = max(c.r, max(c.g, c.b)) - min(c.r, min(c.g, c.b));
  return mix(vec3(dot(c, LUMA)), c, 1.0 + a * (1.0 - sat));
}

void main() {
  vec4 tex = texture(texture0, fragTexCoord) * colDiffuse;
  vec3 base = vibrance(tex.rgb, uVibrance);
  vec3 n = normalize(fragNormal);
  vec3 v = normalize(uEye - fragWorld);

  mat3 T = mat3(uBrick);
  vec3 nb = normalize(T * n);
  vec3 b = (uBrick * vec4(fragWorld, 1.0)).xyz;
  vec3 q = fract(b - nb * INSET);
  vec3 d = q - 0.5;
  d = mix(d, 0.5 * nb, abs(nb));

  vec3 up = abs(nb).y > 0.5 ? vec3(0.0, 0.0, 1.0) : vec3(0.0, 1.0, 0.0);
  vec3 t1 = normalize(cross(up, nb));
  vec3 t2 = cross(nb, t1);
  vec2 f = vec2(dot(d, t1), dot(d, t2));
  vec2 rel = f - sign(f) * 0.5;
  float cd = length(rel);
  vec3 nCorner = normalize(transpose(T) * normalize(nb + (t1 * f.x + t2 * f.y) * uCornerTilt));

  float orbit = max(uBlobRadius.x, max(uBlobRadius.y, uBlobRadius.z)) * uOrbitDist;
  float phase = uTime * uOrbitRate * uOrbitOn;
  vec3 lampCol[LAMPS] = vec3[LAMPS](uLamp0 * uLamp0On, uLamp1 * uLamp1On, uLamp2 * uLamp2On);

  vec3 lit = base * uAmbient;
  vec3 gloss = vec3(0.0);
  vec3 spark = vec3(0.0);
  for (int i = 0; i < LAMPS; ++i) {
    float a = phase + float(i) * TAU / 3.0;
    vec3 lamp = uBlobCentre + vec3(cos(a), uOrbitLift, sin(a)) * orbit;
    vec3 toLamp = lamp - fragWorld;
    float dist = length(toLamp);
    vec3 L = toLamp / max(dist, 1e-4);
    vec3 colour = lampCol[i];
    float dn = dist / max(orbit, 1e-4);
    float atten = 1.0 / (1.0 + dn * dn * uFalloff);
    float diff = max((dot(n, L) + uWrap) / (1.0 + uWrap), 0.0);
    lit += base * colour * (diff * uDiffuse * atten);
    float trans = pow(max(dot(-L, v), 0.0), uTransPow);
    lit += base * colour * (trans * uTransGain * uTransOn * atten);
    vec3 hv = normalize(L + v);
    gloss += colour * (pow(max(dot(n, hv), 0.0), uSpecPow) * uSpecGain * uSpecOn * atten);
    spark += colour * (pow(max(dot(nCorner, hv), 0.0), uGlintPow) * atten);
  }

  float fres = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), uFresPow);
  vec3 refl = reflect(-v, n);
  vec3 col = lit + gloss + mix(uGround, uSky, clamp(refl.y * 0.5 + 0.5, 0.0, 1.0)) * (fres * uEnvGain * uEnvOn);

  // The angle is undefined at the exact centre of a face: take 0 there.
  float ang = (rel.x == 0.0 && rel.y == 0.0) ? 0.0 : atan(rel.y, rel.x);
  float star = pow(abs(cos(ang * 2.0)), uSpike);
  col += spark * (exp(-cd * uRayFall) * star * uSparkGain * uSparkOn);

  vec3 e = min(q, 1.0 - q) + abs(nb);
  float edgeDist = min(e.x, min(e.y, e.z));
  float t = clamp(edgeDist / 0.10, 0.0, 1.0);
  col *= 1.0 - uEdge * uEdgeOn * (1.0 - t * t * (3.0 - 2.0 * t));

  col = 1.0 - exp(-max(col, vec3(0.0)) * uExposure);
  finalColor = vec4(col, tex.a * uAlpha);
}
