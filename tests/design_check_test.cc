/*
 * Feeds small design files to checkDesignFile and compares the whole list of faults, with wording,
 * line numbers and order. One test covers the syntax, shapes, numbers and definitions, the other
 * the pin references of a net. Each has a helper that wraps the varying part in a fixed file, so
 * the expected line numbers depend on where that helper breaks its lines.
 */
#include "design_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Faults = std::vector<std::string>;

// A design file around `structure`, `library`, `placement` and `wiring`
// bodies, on the lines 1 to 6.
std::string designFile(const std::string& structure, const std::string& library,
                       const std::string& placement = "", const std::string& wiring = "") {
  return "(PCB a.pcb\n (parser (string_quote '))\n (structure " + structure + ")\n (library " +
         library + ")\n (placement " + placement + ")\n (wiring " + wiring + ")\n)\n";
}

TEST(DesignCheck, TellsEveryKindOfFault) {
  // Defines the padstack P that pins and vias refer to. A case that uses P without it must expect
  // a fault for the missing definition.
  const std::string padstack = "(padstack P (shape (circle Top 10)))";
  struct Case {
    const char* what;
    // The text with \x1f is split into two literals before the D, because a hex escape takes every
    // hex digit that follows and would swallow it.
    std::string text;
    // Must be complete: an extra fault fails the case just as a missing one does.
    Faults faults;
  } cases[] = {
      {"well formed", designFile("(boundary (path signal 0 0 0 10 0))", padstack), {}},
      {"every shape form and holder",
       designFile("(boundary (rect pcb -5 -5 5 5)) (plane GND (polygon GND 1 0 0 1 0 1 1)) "
                  "(keepout (polygon signal 0 1 2))",
                  "(image I (outline (rect Top 0 0 1 1)) (pin P 1 0 0) (via_keepout (circle Top "
                  "1 2 3))) " +
                      padstack,
                  "(component I (place U1 0 0 front 0))",
                  "(wire (qarc Top 5 10 0 0 10 0 0) (net A)) (via P 1 2)"),
       {}},
      {"parentheses inside a quoted name do not count",
       designFile("", "(image '(I)' ) (padstack 'P(1' )", "(component '(I)')"),
       {}},
      {"a list left open",
       "(PCB a.pcb\n (parser\n",
       {"line 2: 2 list(s) not closed at the end "
        "of the file; the innermost opens here"}},
      {"a ) too many", "(PCB a.pcb\n (parser))\n)\n", {"line 3: a ) that closes no list"}},
      {"text after the end",
       "(PCB a.pcb)\n(PCB b.pcb)\n",
       {"line 2: text after the list that closes the design file"}},
      {"a quote left open",
       "(PCB a.pcb\n (parser (string_quote '))\n (library (image 'I))\n",
       {"line 3: a quoted name that is not closed"}},
      {"no design file at all", "", {"line 1: no list at all"}},
      {"a shape entry without a shape",
       designFile("(keepout\n)", "(padstack P (shape\n))"),
       {"line 3: (keepout holds no shape", "line 5: (shape holds no shape"}},
      {"a path and a polygon without coordinates",
       designFile("(boundary (path signal 0\n      ))", "(image I (outline (polygon Top 10)))"),
       {"line 3: (path without coordinates", "line 5: (polygon without coordinates"}},
      {"shapes with the wrong count of numbers",
       designFile("(boundary (path signal 0 1 2 3)) (keepout (rect Top 1 2 3))",
                  "(padstack P (shape (circle Top 1 2)) (shape (qarc Top 1 2 3)))"),
       {"line 3: (path with 4 numbers", "line 3: (rect with 3 numbers",
        "line 4: (circle with 2 numbers", "line 4: (qarc with 3 numbers"}},
      {"a word where a number belongs",
       designFile("(boundary (path signal 0 1 nan))", ""),
       {"line 3: (path holds \"nan\" where a number belongs"}},
      {"references without a definition",
       designFile("(via  V1\n (spare V2))", "(image I (pin P 1 0 0))", "(component J)",
                  "(via V3 0 0)"),
       {"line 3: padstack V1 is referenced but not defined",
        "line 4: padstack V2 is referenced but not defined",
        "line 5: padstack P is referenced but not defined",
        "line 6: image J is referenced but not defined",
        "line 7: padstack V3 is referenced but not defined"}},
      {"definitions given twice",
       designFile("", "(image I)\n(image I) " + padstack + padstack),
       {"line 5: image I is defined 2 times (first at line 4)",
        "line 5: padstack P is defined 2 times (first at line 5)"}},
      {"not a design file", "(parser)\n", {"line 1: the design file does not open with (PCB"}},
      {"a name holding a control character, quoted or not",
       designFile("",
                  "(image 'A\tB') (image C\x1f"
                  "D)"),
       {"line 4: a name holding a control character: A\\x09B",
        "line 4: a name holding a control character: C\\x1FD"}},
      {"an empty entry and one without a keyword",
       designFile("()", "(image I ((pin P 1 0 0)))"),
       {"line 3: an empty entry ()", "line 4: an entry without a keyword"}},
      {"numbers that are not finite in rules, places, pins and vias",
       designFile("(rule (width inf))", "(image I (pin P 1 0 nan)) " + padstack,
                  "(component I (place U1 -inf 0 front 0 (place_rule (spacing inf))))",
                  "(via P 1 nan)"),
       {"line 3: (width holds \"inf\" where a finite number belongs",
        "line 4: (pin holds \"nan\" where a finite number belongs",
        "line 5: (place holds \"-inf\" where a finite number belongs",
        "line 5: (spacing holds \"inf\" where a finite number belongs",
        "line 6: (via holds \"nan\" where a finite number belongs"}},
  };
  // EXPECT_EQ lets the loop go on after a failure, and `what` tells which case failed.
  for (const Case& c : cases) EXPECT_EQ(checkDesignFile(c.text), c.faults) << c.what;
}

