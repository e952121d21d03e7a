// What every studio dialog shares: the grey background, Enter as button 1 and Esc as button 2, the button
// row, centring, and opening addresses.
#include "studio/kit/dialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "platform/shell.h"
#include "studio/kit/imagebutton.h"
#include "studio/kit/msgbox.h"
#include "studio/kit/skin.h"
#include "studio/kit/texts.h"

// Base of the studio's modal dialogs: Enter, Esc, the close box and Qt's reject all end in the
// subclass's onButton, so closing is left to the subclass. dialogButton wires sheet buttons to the
// same path. Free helpers lay out the button row, centre a window over its owner inside the
// screen, and find and open help pages.
StudioDialog::StudioDialog(QWidget *owner) : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
  setWindowTitle(STUDIO_APP_TITLE);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, dialog_background);
  setPalette(colours);
  // Without this the Window colour set above is not painted.
  setAutoFillBackground(true);
  setModal(true);
}

void StudioDialog::keyPressEvent(QKeyEvent *event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: onButton(1); return;
    case Qt::Key_Escape: onButton(2); return;
    default: QDialog::keyPressEvent(event);
  }
}

void StudioDialog::closeEvent(QCloseEvent *event) {
  if (event->spontaneous()) {   // the window's close box acts as button 2
    // Ignoring the event keeps the window open; a close() from code is not spontaneous and passes
    // through to QDialog.
    event->ignore();
    onButton(2);
    return;
  }
  QDialog::closeEvent(event);
}

// Sending reject to button 2 stops QDialog from hiding the dialog itself.
void StudioDialog::reject() { onButton(2); }

void StudioDialog::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  centre_window(this);
}

ImageButton *StudioDialog::dialogButton(int cell, int id) { return dialogButton(cell, id, QString()); }

ImageButton *StudioDialog::dialogButton(int cell, int id, const QString &caption) {
  ImageButton *button = ImageButton::sheet(this, cell, caption, 0, 0, id);
  // With no caption, id 1 is named OK and any other id Cancel.
  button->setAccessibleName(caption.isEmpty() ? (id == 1 ? "OK" : "Cancel") : caption);
  connect(button, &ImageButton::command, this, [this](int pressed) { onButton(pressed); });
  return button;
}

void place_button_row(QWidget *dialog, QWidget *first, QWidget *second) {
  const int top = dialog->height() - 35;
  if (!second) {
    first->move((dialog->width() - first->width()) / 2, top);
    return;
  }
  const int gap = first->width() / 3;
  // The pair is centred as one block: a 300-pixel dialog with two 90-pixel buttons gives a gap of
  // 30, x = 45, and the second button at 165.
  const int x = (dialog->width() - gap - second->width() - first->width()) / 2;
  first->move(x, top);
  second->move(x + first->width() + gap, top);
}

QPoint centred_position(const QRect &over, const QSize &size, const QRect &screen) {
  int x = over.center().x() + 1 - size.width() / 2;   // QRect's centre rounds down by one
  int y = over.center().y() + 1 - size.height() / 2;
  // qMax keeps the upper bound at least the left edge, so a window wider than the screen is put at
  // the left edge: screen 0 to 799, width 1000 gives x = 0.
  x = qBound(screen.left(), x, qMax(screen.left(), screen.right() + 1 - size.width()));
  y = qBound(screen.top(), y, qMax(screen.top(), screen.bottom() + 1 - size.height()));
  return QPoint(x, y);
}

void centre_window(QWidget *window) {
  QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  // Without any screen an 800 by 600 area is assumed.
  const QRect area = screen ? screen->geometry() : QRect(0, 0, 800, 600);
  // The owner's top-level window is used, so a dialog owned by a child widget centres over the
  // whole window.
  QWidget *parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
  const QRect over = parent ? parent->frameGeometry() : area;
  window->move(centred_position(over, window->frameGeometry().size(), area));
}

void open_address(QWidget *owner, const char *address) {
  (void)owner;
  shell_open(address);
}

// Empty means the default folder beside the program.
static QString help_folder_override;

void help_set_folder(const QString &folder) { help_folder_override = folder; }

QString help_page_path(const char *page) {
  const QString folder =
      help_folder_override.isEmpty() ? QCoreApplication::applicationDirPath() + "/help" : help_folder_override;
  return folder + "/" + QString::fromUtf8(page);
}

bool open_help(QWidget *owner, const char *page) {
  const QString path = help_page_path(page);
  if (!QFileInfo(path).isFile()) {
    studio_message_box(owner, QString(HELP_MISSING_TEXT).arg(path), QString(), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  // The path goes out in the local file-name encoding; success is a nonzero result from
  // shell_open.
  return shell_open(QFile::encodeName(path).constData()) != 0;
}
