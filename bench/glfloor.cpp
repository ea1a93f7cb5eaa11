// The least a window program costs on this machine: a GLFW window with the
// context the program asks for (rl::SetWindowHints with the program's
// flags), one clear, one buffer swap, and out. scripts/bench_app.sh times it
// as a whole process, in turn with the program's own first frame, so that
// the program's start is read as a ratio to the floor instead of as an
// absolute time on a shared machine.
//
//   glfloor [WIDTH HEIGHT [HOLD_MS]]   (1280 x 800 by default)
//
// HOLD_MS keeps the window shown that long after the swap, so that a timer
// reading the screen from outside (firstpaint) sees it.
//
// Exit status 1 when the window cannot be opened.
#include <epoxy/gl.h>
// epoxy first: it replaces the system GL header GLFW would include.
#include <GLFW/glfw3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "rl/windowhints.h"

int main(int argc, char** argv) {
  int w = 1280, h = 800, hold = 0;
  if (argc >= 3) {
    w = std::atoi(argv[1]);
    h = std::atoi(argv[2]);
  }
  if (argc == 4) hold = std::atoi(argv[3]);
  if ((argc != 1 && argc != 3 && argc != 4) || w <= 0 || h <= 0 || hold < 0) {
    std::fputs("usage: glfloor [WIDTH HEIGHT [HOLD_MS]]\n", stderr);
    return 2;
  }
  if (!glfwInit()) return 1;
  // The program's flags: resizable, 4x multisampling, vertical sync, high DPI.
  const unsigned flags = 0x2064;
  rl::SetWindowHints(flags);
  GLFWwindow* win = glfwCreateWindow(w, h, "floor", nullptr, nullptr);
  if (!win) {
    glfwTerminate();
    return 1;
  }
  glfwMakeContextCurrent(win);
  glfwSwapInterval(1);
  glClearColor(0.2f, 0.2f, 0.2f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glfwSwapBuffers(win);
  if (hold > 0) {
    glFinish();
    std::this_thread::sleep_for(std::chrono::milliseconds(hold));
  }
  glfwDestroyWindow(win);
  glfwTerminate();
  return 0;
}
