// Writes a router's session file for a board of bench/generate_board.cc
// with PARTS parts, for timing korvanth2orvex: SEGMENTS new wire segments on
// the board's nets N1 to N(PARTS-1), in paths of ten segments that zig-zag
// on Top and Bottom in turn, with a new via at the end of every tenth path,
// all in steps of 1/100 mil. With SEGMENTS 0 the session holds no copper at
// all (a routes part without network_out), for the time of the rest.
//
//   generate_session PARTS SEGMENTS > board.session
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: generate_session PARTS SEGMENTS\n");
    return 2;
  }
  const long parts = std::atol(argv[1]);
  const long segments = std::atol(argv[2]);
  if (parts < 2 || segments < 0) return 2;
  const long nets = parts - 1;
  std::printf("(session bench\n  (base_design bench)\n  (routes\n    (resolution mil 100)\n");
  std::printf("    (parser\n      (host_cad ORVEX)\n      (host_version 15.00)\n    )\n");
  if (segments == 0) {
    std::printf("  )\n)\n");
    return 0;
  }
  std::printf("    (network_out\n");
  const long perPath = 10;
  const long paths = (segments + perPath - 1) / perPath;
  const long perNet = (paths + nets - 1) / nets;
  long path = 0;
  for (long net = 0; net < nets && path < paths; ++net) {
    std::printf("      (net N%ld\n", net + 1);
    for (long k = 0; k < perNet && path < paths; ++k, ++path) {
      const long count = path + 1 < paths ? perPath : segments - path * perPath;
      // Far from the board's own wires, each path in a place of its own.
      const long x0 = 500000 + (path % 2000) * 700;
      const long y0 = 500000 + (path / 2000) * 700;
      std::printf("        (wire\n          (path %s 800\n", path % 2 ? "Bottom" : "Top");
      for (long i = 0; i <= count; ++i) {
        std::printf("            %ld %ld\n", x0 + i * 50, y0 + (i % 2) * 50);
      }
      std::printf("          )\n        )\n");
      if (path % 10 == 9) {
        std::printf("        (via V1 %ld %ld)\n", x0 + count * 50, y0 + (count % 2) * 50);
      }
    }
    std::printf("      )\n");
  }
  std::printf("    )\n  )\n)\n");
  return 0;
}
