#version 330
// Mist and smoke: the world position goes to the fragment stage; the
// vertex is projected as it stands.
in vec3 vertexPosition;

uniform mat4 mvp;
uniform mat4 matModel;

out vec3 fragWorld;

void main() {
  fragWorld = (matModel * vec4(vertexPosition, 1.0)).xyz;
  gl_Position = mvp * vec4(vertexPosition, 1.0);
}
