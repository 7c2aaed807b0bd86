#include "design/index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Named {
  int id;
};

TEST(FoldedIndex, FindsNamesIgnoringCaseAndReplacesOnRefiling) {
  FoldedIndex<Named> index;
  EXPECT_EQ(index.find("GND"), nullptr);
  Named gnd{1}, gndAgain{2}, longName{3}, longOther{4}, empty{5};
  index.put("GND", &gnd);
  // Short and long names, and names that differ only at their end.
  index.put("Net-(U1-Pad3)", &longName);
  index.put("Net-(U1-Pad4)", &longOther);
  index.put("", &empty);
  EXPECT_EQ(index.find("gnd"), &gnd);
  EXPECT_EQ(index.find("GnD"), &gnd);
  EXPECT_EQ(index.find("GND "), nullptr);
  EXPECT_EQ(index.find("GN"), nullptr);
  EXPECT_EQ(index.find("net-(u1-pad3)"), &longName);
  EXPECT_EQ(index.find("NET-(U1-PAD4)"), &longOther);
  EXPECT_EQ(index.find("Net-(U1-Pad5)"), nullptr);
  EXPECT_EQ(index.find(""), &empty);
  index.put("gnd", &gndAgain);
  EXPECT_EQ(index.find("GND"), &gndAgain);
  index.put("NET-(u1-pad3)", &gnd);
  EXPECT_EQ(index.find("Net-(U1-Pad3)"), &gnd);
}

TEST(FoldedIndex, KeepsEveryNameAcrossGrowth) {
  FoldedIndex<Named> index;
  std::vector<Named> records(20000);
  auto nameOf = [](int i) { return (i % 3 == 0 ? "N" : "LongerNetName") + std::to_string(i); };
  for (int i = 0; i < 20000; ++i) {
    records[static_cast<size_t>(i)].id = i;
    index.put(nameOf(i), &records[static_cast<size_t>(i)]);
  }
  for (int i = 0; i < 20000; ++i) {
    std::string name = nameOf(i);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ASSERT_EQ(index.find(name), &records[static_cast<size_t>(i)]) << name;
  }
  EXPECT_EQ(index.find("N20000"), nullptr);
}

TEST(FoldedIndex, FoldsTheCapitalsAToZAndNoOtherByte) {
  // Every byte in a name of each length around the eight bytes hashed at
  // once: it is found under its own byte, and under the small letter
  // exactly for A to Z (not the bytes beside them, nor A to Z plus 0x80).
  for (size_t length : {size_t{1}, size_t{7}, size_t{8}, size_t{9}, size_t{17}}) {
    for (int byte = 1; byte < 256; ++byte) {
      FoldedIndex<Named> index;
      Named record{byte};
      std::string name(length, 'x');
      name[length / 2] = static_cast<char>(byte);
      index.put(name, &record);
      ASSERT_EQ(index.find(name), &record) << byte << " " << length;
      const bool capital = byte >= 'A' && byte <= 'Z';
      std::string small = name;
      small[length / 2] = static_cast<char>(byte + 0x20);
      if (byte + 0x20 < 256) {
        EXPECT_EQ(index.find(small) == &record, capital) << byte << " " << length;
      }
    }
  }
}

}  // namespace
