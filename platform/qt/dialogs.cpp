// Small dialogs built in code from templates measured in dialog units, modal or modeless.
#include "platform/dialogs.h"

#include <QApplication>
#include <QDialog>        // the dialog window, modal loop and done() answers
#include <QFont>
#include <QFontMetrics>   // the dialog-unit base
#include <QFrame>         // the thin border of a dialog without caption
#include <QIcon>
#include <QLabel>         // texts and pictures
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyle>         // the platform's exclamation icon

// The base units of a font: average width of the Latin letters, and line height.
static void font_base_units(const QFont &font, int *cx, int *cy) {
  // The width of all 52 letters divided by 26 is twice the average letter width; adding 1 and
  // halving rounds it to the nearest pixel, e.g. 364 px gives 14, then (14 + 1) / 2 = 7.
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  *cx = (letters / 26 + 1) / 2;
  *cy = metrics.height();
  // Both bases are kept at 1 or more, so a degenerate font still gives sizes that grow with the
  // units.
  if (*cx < 1)
    *cx = 1;
  if (*cy < 1)
    *cy = 1;
}

static QFont template_font(const dialog_template *layout) {
  QFont font = QApplication::font();
  // The template's family is tried first, with the application font's family kept behind it; a
  // null or empty family keeps the application font, and a size of zero or less keeps its size.
  if (layout->font_family && *layout->font_family)
    font.setFamilies({QString::fromUtf8(layout->font_family), font.family()});
  if (layout->font_points > 0)
    font.setPointSize(layout->font_points);
  return font;
}

void dialogs_units_to_pixels(const dialog_template *layout, int du_x, int du_y, int *px, int *py) {
  int cx, cy;
  // The bases are measured again on each call from the template's font, not from a built dialog.
  // Worked: 10 units across with base 7 give (140 + 4) / 8 = 18 px (exactly 17.5); 10 units down
  // with base 15 give (300 + 8) / 16 = 19 px (exactly 18.75).
  font_base_units(template_font(layout), &cx, &cy);
  // Rounded to the nearest pixel: units x base / 4 across, units x base / 8 down.
  *px = (du_x * cx * 2 + 4) / 8;
  *py = (du_y * cy * 2 + 8) / 16;
}

static QPixmap item_picture(const char *source, int w, int h, QWidget *style_owner) {
  if (!source)
    return QPixmap();
  const QString name = QString::fromUtf8(source);
  // The stock warning name takes the style's warning icon, drawn at the item's extent.
  if (name == QStringLiteral(DIALOG_STOCK_WARNING))
    return style_owner->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(w, h);
  QIcon icon(name);
  // A name that loads no icon, or an icon without sizes, falls back to the application's window
  // icon; with neither, the picture is empty.
  if (icon.isNull() || icon.availableSizes().isEmpty())
    icon = QApplication::windowIcon();
  return icon.isNull() ? QPixmap() : icon.pixmap(w, h);
}

