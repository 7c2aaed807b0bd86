/*
 * Checks the text of DesignText and of the two number formatters down to the byte. The formatter
 * tests compare formatReal and formatRealPair with snprintf over chosen edges and a wide sweep of
 * floats. The others write through the shared testText() or through texts built on its context,
 * and compare what takeTestText(), take(), view() or the closed output file gives back. Tests
 * using the shared text call startFresh() first, so that nothing from an earlier test stands in
 * it.
 */
#include "writer/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/testing.h"
#include "writer/names.h"
#include "writer/output.h"

namespace {

// Six significant digits are kept: 123456.7f gives 123457, and 1000000.0f needs seven, so it turns
// into 1e+06.
TEST(DesignText, RealsAreWrittenAsPercentGOfTheWidenedFloat) {
  startFresh();
  const float values[] = {0.0f, 1.0f, -2.5f, 25.4f, 0.1f, 11.811f, 1000000.0f, 123456.7f, 0.00001f};
  for (float value : values) {
    testText().real(value);
    testText().put(' ');
  }
  EXPECT_EQ(takeTestText(), "0 1 -2.5 25.4 0.1 11.811 1e+06 123457 1e-05 ");
}

// The name makes a single printf() call yield over 2000 characters, so a cut at a smaller fixed
// size would show; the second call must go on right behind it.
TEST(DesignText, FormattedTextOfAnyLengthIsWrittenWhole) {
  startFresh();
  std::string name(2000, 'n');
  testText().printf("(PCB %s\n", name.c_str());
  testText().printf("  (constant %s %hd)\n", "Top", static_cast<short>(-3));
  EXPECT_EQ(takeTestText(), "(PCB " + name + "\n  (constant Top -3)\n");
}

std::string percentG(float value) {
  char text[64];
  int length = std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return std::string(text, static_cast<size_t>(length));
}

TEST(DesignText, RealsAreWrittenExactlyAsPercentG) {
  // The values sit on both sides of a change of form: 999999.4f rounds to 999999 but 999999.6f to
  // 1e+06, and 0.0001f stays decimal while 0.00009999f becomes 9.999e-05.
  const float values[] = {0.0f,        -0.0f,     1.0f,           -5.0f,           0.1f,
                          2.5f,        40.4f,     0.00984252f,    1e-5f,           0.0001f,
                          0.00009999f, 123456.0f, 999999.4f,      999999.6f,       1e6f,
                          -1234567.0f, 1e-45f,    3.40282347e38f, 1.17549435e-38f, INFINITY,
                          -INFINITY,   NAN};
  for (float value : values) {
    char text[RealTextSize];
    // There is no end mark in the buffer, so the returned length alone bounds the string.
    EXPECT_EQ(std::string(text, formatReal(text, value)), percentG(value));
    char pair[RealPairTextSize];
    EXPECT_EQ(std::string(pair, formatRealPair(pair, value, -value)),
              percentG(value) + " " + percentG(-value));
  }
}

TEST(DesignText, RealsOfEveryKindAreWrittenAsPercentG) {
  // Whole numbers and short binary fractions around every edge of the
  // short form (six digits, four decimals, 1e6), the floats near them, and
  // a sweep over the bit patterns of all floats.
  std::vector<float> values;
  // The steps are powers of two, so the products are exact: -2000 * 0.03125 is -62.5.
  for (float step : {1.0f, 0.5f, 0.25f, 0.125f, 0.0625f, 0.03125f}) {
    for (int i = -2000; i <= 2000; ++i) values.push_back(static_cast<float>(i) * step);
    for (float base : {1e4f, 1e5f, 1e6f}) {
      for (int i = -40; i <= 40; ++i) {
        values.push_back(base + static_cast<float>(i) * step);
        values.push_back(-base + static_cast<float>(i) * step);
      }
    }
  }
  // The count is taken before the loop because the body appends to the same vector; indexes stay
  // good when it reallocates, iterators would not.
  for (size_t i = 0, count = values.size(); i < count; ++i) {
    values.push_back(std::nextafter(values[i], INFINITY));
    values.push_back(std::nextafter(values[i], -INFINITY));
  }
  // The bound is the pattern of minus infinity. The last sum passes it but stays below 2^32, so
  // the counter cannot wrap and the loop ends.
  for (uint32_t bits = 0; bits < 0xFF800000u; bits += 2654435u) {
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    values.push_back(value);
    values.push_back(-value);
  }
  for (float value : values) {
    char text[RealTextSize];
    ASSERT_EQ(std::string(text, formatReal(text, value)), percentG(value)) << value;
  }
}

TEST(DesignText, TextsOfEverySizeReachTheFileInOrder) {
  // Small writes fill the buffer, a long text goes past it, and the buffer's
  // edge falls inside texts of every size: in memory and on the way to the
  // output file.
  TempFolder folder;
  for (DesignText::Destination destination : {DesignText::Memory, DesignText::OutputFile}) {
    startFresh();
    // Opened for the Memory round too, where the file must end up empty: expected is cleared
    // before the comparison.
    ASSERT_TRUE(openOutputFile(folder.path("out.dsn").c_str()));
    std::string expected;
    std::string text;
    {
      // The inner scope ends the text before closeOutputFile(), as an OutputFile text needs the
      // file open until it is flushed.
      DesignText out(testText().context(), destination);
      for (size_t size : {1u, 7u, 100u, 4096u, 700000u, 3u, 1048576u, 1048575u, 2u, 524288u}) {
        for (int i = 0; i < 5; ++i) {
          // The letter shifts with each repeat (size 100 gives w, x, y, z, a), so swapped or
          // doubled neighbours are noticed.
          text.assign(size, static_cast<char>('a' + (size + static_cast<size_t>(i)) % 26));
          out.write(text);
          out.put('\n');
          expected += text;
          expected += '\n';
        }
      }
      if (destination == DesignText::Memory) {
        // Compared as a bool, so that a mismatch does not print megabytes of text.
        EXPECT_TRUE(out.take() == expected);
        // The text starts afresh.
        out.write("next");
        EXPECT_EQ(out.take(), "next");
        expected.clear();
      }
      out.flush();
    }
    EXPECT_TRUE(closeOutputFile());
    EXPECT_TRUE(folder.read("out.dsn") == expected) << destination;
  }
}

TEST(DesignText, APartOfTheWritingIsWrittenApartOnAnyThread) {
  startFresh();
  testText().write("(file ");
  DesignText part(testText().context());
  part.write("kept ");
  DesignText other(testText().context());
  part.write("a");
  part.put('b');
  part.real(2.5f);
  part.put(' ');
  part.realPair(1.0f, -0.25f);
  // Another thread's text is its own.
  std::thread([&other] {
    other.write("other ");
    other.realPair(3.0f, 4.0f);
  }).join();
  std::string many(300000, 'm');
  part.write(many);
  EXPECT_TRUE(part.view() == "kept ab2.5 1 -0.25" + many);
  EXPECT_EQ(other.view(), "other 3 4");
  testText().write("end)");
  EXPECT_EQ(takeTestText(), "(file end)");
  // Appended, a part is written as if it had been written there, up to a
  // number that was not finite in it.
  part.clear();
  part.write("wire ");
  part.real(1.0f);
  part.put(' ');
  part.real(NAN);
  part.write(" 2)");
  EXPECT_TRUE(part.nonFinite());
  testText().write("(wiring ");
  testText().append(other);
  testText().put(' ');
  // The part brings its mark along with "wire 1 ", which is why the "end)" written next is
  // dropped.
  testText().append(part);
  testText().write("end)");
  EXPECT_TRUE(testText().nonFinite());
  EXPECT_EQ(takeTestText(), "(wiring other 3 4 wire 1 ");
}

TEST(DesignText, ATextApartKeepsItsOwnUntilItIsTaken) {
  startFresh();
  testText().write("before ");
  DesignText entry(testText().context());
  entry.write("padstack ");
  entry.realPair(1.5f, 2.0f);
  entry.put(')');
  testText().real(7.0f);
  EXPECT_EQ(entry.take(), "padstack 1.5 2)");
  EXPECT_EQ(entry.view(), "");
  EXPECT_EQ(takeTestText(), "before 7");
}

TEST(DesignText, NothingFollowsANumberThatIsNotFinite) {
  for (int form = 0; form < 3; ++form) {
    startFresh();
    testText().write("(path ");
    testText().real(1.0f);
    testText().put(' ');
    if (form == 0) testText().real(INFINITY);
    // The pair is dropped as a whole: the finite 2 before the NAN is not written either.
    if (form == 1) testText().realPair(2.0f, NAN);
    if (form == 2) testText().printf("%g", static_cast<double>(-INFINITY));
    testText().write(" 3)");
    testText().put('\n');
    testText().realPair(4.0f, 5.0f);
    EXPECT_TRUE(testText().nonFinite()) << form;
    EXPECT_EQ(takeTestText(), "(path 1 ") << form;
  }
}

}  // namespace
