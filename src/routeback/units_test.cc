#include "routeback/units.h"

#include <gtest/gtest.h>

#include <string>

#include "base/text.h"
#include "design/design.h"
#include "support/testing.h"

namespace {

struct TextCase {
  SessionResolution resolution;
  const char* boardUnits;
  int32_t steps;
  const char* text;
};

TEST(SessionLengths, WritesTheBoardsNumberWithoutExponentOrTrailingZeros) {
  const SessionResolution mil100{SessionUnit::Mil, 100};
  const SessionResolution mm1000{SessionUnit::Millimetre, 1000};
  const SessionResolution inch100000{SessionUnit::Inch, 100000};
  const SessionResolution um1{SessionUnit::Micrometre, 1};
  const TextCase cases[] = {
      // The session's own units: exact.
      {mil100, "mil", 123450, "1234.5"},
      {mil100, "mil", 25, "0.25"},
      {mil100, "mil", -300, "-3"},
      {mil100, "mil", 0, "0"},
      {mil100, "mil", -1, "-0.01"},
      {mm1000, "MM", 12345, "12.345"},
      {inch100000, "in", 436319, "4.36319"},
      {inch100000, "in", 1, "0.00001"},
      // Another unit with a finite decimal: exact, however many places.
      {mil100, "mm", 12345, "3.13563"},
      {mil100, "mm", 1, "0.000254"},
      {inch100000, "mil", 12345, "123.45"},
      {inch100000, "mm", 1, "0.000254"},
      {um1, "mm", 1500, "1.5"},
      {mil100, "in", 7, "0.00007"},
      // One that has none: rounded to the places that keep a tenth of a step.
      {mm1000, "mil", 12345, "486.024"},
      {mm1000, "mil", 1000, "39.37"},
      {mm1000, "mil", 25400, "1000"},
      {mm1000, "mil", -12345, "-486.024"},
      {um1, "mil", 1, "0.039"},
      {um1, "in", 1, "0.000039"},
      {mm1000, "mil", 2, "0.079"},
      {mm1000, "mil", 3175, "125"},
      // A coarse resolution needs no places.
      {SessionResolution{SessionUnit::Millimetre, 1}, "mil", 2147483646, "84546600236"},
  };
  for (const TextCase& c : cases) {
    SessionLengths lengths(c.resolution, c.boardUnits);
    EXPECT_EQ(lengths.text(c.steps), c.text)
        << c.steps << " steps of 1/" << c.resolution.perUnit << " in " << c.boardUnits;
  }
}

TEST(SessionLengths, RoundsBoardLengthsToWholeSteps) {
  SessionLengths mil(SessionResolution{SessionUnit::Mil, 100}, "mil");
  EXPECT_EQ(mil.steps(1052.19f), 105219);
  EXPECT_EQ(mil.steps(-0.006f), -1);
  // Half a step goes up.
  SessionLengths quarters(SessionResolution{SessionUnit::Mil, 4}, "mil");
  EXPECT_EQ(quarters.steps(0.125f), 1);
  EXPECT_EQ(quarters.steps(-0.125f), 0);
  EXPECT_EQ(quarters.steps(-0.126f), -1);
  SessionLengths mm(SessionResolution{SessionUnit::Mil, 100}, "mm");
  EXPECT_EQ(mm.steps(2.54f), 10000);
  EXPECT_EQ(mm.steps(0.254f), 1000);
  SessionLengths huge(SessionResolution{SessionUnit::Micrometre, 1000000}, "in");
  EXPECT_EQ(huge.steps(3.0e38f), INT64_MAX);
  EXPECT_EQ(huge.steps(-3.0e38f), INT64_MIN);
}

// In the design file's own resolution a board length counts as the router
// read it: the six digits of its text there, not the float's own.
TEST(SessionLengths, CountTheDesignFilesTextInItsOwnResolution) {
  startFresh();
  design().designUnits = copyString("mil");
  SessionLengths designFile(SessionResolution{SessionUnit::Mil, 100}, "mil");
  EXPECT_EQ(designFile.steps(12345.67f), 1234570);  // written as 12345.7
  EXPECT_EQ(designFile.steps(0.015f), 2);           // written as 0.015: 1.5 steps, up
  SessionLengths finer(SessionResolution{SessionUnit::Mil, 1000}, "mil");
  EXPECT_EQ(finer.steps(12345.67f), 12345670);
  startFresh();
}

// Every text reads back as the number of steps it was made from.
TEST(SessionLengths, TextsReadBackAsTheirSteps) {
  const SessionResolution resolutions[] = {{SessionUnit::Mil, 100},
                                           {SessionUnit::Millimetre, 1000},
                                           {SessionUnit::Inch, 100000},
                                           {SessionUnit::Micrometre, 10}};
  for (const SessionResolution& resolution : resolutions) {
    for (const char* units : {"mil", "mm", "in"}) {
      SessionLengths lengths(resolution, units);
      for (int32_t steps : {1, 7, 99, 12345, 987654, -31416, 2000000}) {
        const std::string text = lengths.text(steps);
        EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
        EXPECT_EQ(lengths.steps(std::stof(text)), steps) << text << " in " << units;
      }
    }
  }
}

}  // namespace
