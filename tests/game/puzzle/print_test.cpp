// Print: the page layout rule, the remembered margins, a print into a PDF file, a picture that has gone.
#include "game/common/print.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>   // qUncompress reads the PDF's compressed page content
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/kernel/support.h"
#include "game/puzzle/gsetup.h"
#include "game/resources/codec.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/printing.h"

namespace {

const char GAME_NAME[] = "Sunset Print ";   // the trailing blank belongs to the name

struct Hook {
  int calls = 0;
  int offered[4] = {0, 0, 0, 0};
  int offered_metric = -1;
  int answer = 1;
  int new_margins[4] = {0, 0, 0, 0};   // all 0: keep what was offered
  std::string pdf;
};
Hook hook;

int record_hook(int margins[4], int metric, char *pdf_path, int size) {
  hook.calls++;
  for (int i = 0; i < 4; i++) hook.offered[i] = margins[i];
  hook.offered_metric = metric;
  if (hook.new_margins[0] || hook.new_margins[1] || hook.new_margins[2] || hook.new_margins[3])
    for (int i = 0; i < 4; i++) margins[i] = hook.new_margins[i];
  std::snprintf(pdf_path, (size_t)size, "%s", hook.pdf.c_str());
  return hook.answer;
}

std::vector<std::string> notices;
void record_notice(const char *text) { notices.push_back(text); }

class Print : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string library = SUITE_DIST_DIR "/Pixolan.dll";
    ASSERT_TRUE(std::filesystem::exists(library)) << "the codec library is not built: " << library;
    codec_set_library_name(library.c_str());
    codec_init();
    char dir[IO_MAX_PATH];
    files_current_dir(dir, sizeof dir);
    io_set_program_dir(dir);
    write_picture("picture.bmp", 80, 60);
    std::ofstream("gsetup.ini", std::ios::binary)
        << "[MAIN]\r\ntype=0\r\nname=\"" << GAME_NAME << "\"\r\nimage=picture.bmp\r\nimage_w=80\r\nimage_h=60\r\n";
    ASSERT_EQ(gsetup_read(), 1);
    hook = Hook();
    notices.clear();
    printing_set_hook(record_hook);
    print_set_notice(record_notice);
    print_reset(0);
  }
  void TearDown() override {
    printing_set_hook(nullptr);
    print_set_notice(nullptr);
    gsetup_release();
    codec_done();
  }
  static void write_picture(const char *name, int w, int h) {
    std::vector<uint8_t> pixels((size_t)w * h * 3);
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        uint8_t *p = &pixels[((size_t)y * w + x) * 3];
        p[0] = (uint8_t)(x * 3), p[1] = (uint8_t)(y * 4), p[2] = 128;
      }
    img_view view = {w, h, IMG_24BIT, pixels.data(), w * 3, nullptr, 0};
    ASSERT_EQ(codec_save_bmp(&view, name), 1);
  }
};

// ---- A small reader for the PDF Qt writes: the page's content stream and where it draws its image -------

std::string read_all(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every stream of the file, inflated when it is compressed.
std::vector<std::string> pdf_streams(const std::string &pdf) {
  std::vector<std::string> out;
  for (size_t at = 0; (at = pdf.find("stream\n", at)) != std::string::npos;) {
    if (at >= 3 && pdf.compare(at - 3, 3, "end") == 0) {
      at += 7;
      continue;
    }
    size_t dict = pdf.rfind("<<", at), start = at + 7, end = pdf.find("\nendstream", start);
    if (end == std::string::npos) break;
    std::string data = pdf.substr(start, end - start);
    if (pdf.substr(dict, at - dict).find("/FlateDecode") != std::string::npos) {
      // qUncompress wants the inflated size in front, big-endian; a generous guess is enough.
      QByteArray packed;
      const uint32_t guess = 1u << 24;
      packed.append((char)(guess >> 24)).append((char)(guess >> 16)).append((char)(guess >> 8)).append((char)guess);
      packed.append(data.data(), (qsizetype)data.size());
      QByteArray plain = qUncompress(packed);
      data.assign(plain.constData(), (size_t)plain.size());
    }
    out.push_back(data);
    at = end;
  }
  return out;
}

struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  Matrix then(const Matrix &m) const {   // this, then m (PDF: CTM' = this x m)
    return {a * m.a + b * m.c, a * m.b + b * m.d, c * m.a + d * m.c, c * m.b + d * m.d, e * m.a + f * m.c + m.e,
            e * m.b + f * m.d + m.f};
  }
  void map(double x, double y, double *ox, double *oy) const {
    *ox = a * x + c * y + e;
    *oy = b * x + d * y + f;
  }
};

