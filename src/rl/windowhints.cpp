/*
 * Translates raylib's configuration flag bits into GLFW window hints for the next window created,
 * always asking for a forward-compatible OpenGL 3.3 core context with a 24-bit depth buffer.
 */
#include "rl/windowhints.h"

#include <GLFW/glfw3.h>

#include "rl/rl.h"

namespace rl {

void SetWindowHints(unsigned int f) {
  // Resets every hint first, so hints left by an earlier call or window do not carry over; each
  // hint set below then applies to the next window created.
  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_API);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
  glfwWindowHint(GLFW_RESIZABLE, (f & FLAG_WINDOW_RESIZABLE) ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_VISIBLE, (f & FLAG_WINDOW_HIDDEN) ? GLFW_FALSE : GLFW_TRUE);
  glfwWindowHint(GLFW_DECORATED, (f & FLAG_WINDOW_UNDECORATED) ? GLFW_FALSE : GLFW_TRUE);
  glfwWindowHint(GLFW_FLOATING, (f & FLAG_WINDOW_TOPMOST) ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_MAXIMIZED, (f & FLAG_WINDOW_MAXIMIZED) ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_FOCUSED, (f & FLAG_WINDOW_UNFOCUSED) ? GLFW_FALSE : GLFW_TRUE);
  glfwWindowHint(GLFW_TRANSPARENT_FRAMEBUFFER, (f & FLAG_WINDOW_TRANSPARENT) ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_SAMPLES, (f & FLAG_MSAA_4X_HINT) ? 4 : 0);
  glfwWindowHint(GLFW_SCALE_TO_MONITOR, (f & FLAG_WINDOW_HIGHDPI) ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_DEPTH_BITS, 24);
}

}  // namespace rl
