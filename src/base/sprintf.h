#pragma once
// printf-style formatting with the verbs the program's texts use:
//   %s %d %q %v %x %X %g %f %e %w %% with flags "+-0 #", width and precision.
// Arguments are checked at run time: a verb that does not fit its argument
// prints a visible mark such as "%!d(string=abc)", a missing argument
// "%!d(MISSING)", and extra arguments "%!(EXTRA string=x)". Nothing is ever
// undefined behaviour, so catalog texts can never crash the program.
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/error.h"

namespace base {

struct Arg {
  enum class Kind { Int, Uint, Float, Str, Bool, Err, Char };
  Kind kind = Kind::Int;
  int64_t i = 0;
  uint64_t u = 0;
  double f = 0;
  std::string_view s;  // Str and Err (the message)
  const Error* err = nullptr;
  bool f32 = false;  // a float32 prints its own shortest form

  Arg(bool v) : kind(Kind::Bool), i(v) {}
  Arg(char32_t c) : kind(Kind::Char), i(int64_t(c)) {}
  template <std::signed_integral T>
  Arg(T v) : kind(Kind::Int), i(v) {}
  template <std::unsigned_integral T>
    requires(!std::same_as<T, bool>)
  Arg(T v) : kind(Kind::Uint), u(v) {}
  Arg(float v) : kind(Kind::Float), f(v), f32(true) {}
  Arg(double v) : kind(Kind::Float), f(v) {}
  Arg(std::string_view v) : kind(Kind::Str), s(v) {}
  Arg(const std::string& v) : kind(Kind::Str), s(v) {}
  Arg(const char* v) : kind(Kind::Str), s(v ? std::string_view(v) : std::string_view("<nil>")) {}
  Arg(const Error& e) : kind(Kind::Err), s(e.msg), err(&e) {}
};

std::string SprintfV(std::string_view format, std::span<const Arg> args);

template <class... A>
std::string Sprintf(std::string_view format, const A&... args) {
  const Arg list[] = {Arg(args)..., Arg(0)};
  return SprintfV(format, std::span<const Arg>(list, sizeof...(A)));
}

// An error whose message is the formatted text. When an Error argument is
// given (normally for %w) the new error keeps its kind and sys.
Error ErrorfV(std::string_view format, std::span<const Arg> args);

template <class... A>
Error Errorf(std::string_view format, const A&... args) {
  const Arg list[] = {Arg(args)..., Arg(0)};
  return ErrorfV(format, std::span<const Arg>(list, sizeof...(A)));
}

// The same as Errorf with an explicit kind.
template <class... A>
Error ErrorfK(ErrKind kind, std::string_view format, const A&... args) {
  Error e = Errorf(format, args...);
  e.kind = kind;
  return e;
}

// Go-style double-quoted text with escapes (the %q verb).
std::string Quote(std::string_view s);

}  // namespace base
