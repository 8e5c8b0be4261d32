/*
 * Writes small SVG drawings to a temporary folder, converts each to PNG and checks either the
 * picture or the reason for refusing it. Every case runs the same test body, which branches on
 * whether the drawing should render.
 */
#include "tools/imagegen/svgRaster.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include <string>

namespace {

struct RasterCase {
  const char* name;
  // Written to the file unchanged, so a case can hold text that is not a drawing at all.
  const char* svg;
  bool renders;
  const char* problem;  // part of the reason when it does not
};

class SvgRaster : public ::testing::TestWithParam<RasterCase> {};

TEST_P(SvgRaster, RendersAtTheDrawingsSizeOrSaysWhyNot) {
  const RasterCase& c = GetParam();
  const QString folder = QString::fromStdString(::testing::TempDir());
  const QString svgPath = folder + c.name + ".svg";
  const QString pngPath = folder + c.name + ".png";
  // A PNG left by an earlier run would make the check that a failed render writes nothing fail
  // wrongly.
  QFile::remove(pngPath);
  QFile svg(svgPath);
  ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
  svg.write(c.svg);
  // Closing flushes the buffered text, so the renderer reads the complete file.
  svg.close();

  QString error;
  ASSERT_EQ(imagegen::renderSvgToPng(svgPath, pngPath, error), c.renders) << error.toStdString();
  if (!c.renders) {
    EXPECT_TRUE(error.contains(c.problem)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(pngPath));
    return;
  }
  const QImage png(pngPath);
  // Stops here on a wrong size, since the pixels read below might then lie outside the image.
  ASSERT_EQ(png.size(), QSize(8, 4));
  // The left half is painted red, the right half stays transparent.
  EXPECT_EQ(png.pixelColor(1, 1), QColor(255, 0, 0));
  EXPECT_EQ(png.pixelColor(6, 2).alpha(), 0);
}

// The name serves as both file name and test name, so it must be unique and use only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Drawings, SvgRaster,
    ::testing::Values(
        RasterCase{.name = "halfRed",
                   .svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="4">)"
                          R"(<rect x="0" y="0" width="4" height="4" fill="#ff0000"/></svg>)",
                   .renders = true,
                   .problem = ""},
        RasterCase{.name = "notSvg", .svg = "<html></html>", .renders = false, .problem = "read"},
        RasterCase{.name = "noSize",
                   .svg = R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="4"/></svg>)",
                   .renders = false,
                   .problem = "width and height"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
