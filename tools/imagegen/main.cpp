// imagegen: makes the interface's PNG pictures at build time.
// Usage: imagegen <input.svg> <output.png>
//        imagegen --keyboard <key 0-11> <output.png>
//        imagegen --stripes <font.ttf> <text> <output.png>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

#include "tools/imagegen/palettePictures.h"
#include "tools/imagegen/svgRaster.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: imagegen <input.svg> <output.png>\n"
               "       imagegen --keyboard <key 0-11> <output.png>\n"
               "       imagegen --stripes <font.ttf> <text> <output.png>\n");
  return 2;
}

int save(const QImage& image, const QString& pngPath) {
  if (image.save(pngPath, "PNG")) return 0;
  std::fprintf(stderr, "imagegen: cannot write %s\n", qPrintable(pngPath));
  return 1;
}

// The font comes from its file, not from the machine's font set, so the pictures look the
// same wherever they are built.
int paintStripes(const QString& fontFile, const QString& text, const QString& pngPath) {
  const int id = QFontDatabase::addApplicationFont(fontFile);
  const QStringList families = QFontDatabase::applicationFontFamilies(id);
  if (id < 0 || families.isEmpty()) {
    std::fprintf(stderr, "imagegen: cannot load the font %s\n", qPrintable(fontFile));
    return 1;
  }
  return save(imagegen::paintChordTypeStripes(text, families.first()), pngPath);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3) {
    QString error;
    if (!imagegen::renderSvgToPng(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                                  error)) {
      std::fprintf(stderr, "imagegen: %s\n", qPrintable(error));
      return 1;
    }
    return 0;
  }
  QGuiApplication application(argc, argv);
  const QStringList args = application.arguments();
  if (args.size() == 4 && args[1] == "--keyboard") {
    bool isNumber = false;
    const int key = args[2].toInt(&isNumber);
    if (!isNumber || key < 0 || key > 11) return usage();
    return save(imagegen::paintKeyboardPicture(key), args[3]);
  }
  if (args.size() == 5 && args[1] == "--stripes") return paintStripes(args[2], args[3], args[4]);
  return usage();
}
