// Writes a large ORVEX ASCII board for timing the translator: a grid of
// eight-pad parts, two-pin nets between neighbours, a plane, routed wires
// on the signal layers, one via per wire, and a board outline cut into
// OUTLINE pieces given in scrambled order and direction (default 4). With
// "scrambled" the netlist lists its nets in scrambled order, so that the
// nets the wires name one after the other lie far apart in the netlist.
//
//   generate_board PARTS WIRES [OUTLINE [scrambled]] > board.pcb
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>

int main(int argc, char** argv) {
  if (argc < 3 || argc > 5 || (argc == 5 && std::strcmp(argv[4], "scrambled") != 0)) {
    std::fprintf(stderr, "usage: generate_board PARTS WIRES [OUTLINE [scrambled]]\n");
    return 2;
  }
  long parts = std::atol(argv[1]);
  long wires = std::atol(argv[2]);
  long outline = argc >= 4 ? std::atol(argv[3]) : 4;
  const bool scrambled = argc == 5;
  if (parts < 2 || wires < 1 || outline < 4) return 2;
  long columns = 1;
  while (columns * columns < parts) ++columns;
  const double pitch = 400.0;
  const double size = static_cast<double>(columns + 1) * pitch;

  std::printf(
      "ORVEX_ASCII \"bench.pcb\"\n(asciiHeader\n  (asciiVersion 3 0)\n  (fileUnits Mil)\n)\n");
  std::printf("(library \"Library_1\"\n");
  std::printf("  (padStyleDef \"P1\"\n    (holeDiam 0)\n");
  std::printf(
      "    (padShape (layerNumRef 1) (padShapeType Rect) (shapeWidth 24) (shapeHeight 60))\n");
  std::printf(
      "    (padShape (layerType Signal) (padShapeType Ellipse) (shapeWidth 60) (shapeHeight "
      "40))\n");
  std::printf(
      "    (padShape (layerType Plane) (padShapeType Ellipse) (shapeWidth 70) (shapeHeight 70))\n  "
      ")\n");
  std::printf(
      "  (viaStyleDef \"V1\"\n    (viaShape (layerType Signal) (viaShapeType Ellipse) (outsideDiam "
      "40) (insideDiam 20))\n  )\n");
  std::printf("  (patternDef \"SO8\"\n    (multiLayer\n");
  for (int pad = 1; pad <= 8; ++pad) {
    double x = pad <= 4 ? -75.0 : 75.0;
    double y = 75.0 - 50.0 * ((pad - 1) % 4);
    std::printf("      (pad (padNum %d) (padStyleRef \"P1\") (pt %g %g) (rotation %d))\n", pad, x,
                y, pad % 2 ? 0 : 90);
  }
  std::printf("    )\n    (layerContents (layerNumRef 5)\n");
  std::printf("      (line (pt -100 -100) (pt 100 -100) (width 8))\n");
  std::printf("      (line (pt 100 -100) (pt 100 100) (width 8))\n");
  std::printf(
      "      (arc (pt 0 100) (radius 100) (startAngle 0) (sweepAngle 180) (width 8))\n    )\n  "
      ")\n");
  std::printf(
      "  (compDef \"C1\"\n    (attachedPattern (patternNum 1) (patternName \"SO8\")\n      "
      "(padPinMap");
  for (int pad = 1; pad <= 8; ++pad) std::printf(" (padNum %d) (compPinRef \"%d\")", pad, pad);
  std::printf(")\n    )\n  )\n)\n");

  std::printf("(netlist \"Netlist_1\"\n  (globalAttrs (attr \"WIDTH\" \"8\"))\n");
  for (long i = 0; i < parts; ++i) {
    std::printf("  (compInst \"U%ld\" (compRef \"C1\") (originalName \"SO8\"))\n", i + 1);
  }
  std::printf("  (net \"GND\"");
  for (long i = 0; i < parts; ++i) std::printf(" (node \"U%ld\" \"4\")", i + 1);
  std::printf(")\n");
  long nets = parts - 1;
  // A stride coprime to the count visits every net once.
  long netStride = 7919;
  while (std::gcd(nets, netStride) != 1) ++netStride;
  for (long n = 0; n < nets; ++n) {
    const long i = scrambled ? (n * netStride) % nets : n;
    std::printf(
        "  (net \"N%ld\" (node \"U%ld\" \"%ld\") (node \"U%ld\" \"%ld\") (attr \"CLEARANCE\" "
        "\"8\"))\n",
        i + 1, i + 1, 5 + i % 3, i + 2, 1 + i % 3);
  }
  std::printf(")\n");

  std::printf("(pcbDesign \"bench\"\n");
  std::printf("  (layerDef \"Top\" (layerNum 1) (layerType Signal) (layerBias HorizBias))\n");
  std::printf("  (layerDef \"Bottom\" (layerNum 2) (layerType Signal) (layerBias VertBias))\n");
  std::printf("  (layerDef \"GndPlane\" (layerNum 3) (layerType Plane) (netNameRef \"GND\"))\n");
  std::printf("  (layerDef \"Board\" (layerNum 4) (layerType NonSignal))\n");
  std::printf("  (layerDef \"TopSilk\" (layerNum 5) (layerType NonSignal))\n");
  std::printf("  (multiLayer\n");
  for (long i = 0; i < parts; ++i) {
    double x = pitch * static_cast<double>(i % columns + 1);
    double y = pitch * static_cast<double>(i / columns + 1);
    std::printf(
        "    (pattern (patternRef \"SO8\") (refDesRef \"U%ld\") (pt %g %g) (rotation %d)%s)\n",
        i + 1, x, y, static_cast<int>(i % 4) * 90, i % 5 == 0 ? " (isFlipped True)" : "");
  }
  for (long i = 0; i < wires; ++i) {
    std::printf("    (via (viaStyleRef \"V1\") (pt %g %g) (netNameRef \"N%ld\"))\n",
                static_cast<double>(i % 1000) * 3.0 + 20.0,
                static_cast<double>(i / 1000) * 3.0 + 20.0, i % nets + 1);
  }
  std::printf("  )\n  (layerContents (layerNumRef 4)\n");
  // The perimeter walked counter-clockwise, cut into equal pieces; a stride
  // coprime to the count scrambles their order. The pieces are drawn thinner
  // than they are long (a little over 1 mil on the largest board), since the
  // width is the tolerance within which outline ends meet: a piece shorter
  // than its width would meet its neighbours' neighbours too.
  auto perimeterPoint = [&](long k, double* x, double* y) {
    double along = 4.0 * size * static_cast<double>(k) / static_cast<double>(outline);
    if (along < size) {
      *x = along, *y = 0;
    } else if (along < 2 * size) {
      *x = size, *y = along - size;
    } else if (along < 3 * size) {
      *x = 3 * size - along, *y = size;
    } else {
      *x = 0, *y = 4 * size - along;
    }
  };
  long stride = 7919;
  while (outline % stride == 0) ++stride;
  for (long i = 0; i < outline; ++i) {
    long k = (i * stride) % outline;
    double x1, y1, x2, y2;
    perimeterPoint(k, &x1, &y1);
    perimeterPoint((k + 1) % outline, &x2, &y2);
    if (i % 3 == 0) {
      std::printf("    (line (pt %.3f %.3f) (pt %.3f %.3f) (width 0.5))\n", x2, y2, x1, y1);
    } else {
      std::printf("    (line (pt %.3f %.3f) (pt %.3f %.3f) (width 0.5))\n", x1, y1, x2, y2);
    }
  }
  std::printf("  )\n");
  std::printf(
      "  (layerContents (layerNumRef 3)\n    (planeObj (pcbPoly (pt 0 0) (pt %g 0) (pt %g %g)) "
      "(netNameRef \"GND\"))\n  )\n",
      size, size, size);
  for (int layer = 1; layer <= 2; ++layer) {
    std::printf("  (layerContents (layerNumRef %d)\n", layer);
    for (long i = layer - 1; i < wires; i += 2) {
      double x = static_cast<double>(i % 1000) * 3.0 + 20.0;
      double y = static_cast<double>(i / 1000) * 3.0 + 20.0;
      std::printf("    (line (pt %g %g) (pt %g %g) (width 8) (netNameRef \"N%ld\"))\n", x, y,
                  x + 2.5, y + 1.5, i % nets + 1);
    }
    std::printf("  )\n");
  }
  std::printf(")\n");
  return 0;
}
