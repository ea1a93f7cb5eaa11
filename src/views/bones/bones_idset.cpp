/*
 * Keeps a selection of nonzero ids as a lead id plus a vector of other members, with zero meaning
 * no lead. Toggle and Range move the lead, Set and Clear reset it, and All merges lead and others
 * into one sorted list.
 */
#include <algorithm>

#include "views/bones/bones.h"

namespace views {

namespace {

void addMore(std::vector<int>& more, int id) {
  if (std::find(more.begin(), more.end(), id) == more.end()) more.push_back(id);
}

void dropMore(std::vector<int>& more, int id) {
  if (auto it = std::find(more.begin(), more.end(), id); it != more.end()) more.erase(it);
}

}  // namespace

bool idSet::Has(int id) const {
  return id != 0 && (id == Lead || std::find(more.begin(), more.end(), id) != more.end());
}

void idSet::Set(int id) {
  Lead = id;
  more.clear();
}

void idSet::Clear() { Set(0); }

void idSet::Toggle(int id) {
  if (id == 0) return;
  if (!Has(id)) {
    if (Lead != 0) addMore(more, Lead);
    dropMore(more, id);
    Lead = id;
    return;
  }
  if (id != Lead) {
    dropMore(more, id);
    return;
  }
  // Removing the lead promotes the smallest other id: lead 5 with more {9, 3} becomes lead 3 with
  // more {9}.
  Lead = 0;
  if (!more.empty()) {
    const auto it = std::min_element(more.begin(), more.end());
    Lead = *it;
    more.erase(it);
  }
}

std::vector<int> idSet::All() const {
  std::vector<int> out = more;
  if (Lead != 0) addMore(out, Lead);
  std::sort(out.begin(), out.end());
  return out;
}

void idSet::Range(int to, std::span<const int> order) {
  if (to == 0) return;
  const auto from = std::find(order.begin(), order.end(), Lead);
  const auto at = std::find(order.begin(), order.end(), to);
  if (Lead == 0 || from == order.end() || at == order.end()) {
    Set(to);
    return;
  }
  // From lead 4 to 7 in order [4, 2, 7], ids 4, 2 and 7 join more, then 7 leaves more to become
  // the lead. Earlier members stay selected.
  addMore(more, Lead);
  const auto [lo, hi] = std::minmax(from, at);
  for (auto it = lo; it <= hi; ++it) addMore(more, *it);
  dropMore(more, to);
  Lead = to;
}

}  // namespace views
