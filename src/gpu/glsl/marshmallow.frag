#version 330
// Marshmallow: the artwork's colours pastel and soft-lit, with the normals
// bent towards a blob around the model so the extruded edges round off.
in vec2 fragTexCoord;
in vec3 fragNormal;
in vec3 fragWorld;
out vec4 finalColor;

uniform sampler2D texture0;
uniform vec4 colDiffuse;
uniform vec3 uEye;
uniform vec3 uBlobCentre;
uniform vec3 uBlobRadius;
uniform float uRound;
uniform float uDesat;
uniform float uLift;
uniform float uWrap;
uniform float uAmbient;
uniform float uDiffuse;
uniform float uRimPow;
uniform float uRimGain;
uniform float uSheenPow;
uniform float uSheenGain;
uniform float uLightX;
uniform float uLightY;
uniform float uLightZ;

const vec3 LUMA = vec3(0.299, 0.587, 0.114);

void main() {
  vec4 tex = texture(texture0, fragTexCoord) * colDiffuse;
  vec3 light = normalize(vec3(uLightX, uLightY, uLightZ));
  float lum = dot(tex.rgb, LUMA);
  vec3 base = mix(tex.rgb, vec3(lum), uDesat);
  base = mix(base, vec3(1.0), uLift);
  vec3 v = normalize(uEye - fragWorld);
  vec3 blob = normalize((fragWorld - uBlobCentre) / max(uBlobRadius, vec3(1e-4)));
  vec3 n = normalize(mix(normalize(fragNormal), blob, uRound));
  float diff = max((dot(n, light) + uWrap) / (1.0 + uWrap), 0.0);
  vec3 col = base * (uAmbient + uDiffuse * diff);
  float fres = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), uRimPow);
  col = mix(col, vec3(1.0), fres * uRimGain);
  vec3 h = normalize(light + v);
  col += pow(max(dot(n, h), 0.0), uSheenPow) * uSheenGain;
  finalColor = vec4(min(col, vec3(1.0)), tex.a);
}
