#pragma once
// The drawings the export tests write, and where they keep the files a
// person may want to open: under $VORLIE_TEST_OUT when that is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "base/file.h"
#include "doc/anim.h"
#include "doc/document.h"
#include "doc/rig.h"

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

inline constexpr doc::Color kRed{200, 40, 30, 255};
inline constexpr doc::Color kBlue{30, 60, 220, 255};

// One red block on an 8x6 document named "block".
inline std::unique_ptr<doc::Document> oneBlock() {
  auto d = doc::New(8, 6);
  d->SetSlug("block");
  paint(*d, 0, 1, 1, 3, 2, kRed);
  return d;
}

// One island with a grid of single-cell holes: every hole adds four walls, so
// the island has well over 65,535 vertices.
inline std::unique_ptr<doc::Document> manyVertices() {
  auto d = doc::New(140, 140);
  paint(*d, 0, 0, 0, 139, 139, kRed);
  for (int y = 1; y < 139; y += 2)
    for (int x = 1; x < 139; x += 2) d->Layers[0]->Pixels[size_t(x + y * d->W)] = {};
  return d;
}

// Three islands on one layer bound to three bones. The bone "hand" is listed
// first although its parent "arm" comes later; "arm" hangs from "body". Two
// phrases: "wave" (stepped, turning the arm) and "grow" (scaling the body).
inline std::unique_ptr<doc::Document> rigged() {
  auto d = doc::New(16, 8);
  d->SetSlug("puppet");
  paint(*d, 0, 1, 2, 4, 6, kRed);     // body
  paint(*d, 0, 6, 3, 9, 4, kBlue);    // arm
  paint(*d, 0, 11, 3, 13, 5, kRed);   // hand
  d->Rig = std::make_unique<doc::Rig>();
  doc::Rig& r = *d->Rig;
  const int hand = r.AddBone(0, "hand", {11, 4, 0, 0}, 2);
  const int body = r.AddBone(0, "body", {2, 6, -90, 0}, 4);
  const int arm = r.AddBone(body, "arm", {2, 3, 90, 0}, 5);
  EXPECT_TRUE(r.SetBoneParent(hand, arm));
  const int id = d->Layers[0]->ID;
  const int pBody = r.AddPart("body", {{id, 1 + 2 * 16}});
  const int pArm = r.AddPart("arm", {{id, 6 + 3 * 16}});
  const int pHand = r.AddPart("hand", {{id, 11 + 3 * 16}});
  EXPECT_TRUE(r.BindPart(pBody, body));
  EXPECT_TRUE(r.BindPart(pArm, arm));
  EXPECT_TRUE(r.BindPart(pHand, hand));
  d->Anim = std::make_unique<doc::Anim>();
  d->Anim->Timing = {120, 4};
  doc::Phrase wave;
  wave.Name = "wave";
  wave.Bars = 1;
  wave.Interp = doc::Interp::Stepped;
  wave.SetKey(0, {{{arm, {0, 0, 0, 0}}}});
  wave.SetKey(192, {{{hand, {0, 0, -20, 0}}, {arm, {0, 0, 40, 0}}}});
  doc::Phrase grow;  // unnamed: "phrase_2"
  grow.Bars = 1;
  grow.SetKey(0, {{{body, {0, 0, 0, 1}}}});
  grow.SetKey(96, {{{body, {1, 0, 0, 1.5f}}}});
  d->Anim->Phrases = {wave, grow};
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
