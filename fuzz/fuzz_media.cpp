// fuzz-links: media userlib imgedit config base rl_core
// A media picture's sidecar comes from the user's library folder: any bytes
// read without a crash, and what a sidecar gives is written and read back
// the same (name, tags, times, role and source).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/json.h"
#include "media/media.h"
#include "userlib/store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto sc = userlib::detail::DecodeSidecar(text);
  if (!sc) return 0;
  media::Item it;
  sc->meta.Into(it);
  if (sc->extra) (void)it.DecodeExtra(*sc->extra);
  if (it.Role != media::RoleNone && it.Role != media::RoleBrush && it.Role != media::RoleReference) __builtin_trap();
  // Written as the store writes it, and read again.
  base::Json j = base::Json::object();
  j["version"] = 1;
  it.Store().AppendTo(j);
  auto extra = it.EncodeExtra();
  if (!extra) __builtin_trap();
  if (!extra->is_null()) j["extra"] = *extra;
  auto out = base::DumpJson(j);
  if (!out) return 0;
  auto back = userlib::detail::DecodeSidecar(*out);
  if (!back) __builtin_trap();
  media::Item again;
  back->meta.Into(again);
  if (back->extra) (void)again.DecodeExtra(*back->extra);
  if (again.Name != it.Name || again.Tags != it.Tags || again.Added != it.Added || again.Used != it.Used) __builtin_trap();
  if (again.Role != it.Role || again.Source != it.Source) __builtin_trap();
  return 0;
}
