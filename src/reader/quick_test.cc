// The quick forms of lines and vias must read exactly as the general item
// loop does. Each case is read twice: as written, all on one line, where the
// quick form may take it, and with a line break before every "(" and before
// the item's own ")", which the quick form never takes (it reads only the
// tokens of the current line). Both readings must agree in everything: the
// status, the record, the failure reason, the log, the current token and
// what follows.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/messages.h"
#include "design/design.h"
#include "design/layers.h"
#include "design/nets.h"
#include "design/placed.h"
#include "design/styles.h"
#include "design/wires.h"
#include "reader/contents.h"
#include "reader/items.h"
#include "reader/placed.h"
#include "support/testing.h"
#include "tokens/cursor.h"
#include "tokens/sources.h"

namespace {

// The item with a line break before every "(" and before its closing ")".
std::string spreadOverLines(const std::string& item) {
  std::string spread;
  for (char c : item) {
    if (c == '(') spread += '\n';
    spread += c;
  }
  return spread + "\n";
}

std::string nextWord() {
  char text[TokenTextSize] = {};
  int32_t code = 0;
  if (nextToken(&code, text, 0) != 0) return "<end>";
  return text;
}

std::string floats(std::initializer_list<float> values) {
  std::string text;
  for (float v : values) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%a ", static_cast<double>(v));
    text += buffer;
  }
  return text;
}

void addNets() {
  newNet("GND");
  newNet("5");
}

// Everything a line reading leaves behind, as one text.
std::string readLineOnce(const std::string& body) {
  // The item's keyword is read first, as the item loop does, so that the
  // item's line is the current one.
  std::string text = "line " + body + ") next";
  startReading(text.c_str());
  addNets();
  EXPECT_EQ(nextWord(), "line");
  LineItem line;
  const int status = readLineItem(&line);
  std::string seen = "status " + std::to_string(status);
  if (status == 0) {
    seen += " points " + std::to_string(line.points) + " ends " +
            floats({line.ends[0], line.ends[1], line.ends[2], line.ends[3]}) + "width " +
            floats({line.width}) + "net " + (line.net != nullptr ? line.net->name : "-");
    seen += " token [" + std::string(tokenText) + "] code " + std::to_string(tokenCode);
    seen += " then " + nextWord();
  }
  seen += " reason [" + readFailureReason() + "] log [" + takeLogCapture() + "]";
  return seen;
}

TEST(QuickLine, ReadsAsTheGeneralLoopDoes) {
  const char* const cases[] = {
      "(pt 1 2) (pt 3.5 -4) (width 8) (netNameRef \"GND\")",
      "(netNameRef GND) (width 8) (pt 1 2) (pt 3 4)",
      "(PT 1 2) (Point 3 4) (pt 5 6) (WIDTH 10)",  // a later point moves the end
      "(pt 1 2)",
      "",
      "(width 8 mil) (pt 1 2)",       // a unit after the number
      "(width 0.2 mm) (pt 1 in 2)",   // units that convert
      "(pt 1 2) (netNameRef \"5\")",  // a name that reads as a number
      "(pt 1 2) (netNameRef NOSUCH)",
      "(pt 1 2) (layer 3) (pt 3 4)",  // an item the quick form does not know
      "(pt 1 2 (width 8)",
      "(pt 1) (pt 3 4)",
      "(pt x 2)",
      "(pt 1e39 2)",
      "(pt 3e38 2 in)",
      "(pt 79247252.6 0.809832427) (width 83039437/438347414)",
      "(pt 1 2) (netNameRef GND extra)",
      "(pt 1 2) (width)",
      "(pt 1 2) (netNameRef)",
  };
  for (const char* body : cases) {
    EXPECT_EQ(readLineOnce(body), readLineOnce(spreadOverLines(body))) << body;
  }
}

