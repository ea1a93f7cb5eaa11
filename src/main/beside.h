#pragma once
// Start-up work done on a thread of its own while the main thread waits on
// the window system and the GL driver.
#include <functional>
#include <system_error>
#include <thread>
#include <utility>

namespace startup {

// Runs a function on a thread of its own from construction; Finish waits for
// it. Without a thread the function runs in Finish instead, on the caller's
// thread, so that it has run once Finish returns either way.
class Beside {
 public:
  explicit Beside(std::function<void()> fn) : fn_(std::move(fn)) {
    try {
      thread_ = std::thread(fn_);
    } catch (const std::system_error&) {
    }
  }
  ~Beside() { Finish(); }
  Beside(const Beside&) = delete;
  Beside& operator=(const Beside&) = delete;

  void Finish() {
    if (thread_.joinable()) {
      thread_.join();
    } else if (fn_) {
      fn_();
    }
    fn_ = nullptr;
  }

 private:
  std::function<void()> fn_;
  std::thread thread_;
};

}  // namespace startup
