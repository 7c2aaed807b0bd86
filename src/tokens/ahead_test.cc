/*
 * Runs the line matcher on short in-memory texts and compares what it finds with expected strings.
 * The matched() helper turns a match into one text, the form's name, its numbers and its names in
 * brackets, so a table row can state the whole result. Matching leaves the reader where it stands,
 * so several matches can be tried on one line; takeFormLine() is what moves on. A match also needs
 * the current line used up, which is why words are read with nextWord() before some matches.
 */
#include "tokens/ahead.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/fastpaths.h"
#include "support/testing.h"
#include "tokens/cursor.h"
#include "tokens/sources.h"

namespace {

// The form and the fields a match gives, as one text; "-" for no match.
std::string matched(std::initializer_list<CommonForm> forms) {
  // Starts unset, and a form that fails halfway may already have stored numbers, so the fields
  // count only after a true result.
  FormFields fields;
  if (!matchFormLine(forms, &fields)) return "-";
  // Indexed by the enum's value, so the order must stay that of CommonForm.
  static const char* const Names[] = {"NetLine", "Line", "Via", "Pad"};
  // Only the entries the form fills may be read: a Via or Pad has one point and two names, a
  // NetLine two points, a width and one name.
  const int numbers = fields.form == CommonForm::NetLine || fields.form == CommonForm::Line ? 5 : 2;
  const int names = fields.form == CommonForm::Line      ? 0
                    : fields.form == CommonForm::NetLine ? 1
                                                         : 2;
  std::string text = Names[static_cast<int>(fields.form)];
  for (int i = 0; i < numbers; ++i) {
    char value[32];
    std::snprintf(value, sizeof value, " %g", static_cast<double>(fields.numbers[i]));
    text += value;
  }
  for (int i = 0; i < names; ++i) text += " [" + std::string(fields.names[i]) + "]";
  return text;
}

const std::initializer_list<CommonForm> EveryForm = {CommonForm::NetLine, CommonForm::Line,
                                                     CommonForm::Via, CommonForm::Pad};

TEST(CommonForms, MatchOnlyTheLinesWrittenAsTheFormsStand) {
  FastPathsUnderTest forms;
  struct Case {
    const char* line;
    const char* fields;  // "-" for a line no form takes
  };
  // The number is judged by its value: 3/4 gives 0.75, while 1e39 is beyond a float's range, so it
  // is not finite and the line is refused.
  const Case cases[] = {
      {"(line (pt 1 2) (pt 3.5 -4) (width 8) (netNameRef \"GND\"))", "NetLine 1 2 3.5 -4 8 [GND]"},
      {"  \t(line (pt 1 2) (pt 3 4) (width .5) (netNameRef GND))  ", "NetLine 1 2 3 4 0.5 [GND]"},
      {"(line (pt 1 2) (pt 3 4) (width 8))", "Line 1 2 3 4 8"},
      {"(via (viaStyleRef \"V 1\") (pt 1e3 +2) (netNameRef \"N(1)\"))", "Via 1000 2 [V 1] [N(1)]"},
      {"(pad (padStyleRef P1) (pt 0 -0.25) (netNameRef 5))", "Pad 0 -0.25 [P1] [5]"},
      {"(line (pt 1 2) (pt 3 4) (width 3/4))", "Line 1 2 3 4 0.75"},
      // Any other spelling is the token cursor's.
      {"(line  (pt 1 2) (pt 3 4) (width 8))", "-"},
      {"(line (pt 1 2) (pt 3 4) (width 8) )", "-"},
      {"(Line (pt 1 2) (pt 3 4) (width 8))", "-"},
      {"(line (pt 1 2) (pt 3 4) (width 8 mil))", "-"},
      {"(line (pt 1 2) (pt 3 4) (width 8mil))", "-"},
      {"(line (pt 1 2) (pt 3 4) (width 1e39))", "-"},
      {"(line (pt 1 2) (pt 3 4) (width x))", "-"},
      {"(line (pt 1 2) (pt 3 4) (width 8)) (line (pt 1 2) (pt 3 4) (width 8))", "-"},
      {"(line (pt 1 2) (pt 3 4) (width 8) (netNameRef \"\"))", "-"},
      {"(line (pt 1 2) (pt 3 4) (width 8) (netNameRef \"G\\\"D\"))", "-"},
      {"(line (pt 1 2) (pt 3 4) (width 8) (netNameRef \"GND))", "-"},
      {"(line (pt 1 2) (pt 3 4) (width 8) (netNameRef G\"D))", "-"},
      {"(line (pt 1 2) (pt 3 4) (width 8) (netNameRef \"GND\"x))", "-"},
      {"(via (viaStyleRef V1) (pt 1 2))", "-"},
      {"(line (pt 1 2) (pt 3 4)", "-"},
      {"# (line (pt 1 2) (pt 3 4) (width 8))", "-"},
  };
  for (const Case& c : cases) {
    for (const char* end : {"\n", "\r\n"}) {
      startReading((std::string(c.line) + end + "next").c_str());
      EXPECT_EQ(matched(EveryForm), c.fields) << c.line;
    }
  }
  // A line that the end of the input cuts short, or a form not asked for.
  startReading("(line (pt 1 2) (pt 3 4) (width 8))");
  // The matcher wants a line feed after the last parenthesis and finds the closing NUL byte.
  EXPECT_EQ(matched(EveryForm), "-");
  startReading("(line (pt 1 2) (pt 3 4) (width 8))\n");
  EXPECT_EQ(matched({CommonForm::NetLine, CommonForm::Via}), "-");
  // NetLine fails after the width, where it wants a blank; Line then starts again from the first
  // byte.
  EXPECT_EQ(matched({CommonForm::NetLine, CommonForm::Line}), "Line 1 2 3 4 8");
}

TEST(CommonForms, ATakenLineIsReadCountedAndHandedOut) {
  FastPathsUnderTest forms;
  startReading("a\n(line (pt 1 2) (pt 3 4) (width 8))\n\n b");
  EXPECT_EQ(nextWord(), "a");
  EXPECT_EQ(currentLineNumber(), 1);
  FormFields fields;
  ASSERT_TRUE(matchFormLine(EveryForm, &fields));
  // Nothing is read until the line is taken.
  EXPECT_EQ(currentLineNumber(), 1);
  takeFormLine(fields);
  EXPECT_EQ(currentLineNumber(), 2);
  EXPECT_EQ(nextWord(), "b");
  EXPECT_EQ(currentLineNumber(), 4);
}

TEST(CommonForms, MatchNothingWhileTheCurrentLineHasTokensOrTheSwitchIsOff) {
  FastPathsUnderTest forms;
  startReading("a b\n(line (pt 1 2) (pt 3 4) (width 8))\n");
  EXPECT_EQ(nextWord(), "a");
  // The word b is still to be handed out, so looking ahead would skip it.
  EXPECT_EQ(matched(EveryForm), "-");
  EXPECT_EQ(nextWord(), "b");
  EXPECT_EQ(matched(EveryForm), "Line 1 2 3 4 8");
  fastPaths().commonForms = false;
  // The match before took nothing, so the same line is still next and only the switch has changed.
  EXPECT_EQ(matched(EveryForm), "-");
  // In statement mode a line never reads on into the next one.
  startReading("a\n(line (pt 1 2) (pt 3 4) (width 8))\n");
  EXPECT_EQ(nextWord(), "a");
  setReaderSettings(1, 0, 0, '"', '#', "# ()\"", nullptr);
  EXPECT_EQ(matched(EveryForm), "-");
}

}  // namespace
