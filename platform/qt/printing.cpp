// The page preview, page setup, printing or saving as PDF of one picture page through Qt's print support.
#include "platform/printing.h"

#include <QApplication>        // made on demand, as for message boxes
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>         // where a PDF goes when there is no printer
#include <QImage>
#include <QLocale>             // the measurement system the margins are given in
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>        // whether any printer is installed
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static printing_hook printing_current_hook;
static int printing_interactive_forced;
static int printing_last_area[4], printing_last_rect[4], printing_last_dpi_x, printing_last_dpi_y;
static int printing_argc = 1;
static char printing_arg0[] = "game";
static char *printing_argv[] = {printing_arg0, nullptr};

void printing_set_hook(printing_hook hook) { printing_current_hook = hook; }
void printing_set_interactive(int on) { printing_interactive_forced = on; }

int printing_has_printer(void) { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

int printing_locale_metric(void) { return QLocale::system().measurementSystem() == QLocale::MetricSystem; }

void printing_last_page(int area[4], int *dpi_x, int *dpi_y, int picture_rect[4]) {
  std::memcpy(area, printing_last_area, sizeof printing_last_area);
  std::memcpy(picture_rect, printing_last_rect, sizeof printing_last_rect);
  *dpi_x = printing_last_dpi_x;
  *dpi_y = printing_last_dpi_y;
}

// Dialogs cannot be answered without a display; the offscreen platform counts as none.
static bool printing_headless(void) {
  if (printing_interactive_forced) return false;
  const char *qpa = getenv("QT_QPA_PLATFORM");
  const char *display = getenv("DISPLAY");
  const char *wayland = getenv("WAYLAND_DISPLAY");
  if (qpa && *qpa) return !strncmp(qpa, "offscreen", 9) || !strncmp(qpa, "minimal", 7);
  return (!display || !*display) && (!wayland || !*wayland);
}

static bool printing_ensure_application(void) {
  if (QCoreApplication::instance()) return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
  if (printing_headless() && !getenv("QT_QPA_PLATFORM")) return false;   // Qt would abort
  new QApplication(printing_argc, printing_argv);
  return true;
}

// The page setup's unit: hundredths of a millimetre or thousandths of an inch.
static QPageLayout::Unit printing_unit(int metric) { return metric ? QPageLayout::Millimeter : QPageLayout::Inch; }
static double printing_per_unit(int metric) { return metric ? 100.0 : 1000.0; }

static void printing_put_margins(QPrinter *printer, const printing_job *job) {
  const double d = printing_per_unit(job->metric);
  QMarginsF margins(job->margins[0] / d, job->margins[1] / d, job->margins[2] / d, job->margins[3] / d);
  printer->setPageMargins(margins, printing_unit(job->metric));
}

static void printing_take_margins(const QPrinter *printer, printing_job *job) {
  const double d = printing_per_unit(job->metric);
  QMarginsF margins = printer->pageLayout().margins(printing_unit(job->metric));
  job->margins[0] = (int)std::lround(margins.left() * d);
  job->margins[1] = (int)std::lround(margins.top() * d);
  job->margins[2] = (int)std::lround(margins.right() * d);
  job->margins[3] = (int)std::lround(margins.bottom() * d);
}

// A top-down copy of the bottom-up bitmap rows.
static QImage printing_image(const printing_picture *picture) {
  QImage image(picture->width, picture->height, QImage::Format_BGR888);
  if (image.isNull()) return image;
  for (int y = 0; y < picture->height; y++)
    std::memcpy(image.scanLine(y), picture->rows + (long)(picture->height - 1 - y) * picture->stride,
                (size_t)picture->width * 3);
  return image;
}

// Lays the page out on the device: the whole sheet from (0, 0), reduced by the margins converted to device
// pixels, and the picture stretched onto the rectangle the layout gives. 0 when the device would not start.
static int printing_paint(QPrinter *printer, const printing_job *job, const QImage &image) {
  QPainter painter;
  if (!painter.begin(printer)) return 0;
  const int dpi_x = printer->logicalDpiX(), dpi_y = printer->logicalDpiY();
  const QRect sheet = printer->pageLayout().fullRectPixels(printer->resolution());
  const long per_inch = job->metric ? 2540 : 1000;
  int area[4] = {(int)(job->margins[0] * (long)dpi_x / per_inch), (int)(job->margins[1] * (long)dpi_y / per_inch),
                 sheet.width() - (int)(job->margins[2] * (long)dpi_x / per_inch),
                 sheet.height() - (int)(job->margins[3] * (long)dpi_y / per_inch)};
  int rect[4] = {0, 0, 0, 0};
  job->layout(area, dpi_x, dpi_y, job->picture.width, job->picture.height, rect);
  std::memcpy(printing_last_area, area, sizeof area);
  std::memcpy(printing_last_rect, rect, sizeof rect);
  printing_last_dpi_x = dpi_x;
  printing_last_dpi_y = dpi_y;
  if (rect[2] > 0 && rect[3] > 0) painter.drawImage(QRect(rect[0], rect[1], rect[2], rect[3]), image);
  return painter.end() ? 1 : 0;
}

static void printing_prepare(QPrinter *printer, const printing_job *job) {
  printer->setDocName(QString::fromLocal8Bit(job->document_name ? job->document_name : ""));
  // The whole sheet is the device's area; the remembered margins are taken off by the layout.
  printer->setFullPage(true);
  printing_put_margins(printer, job);
}

int printing_to_pdf(const printing_job *job, const char *pdf_path) {
  if (!printing_ensure_application()) return PRINTING_FAILED;
  QImage image = printing_image(&job->picture);
  if (image.isNull()) return PRINTING_FAILED;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromLocal8Bit(pdf_path));
  printing_prepare(&printer, job);
  return printing_paint(&printer, job, image) ? PRINTING_PRINTED : PRINTING_FAILED;
}

