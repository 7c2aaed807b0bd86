#include "design/layers.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "base/text.h"
#include "design/design.h"
#include "support/testing.h"

namespace {

// The placing rule walked out on a plain list: Top (any case), or any name
// into an empty list, goes first; Bottom (any case) goes last; any other name
// goes just before the first Bottom after the head, or last when there is none.
std::vector<std::string> placedByWalking(const std::vector<std::string>& names) {
  std::list<std::string> order;
  for (const std::string& name : names) {
    if (order.empty() || equalsIgnoreCase(name, "Top")) {
      order.push_front(name);
    } else if (equalsIgnoreCase(name, "Bottom")) {
      order.push_back(name);
    } else {
      auto at = std::next(order.begin());
      while (at != order.end() && !equalsIgnoreCase(*at, "Bottom")) ++at;
      order.insert(at, name);
    }
  }
  return {order.begin(), order.end()};
}

std::vector<std::string> listedNames() {
  std::vector<std::string> names;
  for (const Layer* layer = design().layers; layer != nullptr; layer = layer->next) {
    names.emplace_back(layer->name);
  }
  return names;
}

TEST(NewLayer, KeepsTheOrderOfTheWalkForEverySequence) {
  // Every sequence of up to five names from these five.
  const char* const alphabet[] = {"Top", "Bottom", "bottom", "Inner1", "Inner2"};
  const int letters = 5;
  int checked = 0;
  for (int length = 1; length <= 5; ++length) {
    int total = 1;
    for (int i = 0; i < length; ++i) total *= letters;
    for (int code = 0; code < total; ++code) {
      std::vector<std::string> names;
      for (int i = 0, rest = code; i < length; ++i, rest /= letters) {
        names.emplace_back(alphabet[rest % letters]);
      }
      startFresh();
      for (const std::string& name : names) ASSERT_NE(newLayer(name.c_str()), nullptr);
      ASSERT_EQ(listedNames(), placedByWalking(names)) << ::testing::PrintToString(names);
      ++checked;
    }
  }
  EXPECT_EQ(checked, 5 + 25 + 125 + 625 + 3125);
}

}  // namespace
