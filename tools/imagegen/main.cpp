// imagegen: renders an SVG drawing into a PNG file at build time.
// Usage: imagegen <input.svg> <output.png>

#include <cstdio>

#include "tools/imagegen/svgRaster.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: imagegen <input.svg> <output.png>\n");
    return 2;
  }
  QString error;
  if (!imagegen::renderSvgToPng(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                                error)) {
    std::fprintf(stderr, "imagegen: %s\n", qPrintable(error));
    return 1;
  }
  return 0;
}
