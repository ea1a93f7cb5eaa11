// fuzz-links: i18n
// A damaged catalog loads without crashing, and every text it keeps formats
// safely with the arguments its key promises.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/sprintf.h"
#include "i18n/catalog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view json(reinterpret_cast<const char*>(data), size);
  const i18n::detail::Catalog c = i18n::detail::Parse("pl", json);
  const base::Arg args[] = {base::Arg(int64_t(-3)), base::Arg("text"), base::Arg(2.5)};
  for (const auto& [key, text] : c.text) {
    if (i18n::Verbs(text) != i18n::Verbs(key)) __builtin_trap();
    (void)base::SprintfV(text, args);
  }
  for (const auto& [key, forms] : c.plural) {
    for (const auto& f : forms) {
      if (!f.empty() && i18n::Verbs(f) != i18n::Verbs(key)) __builtin_trap();
      (void)base::SprintfV(f, args);
    }
  }
  return 0;
}
