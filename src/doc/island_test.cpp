#include <gtest/gtest.h>

#include "doc/document.h"

namespace doc {
namespace {

constexpr Color kInk{10, 20, 30, 255};

struct Islands : testing::Test {
  std::unique_ptr<Document> d = New(12, 6);
  void put(int x, int y, bool on = true, int layer = 0) {
    d->Layers[size_t(layer)]->Pixels[size_t(d->Index(x, y))] = on ? kInk : Color{};
  }
  void row(int x0, int x1, int y, bool on = true) {
    for (int x = x0; x <= x1; x++) put(x, y, on);
  }
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const Island& is : d->Islands()) out.push_back(is.Name);
    return out;
  }
};

TEST_F(Islands, FirstComputationNamesInRowOrder) {
  EXPECT_TRUE(d->Islands().empty());
  put(8, 0);
  row(0, 3, 2);
  put(5, 4);
  put(6, 5);  // touches (5, 4) only at a corner
  auto got = d->Islands();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].Name, "part_1");
  EXPECT_EQ(got[0].Cells, (std::vector<int>{8}));
  EXPECT_EQ(got[1].Name, "part_2");
  EXPECT_EQ(got[1].MinX, 0);
  EXPECT_EQ(got[1].MaxX, 3);
  EXPECT_EQ(got[1].MinY, 2);
  EXPECT_EQ(got[1].MaxY, 2);
  EXPECT_TRUE(got[1].Has(d->Index(2, 2)));
  EXPECT_FALSE(got[1].Has(d->Index(4, 2)));
  EXPECT_EQ(got[2].Name, "part_3");
  EXPECT_EQ(got[3].Name, "part_4");
  EXPECT_EQ(got[3].LayerID, 1);
}

TEST_F(Islands, MergeAndSplitKeepTheBiggerName) {
  row(0, 3, 1);   // part_1, 4 cells
  row(6, 7, 1);   // part_2, 2 cells
  row(10, 11, 4); // part_3
  EXPECT_EQ(names(), (std::vector<std::string>{"part_1", "part_2", "part_3"}));
  row(4, 5, 1);  // bridge
  EXPECT_EQ(names(), (std::vector<std::string>{"part_1", "part_3"}));
  row(4, 5, 1, false);
  EXPECT_EQ(names(), (std::vector<std::string>{"part_1", "part_4", "part_3"}));
}

TEST_F(Islands, RenamesStickAndNumbersNeverRepeat) {
  row(0, 2, 0);
  ASSERT_EQ(names(), (std::vector<std::string>{"part_1"}));
  d->RenameIsland(1, d->Index(1, 0), "head");
  d->RenameIsland(1, d->Index(5, 5), "ignored");  // an empty cell
  d->RenameIsland(9, 0, "ignored");               // no such track
  row(0, 2, 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"head"}));
  row(0, 2, 0, false);
  row(0, 2, 1, false);
  EXPECT_TRUE(names().empty());
  put(9, 5);
  EXPECT_EQ(names(), (std::vector<std::string>{"part_2"}));
}

TEST_F(Islands, LayersCountSeparatelyAndNamesSurviveResize) {
  d->AddLayer("b", 2);
  put(0, 0);
  put(3, 3, true, 1);
  auto got = d->Islands();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].Name, "part_1");
  EXPECT_EQ(got[1].Name, "part_1");
  EXPECT_EQ(got[1].Layer, 1);

  d->RenameIsland(d->Layers[1]->ID, d->Index(3, 3), "tail");
  ASSERT_TRUE(d->ResizeAnchored(20, 10, Anchor::Centre));
  got = d->Islands();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].Name, "tail");
  EXPECT_EQ(got[1].MinX, 7);
  EXPECT_EQ(got[1].MinY, 5);
}

TEST(IslandsLarge, WholeCanvasIsOneIsland) {
  auto d = New(256, 256);
  for (auto& c : d->Layers[0]->Pixels) c = kInk;
  auto got = d->Islands();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Cells.size(), 65536u);
  EXPECT_EQ(got[0].MaxX, 255);
  got = d->Islands();  // the label arrays alternate
  EXPECT_EQ(got[0].Name, "part_1");
}

}  // namespace
}  // namespace doc
