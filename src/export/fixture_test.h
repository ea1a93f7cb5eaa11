#pragma once
// The drawing the writer tests export, and where they keep the files a
// person may want to open: under $VORLIE_TEST_OUT when that is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "base/file.h"
#include "doc/document.h"

namespace exporter::testing {

inline void paint(doc::Document& d, int layer, int x0, int y0, int x1, int y1, doc::Color c) {
  for (int y = y0; y <= y1; y++)
    for (int x = x0; x <= x1; x++) d.Layers[size_t(layer)]->Pixels[size_t(x + y * d.W)] = c;
}

// Two layers, three islands: two blocks on "Layer 1" and, half over the
// first of them and in front of it, a bar on "front". No two filled slots
// touch along an edge only, so the solid is a proper 2-manifold.
inline std::unique_ptr<doc::Document> twoLayers() {
  auto d = doc::New(8, 6);
  d->SetSlug("fixture");
  d->Layers[0]->Name = "Layer 1";
  d->AddLayer("front", 1);
  d->Layers[1]->ZOffset = 1;
  paint(*d, 0, 1, 1, 3, 2, {200, 40, 30, 255});
  paint(*d, 0, 5, 1, 6, 3, {30, 60, 220, 255});
  paint(*d, 1, 2, 2, 3, 4, {240, 200, 40, 255});
  return d;
}

// Copies a written file to $VORLIE_TEST_OUT/<name> when that variable is set.
inline void keep(const std::string& path, const std::string& name) {
  const char* root = std::getenv("VORLIE_TEST_OUT");
  if (!root || !*root) return;
  auto bytes = base::ReadFile(path);
  ASSERT_TRUE(bytes.has_value()) << path;
  ASSERT_TRUE(base::WriteFileAtomic(std::string(root) + "/" + name, *bytes).has_value()) << root;
}

}  // namespace exporter::testing
