// The board lines, vias and free pads of the common forms (tokens/ahead.h)
// must read exactly as their item readers read them. Each case is read with
// the common forms and with that fast path switched off, and both readings
// must agree in everything: the status, the records, the style marks, the
// failure reason, the log, the current token, what follows and the line
// number.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/fastpaths.h"
#include "base/messages.h"
#include "design/design.h"
#include "design/layers.h"
#include "design/nets.h"
#include "design/placed.h"
#include "design/shapes.h"
#include "design/styles.h"
#include "reader/contents.h"
#include "reader/items.h"
#include "reader/placed.h"
#include "support/testing.h"
#include "tokens/cursor.h"
#include "tokens/sources.h"

namespace {

std::string floats(std::initializer_list<float> values) {
  std::string text;
  for (float v : values) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%a ", static_cast<double>(v));
    text += buffer;
  }
  return text;
}

std::string shapesOf(const std::vector<const Shape*>& shapes) {
  std::string text;
  for (const Shape* shape : shapes) {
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
    text += "[kind " + std::to_string(p.kind) + " at " + floats({p.x, p.y, p.rotation}) +
            "flipped " + std::to_string(p.flipped) + " style " +
            (p.style != nullptr ? p.style->name : "-") + " net " +
            (p.net != nullptr ? p.net->name : "-") + "]";
  }
  return text;
}

// Everything reading `body` leaves behind, as one text: a multiLayer group
// (`vias`) or a layerContents group on the board, after its keyword.
std::string readBoardOnce(const std::string& body, bool vias, bool commonForms) {
  startReading(body.c_str());
  fastPaths().commonForms = commonForms;
  newNet("GND");
  newNet("5");
  addLayer("Top", 1, SignalLayerType);
  addLayer("Board", 2, BoardLayerType);
  PadStyle* listed = addPadStyle("V1", viaDef | viaListed);
  PadStyle* spareStyle = addPadStyle("V2", viaDef);
  PadStyle* pad = addPadStyle("P1", padDef);
  EXPECT_EQ(nextWord(), vias ? "multiLayer" : "layerContents");
  const int status = vias ? readMultiLayer() : readLayerContents(nullptr);
  std::vector<const Shape*> outline;
  for (const Shape* s = design().outlinePieces; s != nullptr; s = s->next) outline.push_back(s);
  std::string seen = "status " + std::to_string(status) + " wires " + shapesOf(boardWireShapes()) +
                     " outline " + shapesOf(outline) + " pads " + padsOf() + " flags " +
                     std::to_string(listed->flags) + " " + std::to_string(spareStyle->flags) + " " +
                     std::to_string(pad->flags);
  if (status == 0) seen += " token [" + std::string(tokenText) + "] then " + nextWord();
  seen += " line " + std::to_string(currentLineNumber());
  seen += " reason [" + readFailureReason() + "] log [" + takeLogCapture() + "]";
  return seen;
}

// Each line twice in a group, then what may follow the second: its line
// end, a comment, nothing (the end of the input), a line that does not end.
void expectReadAlike(const char* group, const char* line, bool vias) {
  for (const char* after :
       {"\n", "\r\n", "\n\n# a comment\n", "", "\n(line (netNameRef \"open\n"}) {
    const std::string body = std::string(group) + "\n" + line + "\n" + line + after + ") next";
    EXPECT_EQ(readBoardOnce(body, vias, true), readBoardOnce(body, vias, false))
        << line << " then " << after;
  }
}

TEST(CommonForms, BoardLinesReadAsTheLineItemReads) {
  const char* const lines[] = {
      "    (line (pt 2684 200) (pt 2686.5 201.5) (width 8) (netNameRef \"GND\"))",
      "(line (pt -1 -2.25) (pt 0.5 .5) (width 0.1) (netNameRef GND))  ",
      "(line (pt 1 2) (pt 3 4) (width 8))",                       // no net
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
      "(line  (pt 1 2) (pt 3 4) (width 8) (netNameRef \"GND\"))",
      "(line (pt 79247252.6 0.809832427) (pt 3 4) (width 83039437/438347414) (netNameRef GND))",
      // Signs, a point without digits after it, parts too long for the
      // commonest number, and a number that goes on past it.
      "(line (pt +1 -2.) (pt 1234567890 4.1234567891) (width 8) (netNameRef GND))",
      "(line (pt 1.2.3 4) (pt 3 4e1) (width 8) (netNameRef GND))",
      "(LINE (pt 1 2) (pt 3 4) (width 8) (netNameRef \"GND\"))",
      "(line (pt 1 2) (pt 3 4) (width 8) (netNameRef \"gnd\"))",
      "(line (pt 1 2) (pt 3 4) (width 8) (netNameRef \"a\\\"b\"))",
      "(line (pt 1 2) (pt 3 4) (width 8) (netNameRef \"GND))",
  };
  for (const char* line : lines) {
    // Copper on a signal layer, an outline on the board layer, and lines
    // before the group names its layer.
    expectReadAlike("layerContents (layerNumRef 1)", line, false);
    expectReadAlike("layerContents (layerNumRef 2)", line, false);
    expectReadAlike("layerContents", line, false);
  }
}

TEST(CommonForms, BoardViasAndPadsReadAsTheirItemsRead) {
  const char* const lines[] = {
      "    (via (viaStyleRef \"V1\") (pt 1373 497) (netNameRef \"GND\"))",
      "(via (viaStyleRef V2) (pt -1 0.5) (netNameRef GND))",  // a spare style
      "(via (viaStyleRef \"v1\") (pt 1 2) (netNameRef \"GND\"))",
      "(via (viaStyleRef \"NOSUCH\") (pt 1 2) (netNameRef \"GND\"))",
      "(via (viaStyleRef \"P1\") (pt 1 2) (netNameRef \"GND\"))",  // a pad style
      "(via (viaStyleRef \"V1\") (pt 1 2) (netNameRef \"NOSUCH\"))",
      "(via (viaStyleRef \"V1\") (pt 1 mm 2) (netNameRef \"GND\"))",
      "(via (viaStyleRef \"V1\") (pt 1 2) (netNameRef \"5\")) ",
      "(via (viaStyleRef \"V1\") (pt 1 2) (netNameRef \"GND\")) (via (viaStyleRef V1) (pt 3 4))",
      "(via (viaStyleRef \"V1\") (pt 1 2))",
      "(pad (padStyleRef \"P1\") (pt 10 -20.5) (netNameRef \"GND\"))",
      "(pad (padStyleRef \"V1\") (pt 10 20) (netNameRef \"GND\"))",  // a via style
      "(pad (padStyleRef P1) (pt 10 20) (netNameRef NOSUCH))",
      "(pad (padStyleRef P1) (pt 10 20) (netNameRef GND) (rotation 90))",
  };
  for (const char* line : lines) expectReadAlike("multiLayer", line, true);
}

}  // namespace