// Where the PDF is offered: the documents folder (else home), under the game's name.
static QString printing_suggested_pdf(const QString &name) {
  QString file = name.trimmed();
  file.replace(QLatin1Char('/'), QLatin1Char('_'));
  if (file.isEmpty() || file.startsWith(QLatin1Char('.'))) file.prepend(QStringLiteral("picture"));
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
  return QDir(folder).filePath(file + QStringLiteral(".pdf"));
}

// One window: the page as it will come out (the picture on it), a button for the page setup, and Print...
// (with a printer: the print dialog, then the page) or Save as PDF... (without one: a save dialog offering
// the game's name, then the file). So a printed page or a saved file is at most two dialogs away.
static int printing_dialogs(QWidget *owner, printing_job *job, char *saved_path, int size) {
  QImage image = printing_image(&job->picture);
  if (image.isNull()) return PRINTING_FAILED;
  const bool has_printer = printing_has_printer();
  const QString name = QString::fromLocal8Bit(job->document_name ? job->document_name : "");
  QPrinter printer(QPrinter::HighResolution);
  printing_prepare(&printer, job);

  QDialog window(owner);
  window.setObjectName(QStringLiteral("printing_preview"));
  window.setWindowTitle(name.trimmed().isEmpty() ? QStringLiteral("Print") : name.trimmed());
  auto *layout = new QVBoxLayout(&window);
  auto *preview = new QPrintPreviewWidget(&printer, &window);
  preview->setZoomMode(QPrintPreviewWidget::FitInView);
  layout->addWidget(preview, 1);
  auto *buttons = new QDialogButtonBox(&window);
  QPushButton *setup = buttons->addButton(QStringLiteral("Page Setup..."), QDialogButtonBox::ActionRole);
  QPushButton *go = buttons->addButton(has_printer ? QStringLiteral("Print...") : QStringLiteral("Save as PDF..."),
                                       QDialogButtonBox::AcceptRole);
  buttons->addButton(QDialogButtonBox::Cancel);
  go->setDefault(true);
  layout->addWidget(buttons);
  const QRect screen = window.screen() ? window.screen()->availableGeometry() : QRect(0, 0, 1024, 768);
  window.resize(qMin(640, screen.width() * 9 / 10), qMin(820, screen.height() * 9 / 10));

  int result = PRINTING_CANCELLED;
  QObject::connect(preview, &QPrintPreviewWidget::paintRequested,
                   [&](QPrinter *device) { printing_paint(device, job, image); });
  QObject::connect(setup, &QPushButton::clicked, [&] {
    QPageSetupDialog page_setup(&printer, &window);
    if (page_setup.exec() != QDialog::Accepted) return;
    printing_take_margins(&printer, job);
    preview->updatePreview();
  });
  QObject::connect(go, &QPushButton::clicked, [&] {
    if (has_printer) {
      QPrintDialog choose(&printer, &window);
      if (choose.exec() != QDialog::Accepted) return;
      result = printing_paint(&printer, job, image) ? PRINTING_PRINTED : PRINTING_FAILED;
      window.accept();
      return;
    }
    QString file = QFileDialog::getSaveFileName(&window, QStringLiteral("Save %1 as PDF").arg(window.windowTitle()),
                                                printing_suggested_pdf(name), QStringLiteral("PDF files (*.pdf)"));
    if (file.isEmpty()) return;   // back to the page: the player may still print or cancel
    if (!file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) file += QStringLiteral(".pdf");
    const QByteArray local = file.toLocal8Bit();
    if (local.size() >= size) {
      result = PRINTING_FAILED;
    } else {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(file);
      result = printing_paint(&printer, job, image) ? PRINTING_SAVED : PRINTING_FAILED;
      std::memcpy(saved_path, local.constData(), (size_t)local.size() + 1);
    }
    window.accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &window, &QDialog::reject);
  window.exec();
  return result;
}

int printing_run(void *owner, printing_job *job, char *saved_path, int size) {
  if (saved_path && size > 0) saved_path[0] = 0;
  if (printing_current_hook) {
    char pdf_path[4096] = "";
    int margins[4];
    std::memcpy(margins, job->margins, sizeof margins);
    const int answer = printing_current_hook(margins, job->metric, pdf_path, (int)sizeof pdf_path);
    if (answer == PRINTING_CANCELLED) return PRINTING_CANCELLED;
    std::memcpy(job->margins, margins, sizeof margins);
    if (!pdf_path[0]) return PRINTING_PRINTED;
    const int printed = printing_to_pdf(job, pdf_path);
    if (printed != PRINTING_PRINTED || answer != PRINTING_SAVED) return printed;
    if (!saved_path || (int)std::strlen(pdf_path) >= size) return PRINTING_FAILED;
    std::memcpy(saved_path, pdf_path, std::strlen(pdf_path) + 1);
    return PRINTING_SAVED;
  }
  if (printing_headless()) {
    std::fprintf(stderr, "[print] no display for the page setup: %s not printed\n",
                 job->document_name ? job->document_name : "");
    return PRINTING_CANCELLED;
  }
  if (!printing_ensure_application() || !saved_path || size <= 0) return PRINTING_FAILED;
  QWidget *window = static_cast<QWidget *>(owner);
  if (window) window->setEnabled(false);
  int result = printing_dialogs(window, job, saved_path, size);
  if (window) window->setEnabled(true);
  return result;
}
