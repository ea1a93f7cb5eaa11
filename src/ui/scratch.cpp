#include "ui/scratch.h"

#include <array>

#include "i18n/i18n.h"
#include "ui/text.h"

namespace ui::detail {

namespace {

// Kept texts: a set-associative table of 1024 slots in sets of four; a
// text that does not fit evicts the least recently used of its set, so the
// table holds what the panes on screen show and forgets old slider values.
struct keptSlot {
  uint64_t key = 0;
  uint64_t used = 0;  // 0: empty
  std::string text;
};

struct keptTable {
  static constexpr size_t kSets = 256, kWays = 4;
  std::array<keptSlot, kSets * kWays> slots;
  uint64_t clock = 0;

  keptSlot* set(uint64_t key) { return &slots[(key ^ (key >> 29)) % kSets * kWays]; }
};

keptTable& table() {
  static keptTable t;
  return t;
}

}  // namespace

const std::string* FindKept(uint64_t key) {
  keptTable& t = table();
  keptSlot* s = t.set(key);
  for (size_t i = 0; i < keptTable::kWays; ++i) {
    if (s[i].used && s[i].key == key) {
      s[i].used = ++t.clock;
      return &s[i].text;
    }
  }
  return nullptr;
}

const std::string& Keep(uint64_t key, std::string text) {
  keptTable& t = table();
  keptSlot* s = t.set(key);
  keptSlot* out = s;
  for (size_t i = 1; i < keptTable::kWays; ++i) {
    if (s[i].used < out->used) out = &s[i];
  }
  out->key = key;
  out->used = ++t.clock;
  out->text = std::move(text);
  return out->text;
}

void AddLanguage(TextKey& k) {
  const i18n::Lang lang = i18n::Current();
  k.Add(std::string_view(lang));
}

std::string_view FrameCopy(std::string_view s) { return KeepFrameText(s); }

}  // namespace ui::detail