// Everything a board via or pad reading leaves behind, as one text.
std::string readFreePadOnce(const std::string& body, int16_t kind) {
  std::string text = "via " + body + ") next";
  startReading(text.c_str());
  addNets();
  EXPECT_EQ(nextWord(), "via");
  PadStyle* listed = newPadStyle("V1");
  addPadStyleFlags(listed, viaDef | viaListed);
  PadStyle* pad = newPadStyle("P1");
  addPadStyleFlags(pad, padDef);
  const int status = readFreePad(kind, &design().freePads);
  std::string seen = "status " + std::to_string(status);
  seen += " flags " + std::to_string(listed->flags) + " " + std::to_string(pad->flags);
  seen += " pads " + std::to_string(design().freePads.size());
  if (status == 0) {
    const FreePad* p = design().freePads.newest();
    seen += " kind " + std::to_string(p->kind) + " at " + floats({p->x, p->y, p->rotation}) +
            "flipped " + std::to_string(p->flipped) + " style " + p->style->name + " net " +
            (p->net != nullptr ? p->net->name : "-");
    seen += " token [" + std::string(tokenText) + "] code " + std::to_string(tokenCode);
    seen += " then " + nextWord();
  }
  seen += " reason [" + readFailureReason() + "] log [" + takeLogCapture() + "]";
  return seen;
}

TEST(QuickFreePad, ReadsAsTheGeneralLoopDoes) {
  const char* const cases[] = {
      "(viaStyleRef \"V1\") (pt 1373 497) (netNameRef \"GND\")",
      "(pt 1 2) (padStyleRef P1)",
      "(netNameRef \"5\") (POINT 1 2) (viastyleref V1)",
      "(padStyleRef P1) (pt 1 2) (rotation 90) (isFlipped True)",
      "(viaStyleRef V1) (padStyleRef P1) (pt 1 2)",  // two style references
      "(viaStyleRef V1)",                            // no place
      "(pt 1 2)",                                    // no style
      "(viaStyleRef NOSUCH) (pt 1 2)",
      "(viaStyleRef V1) (pt 1 2) (netNameRef NOSUCH)",
      "(viaStyleRef V1) (pt 1 mil 2)",
      "(viaStyleRef V1) (pt 1 2 3)",
      "(viaStyleRef V1 x) (pt 1 2)",
  };
  for (const char* body : cases) {
    for (int16_t kind : {int16_t{1}, int16_t{2}}) {
      EXPECT_EQ(readFreePadOnce(body, kind), readFreePadOnce(spreadOverLines(body), kind))
          << body << " kind " << kind;
    }
  }
}

// Whole lines of the common forms are read before they are split. Each
// case is read as written and once more with one blank doubled after the
// item's keyword, which the whole-line readers never take while the tokens
// stay the same, so the token readers read that one: both must agree in
// everything, the line number too.
std::string doubledBlank(std::string text, const char* keyword) {
  const std::string key = std::string("(") + keyword + " ";
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + key.size())) {
    text.insert(at + key.size() - 1, " ");
  }
  return text;
}

std::string wiresOf() {
  std::string text;
  for (const Shape* shape : boardWireShapes()) {
    text += "[layer " + std::to_string(shape->layer) + " type " + std::to_string(shape->type) +
            " width " + floats({shape->width}) + "points ";
    for (const Point* p = shape->firstPoint; p != nullptr; p = p->next)
      text += floats({p->x, p->y});
    text += "net " + std::string(shape->net != nullptr ? shape->net->name : "-") + "]";
  }
  return text;
}

std::string padsOf() {
  std::string text;
  for (const FreePad& p : design().freePads) {
    text += "[kind " + std::to_string(p.kind) + " at " + floats({p.x, p.y, p.rotation}) + "style " +
            (p.style != nullptr ? p.style->name : "-") + " net " +
            (p.net != nullptr ? p.net->name : "-") + "]";
  }
  return text;
}

std::string readBoardOnce(const std::string& body, bool vias) {
  startReading(body.c_str());
  addNets();
  Layer* top = newLayer("Top");
  top->number = 1;
  top->type = SignalLayerType;
  design().layerIndexStale = true;
  PadStyle* listed = newPadStyle("V1");
  addPadStyleFlags(listed, viaDef | viaListed);
  PadStyle* spareStyle = newPadStyle("V2");
  addPadStyleFlags(spareStyle, viaDef);
  EXPECT_EQ(nextWord(), vias ? "multiLayer" : "layerContents");
  const int status = vias ? readMultiLayer() : readLayerContents(nullptr);
  std::string seen = "status " + std::to_string(status) + " wires " + wiresOf() + " pads " +
                     padsOf() + " flags " + std::to_string(listed->flags) + " " +
                     std::to_string(spareStyle->flags);
  if (status == 0) {
    seen += " token [" + std::string(tokenText) + "] code " + std::to_string(tokenCode);
    seen += " then " + nextWord();
  }
  seen += " line " + std::to_string(currentLineNumber());
  seen += " reason [" + readFailureReason() + "] log [" + takeLogCapture() + "]";
  return seen;
}

