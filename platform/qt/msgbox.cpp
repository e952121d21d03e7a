// Message boxes: error, warning, information and questions.
#include "platform/msgbox.h"
#include "platform/msgbox_headless.h"

#include <QAbstractButton>
#include <QApplication>  // made on demand when a program shows a box before its windows exist
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Qt keeps a reference to argc and argv, so the arguments for an application made here must live
// as long as the program.
static int msgbox_argc = 1;
static char msgbox_arg0[] = "game";
static char *msgbox_argv[] = {msgbox_arg0, nullptr};

// Qt aborts without a display, and an offscreen box could never be answered: both count as headless.
bool msgbox_unseen(void) {
  const char *qpa = getenv("QT_QPA_PLATFORM");
  const char *display = getenv("DISPLAY");
  const char *wayland = getenv("WAYLAND_DISPLAY");
  if (qpa && *qpa) {
    // A platform named in the environment decides first: offscreen or minimal, matched as a
    // prefix, is headless, and any other value goes on to the check below; with none named, no
    // display variable set means headless.
    if (!strncmp(qpa, "offscreen", 9) || !strncmp(qpa, "minimal", 7)) return true;
  } else if ((!display || !*display) && (!wayland || !*wayland)) {
    return true;
  }
  // Once a GUI application exists, the platform it actually loaded is checked as well.
  if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
    QString name = QGuiApplication::platformName();
    if (name == "offscreen" || name == "minimal") return true;
  }
  return false;
}

int msgbox_show(void *owner, const char *caption, const char *text, int icon, int buttons, int default_result) {
  int answer;
  // When msgbox_answer_unshown returns true, no box is shown and its answer is returned; caption
  // and text are passed by address.
  if (msgbox_answer_unshown(&caption, &text, icon, buttons, default_result, msgbox_unseen, &answer)) return answer;
  // This application is never deleted, so it stays for later boxes and windows.
  if (!QCoreApplication::instance()) new QApplication(msgbox_argc, msgbox_argv);

  QMessageBox box(static_cast<QWidget *>(owner));
  box.setWindowTitle(QString::fromLocal8Bit(caption));
  box.setText(QString::fromLocal8Bit(text));
  // Any other icon value shows the error icon.
  switch (icon) {
    case MSGBOX_WARNING: box.setIcon(QMessageBox::Warning); break;
    case MSGBOX_INFO: box.setIcon(QMessageBox::Information); break;
    case MSGBOX_QUESTION: box.setIcon(QMessageBox::Question); break;
    default: box.setIcon(QMessageBox::Critical); break;
  }
  QMessageBox::StandardButtons set;
  QMessageBox::StandardButton first;
  switch (buttons) {
    case MSGBOX_BTN_OKCANCEL: set = QMessageBox::Ok | QMessageBox::Cancel; first = QMessageBox::Ok; break;
    case MSGBOX_BTN_YESNO: set = QMessageBox::Yes | QMessageBox::No; first = QMessageBox::Yes; break;
    case MSGBOX_BTN_YESNOCANCEL:
      set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
      first = QMessageBox::Yes;
      break;
    case MSGBOX_BTN_SAVE:
      set = QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
      first = QMessageBox::Save;
      break;
    // Any other buttons value shows a single OK button.
    default: set = QMessageBox::Ok; first = QMessageBox::Ok; break;
  }
  box.setStandardButtons(set);
  box.setDefaultButton(first);
  // button returns null when the set has no Discard, so only the save set is relabelled.
  if (QAbstractButton *discard = box.button(QMessageBox::Discard)) discard->setText("Don't Save");
  // Without an owner the box blocks every window of the application.
  if (!owner) box.setWindowModality(Qt::ApplicationModal);
  // Save counts as yes and Discard as no, so the save set answers like yes, no and cancel.
  switch (box.exec()) {
    case QMessageBox::Ok: return MSGBOX_OK;
    case QMessageBox::Yes:
    case QMessageBox::Save: return MSGBOX_YES;
    case QMessageBox::No:
    case QMessageBox::Discard: return MSGBOX_NO;
    case QMessageBox::Cancel: return MSGBOX_CANCEL;
    default:
      // Closed with the window's close button: the answer a Cancel or the only button would give.
      if (buttons == MSGBOX_BTN_YESNO) return MSGBOX_NO;
      return buttons == MSGBOX_BTN_OK ? MSGBOX_OK : MSGBOX_CANCEL;
  }
}