// Runs the content stream's q, Q and cm; gives the first cm (the device's pixels to the page's points) and the
// full matrix in force at the first image drawn. 0 when no image is drawn.
int image_placement(const std::string &content, Matrix *device, Matrix *image) {
  std::istringstream in(content);
  std::vector<Matrix> stack;
  Matrix ctm;
  std::vector<double> numbers;
  bool have_device = false;
  std::string token;
  while (in >> token) {
    char *end = nullptr;
    double v = std::strtod(token.c_str(), &end);
    if (end && *end == 0 && !token.empty()) {
      numbers.push_back(v);
      continue;
    }
    if (token == "q") stack.push_back(ctm);
    if (token == "Q" && !stack.empty()) ctm = stack.back(), stack.pop_back();
    if (token == "cm" && numbers.size() >= 6) {
      size_t n = numbers.size();
      Matrix m{numbers[n - 6], numbers[n - 5], numbers[n - 4], numbers[n - 3], numbers[n - 2], numbers[n - 1]};
      if (!have_device) *device = m, have_device = true;
      ctm = m.then(ctm);
    }
    if (token == "Do") {
      *image = ctm;
      return 1;
    }
    if (!(token.size() && token[0] == '/')) numbers.clear();
  }
  return 0;
}

}  // namespace

TEST(PrintLayout, Cases) {
  struct Case { int area[4], dpi_x, dpi_y, pw, ph; print_rect expect; } cases[] = {
      // 800 x 600 across a 4800 x 6400 area: full width, centred, its middle (333 + 1800) a third down.
      {{0, 0, 4800, 6400}, 600, 600, 800, 600, {0, 333, 4800, 3600}},
      // Too tall for the area: full height, centred across, held at the top instead of rising above it.
      {{0, 0, 4800, 3000}, 600, 600, 600, 800, {1275, 0, 2250, 3000}},
      // Inside margins: the area's own left and top count.
      {{600, 600, 4500, 6000}, 600, 600, 800, 600, {600, 938, 3900, 2925}},
      // Half the resolution down: half the device pixels down keep the proportions on paper.
      {{0, 0, 4800, 6400}, 600, 300, 800, 600, {0, 1233, 4800, 1800}},
      // Nothing to lay out.
      {{0, 0, 4800, 6400}, 0, 600, 800, 600, {0, 0, 0, 0}},
      {{0, 0, 4800, 6400}, 600, 600, 0, 600, {0, 0, 0, 0}},
  };
  for (const Case &c : cases) {
    print_rect r;
    print_layout(c.area, c.dpi_x, c.dpi_y, c.pw, c.ph, &r);
    EXPECT_EQ(r.x, c.expect.x) << c.pw << "x" << c.ph << " dpi " << c.dpi_x << "/" << c.dpi_y;
    EXPECT_EQ(r.y, c.expect.y) << c.pw << "x" << c.ph << " dpi " << c.dpi_x << "/" << c.dpi_y;
    EXPECT_EQ(r.w, c.expect.w) << c.pw << "x" << c.ph << " dpi " << c.dpi_x << "/" << c.dpi_y;
    EXPECT_EQ(r.h, c.expect.h) << c.pw << "x" << c.ph << " dpi " << c.dpi_x << "/" << c.dpi_y;
  }
}