static QDialog *build(const dialog_template *layout, void *owner, bool modal) {
  // Widgets need a QApplication; with none, or with only a core or GUI application, nothing is
  // built and the callers return -1 or null.
  if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
    return nullptr;
  // The owner is cast without a check; a null owner makes a top-level dialog.
  QWidget *parent = static_cast<QWidget *>(owner);
  Qt::WindowFlags flags = Qt::Dialog;
  if (!layout->caption)
    flags |= Qt::FramelessWindowHint;
  else
    flags |= Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint;
  QDialog *dialog = new QDialog(parent, flags);
  dialog->setModal(modal);
  // Closing only hides the dialog; dialogs_run_modal and dialogs_destroy delete it.
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  dialog->setFont(template_font(layout));
  if (layout->caption)
    dialog->setWindowTitle(QString::fromUtf8(layout->caption));

  if (layout->background >= 0) {
    QPalette palette = dialog->palette();
    // The background is read as 0xRRGGBB, e.g. 0x102030 gives red 16, green 32, blue 48; a
    // negative value keeps the style's colours.
    const QColor colour((layout->background >> 16) & 0xFF, (layout->background >> 8) & 0xFF,
                        layout->background & 0xFF);
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Base, colour);
    dialog->setPalette(palette);
    // Without auto-fill the Window colour would not be painted behind the controls.
    dialog->setAutoFillBackground(true);
  }

  auto px = [layout](int x, int y) {
    int ox, oy;
    dialogs_units_to_pixels(layout, x, y, &ox, &oy);
    return QPoint(ox, oy);
  };
  const QPoint size = px(layout->w, layout->h);
  dialog->setFixedSize(size.x(), size.y());

  if (!layout->caption) {
    QFrame *border = new QFrame(dialog);
    border->setFrameStyle(QFrame::Box | QFrame::Plain);
    border->setGeometry(0, 0, size.x(), size.y());
    // The border is made before the controls, so they lie above it, and it lets clicks pass
    // through to them.
    border->setAttribute(Qt::WA_TransparentForMouseEvents);
  }

  for (int i = 0; i < layout->item_count; i++) {
    const dialog_item &item = layout->items[i];
    const QPoint at = px(item.x, item.y);
    const QPoint extent = px(item.w, item.h);
    QWidget *control = nullptr;
    switch (item.kind) {
    case DIALOG_TEXT: {
      // Line breaks written "\r\n" in the template show as one break.
      QString text = QString::fromUtf8(item.text ? item.text : "");
      text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
      QLabel *label = new QLabel(text, dialog);
      label->setWordWrap(true);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      control = label;
      break;
    }
    case DIALOG_BUTTON:
    case DIALOG_DEFAULT_BUTTON: {
      QPushButton *button = new QPushButton(QString::fromUtf8(item.text ? item.text : ""), dialog);
      // No button becomes the default by taking focus, so only a DIALOG_DEFAULT_BUTTON answers
      // Enter.
      button->setAutoDefault(false);
      button->setDefault(item.kind == DIALOG_DEFAULT_BUTTON);
      const int id = item.id;
      // A click ends the dialog with the item's id, which exec then returns in dialogs_run_modal.
      QObject::connect(button, &QPushButton::clicked, dialog, [dialog, id] { dialog->done(id); });
      control = button;
      break;
    }
    case DIALOG_ICON: {
      QLabel *picture = new QLabel(dialog);
      picture->setPixmap(item_picture(item.text, extent.x(), extent.y(), dialog));
      picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      control = picture;
      break;
    }
    // Items of any other kind get no widget, and their name and geometry are not set.
    default:
      continue;
    }
    // The item's id as text is the control's object name, so a control can be found by its id.
    control->setObjectName(QString::number(item.id));
    control->setGeometry(at.x(), at.y(), extent.x(), extent.y());
  }

  // Centred over the owner's window when it is up, else over the screen.
  QRect area;
  if (parent && parent->window()->isVisible())
    area = parent->window()->frameGeometry();
  else if (QScreen *screen = QGuiApplication::primaryScreen())
    area = screen->availableGeometry();
  if (area.isValid())
    dialog->move(area.center() - QPoint(size.x() / 2, size.y() / 2));
  return dialog;
}

int dialogs_run_modal(const dialog_template *layout, void *owner) {
  QDialog *dialog = build(layout, owner, true);
  if (!dialog)
    return -1;
  // Escape and the close box reject; both count as the cancel answer.
  const int answer = dialog->exec();
  delete dialog;
  return answer == QDialog::Rejected ? DIALOG_ID_CANCEL : answer;
}

void *dialogs_create(const dialog_template *layout, void *owner) {
  QDialog *dialog = build(layout, owner, false);
  if (!dialog)
    return nullptr;
  // show returns at once; the caller keeps the pointer, lets the dialog work through dialogs_pump,
  // and frees it with dialogs_destroy.
  dialog->show();
  return dialog;
}

void dialogs_destroy(void *dialog) { delete static_cast<QDialog *>(dialog); }

void dialogs_pump(void) {
  // Handles the events already waiting once and returns; without an application it does nothing.
  if (QCoreApplication::instance())
    QCoreApplication::processEvents();
}
