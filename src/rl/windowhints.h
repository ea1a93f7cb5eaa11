#pragma once
// The window and context GLFW is asked for, from raylib's configuration
// flags: an OpenGL 3.3 core context and the flags' window traits. Shared by
// InitWindow and the bare-window floor the start-up is measured against
// (bench/glfloor.cpp), so both ask the driver for the same thing.
namespace rl {

// Sets GLFW's window hints for the flags; glfwInit must have succeeded.
void SetWindowHints(unsigned int flags);

}  // namespace rl