TEST_F(Print, FirstPageSetupOffersTenMillimetresOrOneInch) {
  for (int metric : {1, 0}) {
    print_reset(metric);
    hook.answer = 0;
    print_picture();
    ASSERT_EQ(hook.calls, metric ? 1 : 2);
    EXPECT_EQ(hook.offered_metric, metric);
    for (int m : hook.offered) EXPECT_EQ(m, 1000) << "1000 hundredths of a mm or thousandths of an inch";
  }
  EXPECT_TRUE(notices.empty());
}

TEST_F(Print, MarginsAreRememberedWithinTheRunOnly) {
  // A cancelled page setup keeps the margins it was offered.
  hook.answer = 0;
  hook.new_margins[0] = 1, hook.new_margins[1] = 2, hook.new_margins[2] = 3, hook.new_margins[3] = 4;
  print_picture();
  int margins[4];
  print_margins(margins);
  EXPECT_EQ(std::vector<int>(margins, margins + 4), std::vector<int>({1000, 1000, 1000, 1000}));

  // A confirmed one replaces them, and the next print offers them.
  hook.answer = 1;
  hook.new_margins[0] = 500, hook.new_margins[1] = 600, hook.new_margins[2] = 700, hook.new_margins[3] = 800;
  print_picture();
  hook.new_margins[0] = hook.new_margins[1] = hook.new_margins[2] = hook.new_margins[3] = 0;
  print_picture();
  EXPECT_EQ(std::vector<int>(hook.offered, hook.offered + 4), std::vector<int>({500, 600, 700, 800}));

  // Program start brings the defaults back.
  print_reset(0);
  print_picture();
  EXPECT_EQ(std::vector<int>(hook.offered, hook.offered + 4), std::vector<int>({1000, 1000, 1000, 1000}));
}

TEST_F(Print, PrintsToPdfWithThePictureWhereTheLayoutPutsIt) {
  std::filesystem::remove("page.pdf");
  hook.pdf = "page.pdf";
  hook.new_margins[0] = 1000, hook.new_margins[1] = 500, hook.new_margins[2] = 1000, hook.new_margins[3] = 2000;
  print_picture();
  ASSERT_EQ(hook.calls, 1);
  ASSERT_TRUE(std::filesystem::exists("page.pdf"));

  // The printable area is the sheet less the margins, converted at the device's resolution.
  int area[4], rect[4], dpi_x = 0, dpi_y = 0;
  printing_last_page(area, &dpi_x, &dpi_y, rect);
  ASSERT_GT(dpi_x, 0);
  EXPECT_EQ(area[0], dpi_x);
  EXPECT_EQ(area[1], dpi_y / 2);
  print_rect expect;
  print_layout(area, dpi_x, dpi_y, 80, 60, &expect);
  EXPECT_EQ(std::vector<int>(rect, rect + 4), std::vector<int>({expect.x, expect.y, expect.w, expect.h}));
  EXPECT_EQ(expect.w, area[2] - area[0]) << "a landscape picture on a portrait page fills the width";

  const std::string pdf = read_all("page.pdf");
  // The document carries the game's name (Qt writes the title in UTF-16).
  std::string title16;
  for (const char *p = GAME_NAME; *p; p++) title16 += std::string(1, '\0') + *p;
  EXPECT_TRUE(pdf.find(GAME_NAME) != std::string::npos || pdf.find(title16) != std::string::npos);
  EXPECT_NE(pdf.find("/Width 80"), std::string::npos);
  EXPECT_NE(pdf.find("/Height 60"), std::string::npos);

  // The image's unit square lands on the layout's rectangle, in device pixels.
  Matrix device, image;
  bool found = false;
  for (const std::string &s : pdf_streams(pdf))
    if (image_placement(s, &device, &image)) {
      found = true;
      break;
    }
  ASSERT_TRUE(found) << "no image drawn in the page content";
  double x0, y0, x1, y1, ex0, ey0, ex1, ey1;
  image.map(0, 0, &x0, &y0);
  image.map(1, 1, &x1, &y1);
  device.map(expect.x, expect.y, &ex0, &ey0);
  device.map(expect.x + expect.w, expect.y + expect.h, &ex1, &ey1);
  EXPECT_NEAR(std::min(x0, x1), std::min(ex0, ex1), 0.05);
  EXPECT_NEAR(std::max(x0, x1), std::max(ex0, ex1), 0.05);
  EXPECT_NEAR(std::min(y0, y1), std::min(ey0, ey1), 0.05);
  EXPECT_NEAR(std::max(y0, y1), std::max(ey0, ey1), 0.05);
  EXPECT_TRUE(notices.empty());
}

