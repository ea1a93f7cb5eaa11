#include "doc/rig_doc.h"

namespace doc {

namespace {

struct stampMix {
  uint64_t h = 1469598103934665603ull;
  void add(uint64_t v) { h = (h ^ v) * 1099511628211ull; }
  void add(int v) { add(static_cast<uint64_t>(static_cast<int64_t>(v))); }
};

const Layer* layerByID(const Document& d, int id) {
  for (const auto& l : d.Layers)
    if (l && l->ID == id) return l.get();
  return nullptr;
}

}  // namespace

uint64_t PartStamp(const Document& d, const Part& part) {
  stampMix m;
  for (const PartRef& r : part.Refs) {
    m.add(r.LayerID);
    m.add(r.Anchor);
    if (const Layer* l = layerByID(d, r.LayerID)) m.add(l->ContentRev());
  }
  m.add(d.W);
  m.add(d.H);
  return m.h;
}

}  // namespace doc
