#version 330
// Checkerboards, grids, grip dots and dot fields. One decision per window
// pixel, made at the pixel's centre relative to the pattern's origin, so the
// picture is the same at any target scale and under any clip.
in vec2 fragTexCoord;
in vec4 fragColor;
out vec4 finalColor;

uniform vec4 uRect;   // pattern origin and size, window pixels
uniform vec4 uShape;  // per kind (see below)
uniform vec4 uColA;   // RGBA 0..1
uniform vec4 uColB;
uniform vec4 uView;   // target height, soft, kind, pixels per window pixel

float ramp(float e0, float e1, float x) {
  float t = clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

// 1 inside a mark of width w at distance d (soft: a one-pixel ramp).
float band(float d, float w) {
  if (uView.y > 0.5) return 1.0 - ramp(w - 0.5, w + 0.5, d);
  return d <= w - 0.001 ? 1.0 : 0.0;
}

// Grip dots fade over the first and last three along the lattice.
float endFade(float i, float along) {
  float e = min(i, along - 1.0 - i);
  return e < 3.0 ? (e + 1.0) / 4.0 : 1.0;
}

void main() {
  vec2 p = floor(vec2(gl_FragCoord.x, uView.x - gl_FragCoord.y) / uView.w) + 0.5 - uRect.xy;
  int kind = int(uView.z + 0.5);
  vec4 col;
  if (kind == 0) {  // checkerboard; uShape.x = cell
    vec2 c = p / uShape.x;
    float odd = mod(floor(c.x) + floor(c.y), 2.0);
    if (uView.y > 0.5) {
      float e = min(abs(fract(c.x) - 0.5), abs(fract(c.y) - 0.5));
      odd = mix(odd, 0.5, (1.0 - ramp(0.0, 0.5 / uShape.x, 0.5 - e)) * 0.5);
    }
    col = mix(uColA, uColB, odd);
  } else if (kind == 1) {  // grid; uShape = (cell, major every n, line width, 0); A minor, B major
    vec2 idx = floor(p / uShape.x);
    vec2 d = p - idx * uShape.x;
    float lx = band(d.x, uShape.z), ly = band(d.y, uShape.z);
    float a = max(lx, ly);
    if (a <= 0.0) discard;
    bool major = (lx > 0.0 && mod(idx.x, uShape.y) < 0.5) || (ly > 0.0 && mod(idx.y, uShape.y) < 0.5);
    col = major ? uColB : uColA;
    col.a *= a;
  } else if (kind == 2) {  // grip dots; uShape = (along, across, vertical, 0)
    vec2 q = uShape.z > 0.5 ? p.yx : p;
    vec2 n = floor(q / 6.0);
    if (n.x < 0.0 || n.y < 0.0 || n.x >= uShape.x || n.y >= uShape.y) discard;
    float a = band(q.x - 6.0 * n.x, 2.0) * band(q.y - 6.0 * n.y, 2.0);
    if (a <= 0.0) discard;
    col = uColA;
    col.a *= a * endFade(n.x, uShape.x);
  } else {  // dot field; uShape.x = pitch
    vec2 n = floor(p / uShape.x);
    vec2 d = p - n * uShape.x;
    float a = band(d.x, 2.0) * band(d.y, 2.0);
    vec2 ext = uRect.zw * 0.5;
    float m = max(abs(p.x - ext.x) / ext.x, abs(p.y - ext.y) / ext.y);
    float t = clamp(2.0 * (m - 0.5), 0.0, 1.0);
    float k = 1.0 - t * t * (3.0 - 2.0 * t);
    if (a <= 0.0 || k <= 0.0) discard;
    col = uColA;
    col.a *= a * k;
  }
  finalColor = col;
}