TEST_F(Print, PictureThatHasGoneStopsWithANotice) {
  std::filesystem::remove("picture.bmp");
  print_picture();
  EXPECT_EQ(hook.calls, 0) << "no page setup for a picture that cannot be printed";
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], PRINT_NO_PICTURE_TEXT);

  // A file that is there but no picture is the same.
  std::ofstream("picture.bmp", std::ios::binary) << "not a picture";
  print_picture();
  EXPECT_EQ(hook.calls, 0);
  EXPECT_EQ(notices.size(), 2u);
}

// ---- The real window and dialogs, answered by the test on the offscreen platform ------------------------------

struct Seen {
  std::vector<std::string> titles;   // every modal window, in order
  int picture_pixels = 0;            // pixels of the picture's colour in the page window
  std::string suggested, save_title, box;
};
Seen seen;

int record_box(const char *, const char *text, int, int) {
  seen.box = text;
  return MSGBOX_OK;
}

// Answers whatever modal window is up: looks at the page window and presses its Save as PDF... button, then
// names the file in the save dialog.
void answer_dialogs(const std::string &target, bool page_setup_first = false) {
  static QWidget *last;
  static bool setup_pending;
  last = nullptr;
  setup_pending = page_setup_first;
  auto *poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, [poll, target] {
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || modal == last) return;
    last = modal;
    seen.titles.push_back(modal->windowTitle().toStdString());
    if (auto *save = qobject_cast<QFileDialog *>(modal)) {
      seen.save_title = save->windowTitle().toStdString();
      seen.suggested = save->selectedFiles().value(0).toStdString();
      // Typed over the offered name, as a player does. Not selectFile: it leaves a focused name field as it
      // is, so the answer would depend on whether the dialog was active yet.
      auto *name_field = save->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
      if (!name_field) {
        ADD_FAILURE() << "the save dialog has no file name field";
        QMetaObject::invokeMethod(save->parentWidget(), "reject", Qt::QueuedConnection);   // the page too
        save->reject();
      } else {
        name_field->setText(QString::fromStdString(target));
        static_cast<QDialog *>(save)->accept();
      }
      poll->deleteLater();
      return;
    }
    if (modal->objectName() != "printing_preview") {   // the page setup: confirmed as it is
      static_cast<QDialog *>(modal)->accept();
      return;
    }
    if (setup_pending) {
      setup_pending = false;
      for (QPushButton *button : modal->findChildren<QPushButton *>())
        if (button->text() == "Page Setup...") QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
      last = nullptr;   // the page window comes back after the page setup
      return;
    }
    QImage shot = modal->grab().toImage().convertToFormat(QImage::Format_RGB32);
    std::filesystem::create_directories(SUITE_SCREENSHOT_DIR);
    shot.save(SUITE_SCREENSHOT_DIR "/print_preview.png");
    for (int y = 0; y < shot.height(); y++)
      for (int x = 0; x < shot.width(); x++) {
        QRgb p = shot.pixel(x, y);
        const int high = std::max({qRed(p), qGreen(p), qBlue(p)}), low = std::min({qRed(p), qGreen(p), qBlue(p)});
        seen.picture_pixels += high - low > 40;
      }
    for (QPushButton *button : modal->findChildren<QPushButton *>())
      if (button->text() == "Save as PDF...") QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
  });
  poll->start(50);
}

