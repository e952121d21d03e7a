// mkimg: converts a PNG (with or without alpha) into an IMG file, colours premultiplied by alpha.
//
//   mkimg FORMAT INPUT.png OUTPUT [--level-from-alpha]
//
// FORMAT is an IMG format code (1, 2, 3, 0x11, 0x12, 0x13; decimal or 0x hex), or "jpg" to write
// a baseline JPEG (quality 92) for pack entries the game decodes through the codec library.
// --level-from-alpha makes an 8-bit image carry the PNG's alpha as its level (coverage maps).
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/mkimg/imgfile.h"

static int fail(const std::string &msg) {
  std::fprintf(stderr, "mkimg: %s\n", msg.c_str());
  return 1;
}

int main(int argc, char **argv) {
  if (argc < 4 || argc > 5 || (argc == 5 && std::strcmp(argv[4], "--level-from-alpha") != 0)) {
    std::fprintf(stderr, "usage: mkimg FORMAT INPUT.png OUTPUT [--level-from-alpha]\n");
    return 2;
  }
  // Image plug-ins (JPEG) are found through the application object.
  QCoreApplication app(argc, argv);
  const std::string fmt = argv[1], in = argv[2], out = argv[3];
  QImage src;
  if (!src.load(QString::fromStdString(in))) return fail("cannot read image " + in);

  if (fmt == "jpg") {
    QImage rgb = src.convertToFormat(QImage::Format_RGB888);
    std::string temp = out + ".part";
    QImageWriter writer(QString::fromStdString(temp), "jpg");
    writer.setQuality(92);
    if (!writer.write(rgb)) return fail("cannot write " + out + ": " + writer.errorString().toStdString());
    if (std::rename(temp.c_str(), out.c_str()) != 0) return fail("cannot rename to " + out);
    return 0;
  }

  char *end = nullptr;
  unsigned long code = std::strtoul(fmt.c_str(), &end, 0);
  if (fmt.empty() || *end != '\0' || !imgfile::valid_format(uint32_t(code)))
    return fail("unknown format " + fmt + " (use 1, 2, 3, 0x11, 0x12, 0x13 or jpg)");
  if (src.width() > 65535 || src.height() > 65535) return fail("image too large: " + in);

  QImage straight = src.convertToFormat(QImage::Format_RGBA8888);
  imgfile::Rgba rgba;
  rgba.w = straight.width();
  rgba.h = straight.height();
  rgba.px.resize(size_t(rgba.w) * rgba.h * 4);
  for (int y = 0; y < rgba.h; ++y)
    std::memcpy(&rgba.px[size_t(y) * rgba.w * 4], straight.constScanLine(y), size_t(rgba.w) * 4);
  bool level_from_alpha = argc == 5;
  if (!imgfile::write_file(out, imgfile::encode(rgba, uint32_t(code), level_from_alpha)))
    return fail("cannot write " + out);
  return 0;
}