// A design file quoting with the double quote, with one placed component of
// an image with the pins "1", "(2)" and "a b", and the pins list `pins`.
std::string designWithPins(const std::string& pins) {
  return "(PCB \"a b.pcb\"\n (parser (string_quote \"))\n (placement (component \"I(1)\" "
         "(place \"U-1\" 0 0 front 0)) (component J (place R2 0 0 front 0)))\n (library "
         "(image \"I(1)\" (pin P 1 0 0) (pin P \"(2)\" 0 0) (pin P \"a b\" 0 0)) (image J "
         "(pin P 1 0 0)) (padstack P (shape (circle Top 1))))\n (network (net \"N 1\" (pins " +
         pins + ")))\n)\n";
}

// Quotes decide where a reference is cut, though the faults print it without them. "U-1"-1 is cut
// at offset 3 into U-1 and 1, which exist. U-1-1 without quotes is the same word but is cut at
// offset 1 into U and 1-1, and no component U is placed.
TEST(DesignCheck, PinReferencesNameAPinOfAPlacedComponent) {
  struct Case {
    const char* what;
    std::string pins;
    // Switches off only the search for the pin in its image; the component must still be placed.
    bool leftOut;
    // For the open quote there is just the parser's fault, as the tree is not checked after a
    // fault of the syntax.
    Faults faults;
  } cases[] = {
      {"each part quoted alone", "\"U-1\"-1 \"U-1\"-\"(2)\" \"U-1\"-\"a b\" R2-1", false, {}},
      {"a quote inside a word opens a quoted piece", "R2-\"1\"", false, {}},
      {"no dash", "R2", false, {"line 5: pin reference R2 has no - between component and pin"}},
      {"a dash inside quotes does not cut",
       "\"U-1\"",
       false,
       {"line 5: pin reference U-1 has no - between component and pin"}},
      {"cut at the first dash outside quotes",
       "U-1-1",
       false,
       {"line 5: pin reference U-1-1 names no placed component"}},
      {"an unplaced component",
       "X9-1",
       false,
       {"line 5: pin reference X9-1 names no placed component"}},
      {"a pin the image lacks",
       "R2-2 \"U-1\"-a",
       false,
       {"line 5: pin reference R2-2 names no pin of image J",
        "line 5: pin reference U-1-a names no pin of image I(1)"}},
      {"pins left out with their padstacks", "R2-2", true, {}},
      {"left out pins still need their component",
       "X9-1",
       true,
       {"line 5: pin reference X9-1 names no placed component"}},
      {"a quote left open", "R2-\"1", false, {"line 5: a quoted name that is not closed"}},
  };
  for (const Case& c : cases) {
    // checkPinReferences keeps its default of true, without which no reference would be looked at.
    DesignCheckOptions options;
    options.pinsMayBeLeftOut = c.leftOut;
    EXPECT_EQ(checkDesignFile(designWithPins(c.pins), options), c.faults) << c.what;
  }
}

}  // namespace
