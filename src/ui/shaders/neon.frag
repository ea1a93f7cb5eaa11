#version 330
// Lit panels: fill, rim and a glow that fades to nothing at the quad's edge.
// Geometry comes in window pixels (y down) and is never clipped, so a panel
// cut by a clip keeps its look.
in vec2 fragTexCoord;
in vec4 fragColor;
out vec4 finalColor;

uniform vec4 uBox;    // x, y, width, height
uniform vec4 uShape;  // corner radius, rim width, glow reach, lit 0..1
uniform vec4 uFill;   // RGBA 0..1
uniform vec4 uEdge;   // RGBA 0..1
uniform vec4 uView;   // target height, pixels per window pixel, halo only, 0

// The cubic ramp written out (a plain smoothstep is undefined for equal edges).
float ramp(float e0, float e1, float x) {
  float t = clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

// Straight-alpha "over": colour c at alpha a over dst.
vec4 over(vec4 dst, vec3 c, float a) {
  float oa = a + dst.a * (1.0 - a);
  if (oa <= 0.0) return vec4(0.0);
  return vec4((c * a + dst.rgb * dst.a * (1.0 - a)) / oa, oa);
}

void main() {
  vec2 p = vec2(gl_FragCoord.x, uView.x - gl_FragCoord.y) / uView.y;
  vec2 ext = uBox.zw * 0.5;  // the box's extent from its centre
  float r = uShape.x;
  vec2 q = abs(p - (uBox.xy + ext)) - ext + r;
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;

  float t = 1.0 - clamp(max(d, 0.0) / uShape.z, 0.0, 1.0);
  float g = t * t * t * uShape.w;
  if (uView.z > 0.5) g *= ramp(-1.0, 0.0, d);

  vec4 col = vec4(0.0);
  col = over(col, uEdge.rgb, uEdge.a * g * 0.6);
  col = over(col, uFill.rgb, uFill.a * (1.0 - ramp(-1.0, 0.0, d)));
  if (uShape.y > 0.0) {
    float rim = 1.0 - ramp(uShape.y - 0.5, uShape.y + 0.5, abs(d));
    col = over(col, uEdge.rgb, uEdge.a * rim * (0.45 + 0.55 * uShape.w));
  }
  if (col.a <= 0.0) discard;
  finalColor = col;
}