TEST(WholeLines, BoardLinesReadAsTheTokenReadersRead) {
  const char* const lines[] = {
      "    (line (pt 2684 200) (pt 2686.5 201.5) (width 8) (netNameRef \"GND\"))",
      "(line (pt -1 -2.25) (pt 0.5 .5) (width 0.1) (netNameRef GND))  ",
      "\t(line (pt 1 2) (pt 3 4) (width 8) (netNameRef \"5\"))",  // a name that reads as a number
      "(line (pt 1 2) (pt 3 4) (width 8) (netNameRef \"NOSUCH\"))",  // fails
      "(line (pt 1 2) (pt 3 4) (width 8 mil) (netNameRef \"GND\"))",
      "(line (pt 1 2) (pt 3 4) (width 8mil) (netNameRef \"GND\"))",
      "(line (pt 1e39 2) (pt 3 4) (width 8) (netNameRef \"GND\"))",
      "(line (pt 1 2) (pt 3 4) (width 8) (netNameRef \"\"))",
      "(line (pt 1 2) (pt 3 4) (width 8) (netNameRef \"G D\"))",
      "(line (pt 1 2) (pt 3 4) (width 8) (netNameRef \"GND\")) (line (pt 5 6))",
      "(line (pt 1 2) (pt 3 4) (width 8) (netNameRef \"GND\"))\r",
      "(line (pt 1 2) (pt 3 4) (width 8) (netNameRef \"GND\") )",
      "(line (pt 79247252.6 0.809832427) (pt 3 4) (width 83039437/438347414) (netNameRef GND))",
      // Signs, a point without digits after it, parts too long for the
      // commonest form, and a number that goes on past it.
      "(line (pt +1 -2.) (pt 1234567890 4.1234567891) (width 8) (netNameRef GND))",
      "(line (pt 1.2.3 4) (pt 3 4e1) (width 8) (netNameRef GND))",
      "(LINE (pt 1 2) (pt 3 4) (width 8) (netNameRef \"GND\"))",
      "(line (pt 1 2) (pt 3 4) (width 8) (netNameRef \"gnd\"))",
  };
  for (const char* line : lines) {
    // The last: the net names of the lines ahead are looked for in the bytes
    // as they stand, a quote that never closes among them.
    for (const char* after : {"\n", "\n\n# a comment\n", "", "\n(line (netNameRef \"open\n"}) {
      const std::string body =
          std::string("layerContents (layerNumRef 1)\n") + line + "\n" + line + after + ") next";
      EXPECT_EQ(readBoardOnce(body, false), readBoardOnce(doubledBlank(body, "line"), false))
          << line;
    }
  }
}

TEST(WholeLines, BoardViasReadAsTheTokenReadersRead) {
  const char* const lines[] = {
      "    (via (viaStyleRef \"V1\") (pt 1373 497) (netNameRef \"GND\"))",
      "(via (viaStyleRef V2) (pt -1 0.5) (netNameRef GND))",  // a spare style
      "(via (viaStyleRef \"v1\") (pt 1 2) (netNameRef \"GND\"))",
      "(via (viaStyleRef \"NOSUCH\") (pt 1 2) (netNameRef \"GND\"))",
      "(via (viaStyleRef \"V1\") (pt 1 2) (netNameRef \"NOSUCH\"))",
      "(via (viaStyleRef \"V1\") (pt 1 mm 2) (netNameRef \"GND\"))",
      "(via (viaStyleRef \"V1\") (pt 1 2) (netNameRef \"5\")) ",
      "(via (viaStyleRef \"V1\") (pt 1 2) (netNameRef \"GND\")) (via (viaStyleRef V1) (pt 3 4))",
  };
  for (const char* line : lines) {
    for (const char* after : {"\n", "\r\n", ""}) {
      const std::string body = std::string("multiLayer\n") + line + "\n" + line + after + ") next";
      EXPECT_EQ(readBoardOnce(body, true), readBoardOnce(doubledBlank(body, "via"), true)) << line;
    }
  }
}

}  // namespace
