#version 330
// Shared by the material styles: world position and world normal for the
// lighting, the atlas coordinate for the colour.
in vec3 vertexPosition;
in vec2 vertexTexCoord;
in vec3 vertexNormal;

uniform mat4 mvp;
uniform mat4 matModel;
uniform mat4 matNormal;

out vec2 fragTexCoord;
out vec3 fragWorld;
out vec3 fragNormal;

void main() {
  fragTexCoord = vertexTexCoord;
  fragWorld = (matModel * vec4(vertexPosition, 1.0)).xyz;
  fragNormal = normalize((matNormal * vec4(vertexNormal, 0.0)).xyz);
  gl_Position = mvp * vec4(vertexPosition, 1.0);
}