// Print with the real window and dialogs, answered by answer_dialogs.
void print_answered(const std::string &target, bool page_setup_first = false) {
  static int argc = 1;
  static char name[] = "print_test";
  static char *argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
  printing_set_hook(nullptr);
  printing_set_interactive(1);
  msgbox_set_hook(record_box);
  seen = Seen();
  answer_dialogs(target, page_setup_first);
  print_picture();
  printing_set_interactive(0);
  msgbox_set_hook(nullptr);
}

TEST_F(Print, WithoutAPrinterThePageIsSavedWhereThePlayerSays) {
  if (printing_has_printer()) GTEST_SKIP() << "this machine has a printer";
  // The sample photograph (under the setup's name; the codec goes by the content): colourful, where the
  // window around the page is white and grey.
  std::filesystem::copy_file(SUITE_SOURCE_DIR "/assets/sample/sample.jpg", "picture.bmp",
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::create_directories("chosen");
  std::filesystem::remove("page.pdf");   // another test's
  const std::string target = std::filesystem::absolute("chosen/My page.pdf").string();

  print_answered(target);

  // Two windows to the saved page: the page itself, named after the game, then the save dialog.
  ASSERT_EQ(seen.titles.size(), 2u);
  EXPECT_EQ(seen.titles[0], "Sunset Print");
  EXPECT_GT(seen.picture_pixels, 20000) << "the picture is not on the page shown";
  EXPECT_NE(seen.save_title.find("Sunset Print"), std::string::npos) << seen.save_title;
  EXPECT_EQ(std::filesystem::path(seen.suggested).filename(), "Sunset Print.pdf");
  // The file is where the player said, and a box says so.
  ASSERT_TRUE(std::filesystem::exists(target));
  EXPECT_NE(read_all(target).find("/Width 1024"), std::string::npos);
  EXPECT_EQ(seen.box, "The picture was saved as a PDF file:\n" + target);
  EXPECT_TRUE(notices.empty());
  // Nothing else was written into the home folder.
  for (auto &entry : std::filesystem::directory_iterator(getenv("HOME")))
    EXPECT_NE(entry.path().extension(), ".pdf") << entry.path();
}

TEST_F(Print, ThePageWindowOffersThePageSetup) {
  if (printing_has_printer()) GTEST_SKIP() << "this machine has a printer";
  const std::string target = std::filesystem::absolute("after setup.pdf").string();
  print_answered(target, true);
  // The page window, the page setup over it, the page window again, then the save dialog.
  ASSERT_EQ(seen.titles.size(), 4u);
  EXPECT_EQ(seen.titles[0], "Sunset Print");
  EXPECT_EQ(seen.titles[2], "Sunset Print");
  EXPECT_TRUE(std::filesystem::exists(target));
  int margins[4];
  print_margins(margins);
  EXPECT_EQ(std::vector<int>(margins, margins + 4), std::vector<int>({1000, 1000, 1000, 1000}));
}

TEST_F(Print, AFailedPageIsToldAndASavedOneSaysWhere) {
  // The printer's file cannot be written: the page fails, and the player hears of it.
  hook.pdf = "no such folder/page.pdf";
  print_picture();
  EXPECT_EQ(notices, std::vector<std::string>{PRINT_FAILED_TEXT});

  // Saved as a PDF (what the save dialog answers without a printer): a box names the file.
  struct SaveHook {
    static int answer(int *, int, char *pdf_path, int size) {
      std::snprintf(pdf_path, (size_t)size, "%s", "saved page.pdf");
      return PRINTING_SAVED;
    }
  };
  printing_set_hook(SaveHook::answer);
  msgbox_set_hook(record_box);
  seen = Seen();
  notices.clear();
  print_picture();
  msgbox_set_hook(nullptr);
  EXPECT_TRUE(std::filesystem::exists("saved page.pdf"));
  EXPECT_EQ(seen.box, "The picture was saved as a PDF file:\nsaved page.pdf");
  EXPECT_TRUE(notices.empty());
}
