// The media choice dialog: keep, replace or remove the picture or music a project already has.
#include "studio/kit/mediachoice.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include "studio/kit/imagebutton.h"

// The codes exec() returns for media_choice_dialog to read; RESULT_KEEP, like any other code,
// leaves the caller's buffer as it was.
enum { RESULT_KEEP = 0, RESULT_NEW = 1, RESULT_REMOVE = 2 };

MediaChoiceDialog::MediaChoiceDialog(QWidget *owner, int kind, const QString &name, const QString &current)
    : StudioDialog(owner), kind(kind) {
  setWindowTitle(QString("Set %1").arg(name));
  use = new QCheckBox(QString("Use %1").arg(name), this);
  use->setGeometry(16, 16, 200, 24);
  use->setChecked(true);
  use->setFocusPolicy(Qt::NoFocus);   // Enter and Esc stay with the dialog
  browse = new QPushButton("Browse...", this);
  browse->setGeometry(220, 14, 90, 28);
  browse->setAutoDefault(false);
  browse->setFocusPolicy(Qt::NoFocus);
  int height = 56;
  // With no current file the label is never made, current_label stays null and currentText()
  // returns an empty string; with one, the dialog grows by 22 pixels, so it is 106 or 128 high.
  if (!current.isEmpty()) {
    current_label = new QLabel(this);
    current_label->setGeometry(16, 46, 294, 20);
    // Elided in the middle to the label's 294 pixels so the start and end of a long path both stay
    // visible.
    current_label->setText(current_label->fontMetrics().elidedText(QString(MEDIA_CURRENT_TEXT).arg(current),
                                                                   Qt::ElideMiddle, current_label->width()));
    current_label->setToolTip(current);
    height += 22;
  }
  setFixedSize(326, height + 50);
  place_button_row(this, dialogButton(11, 1), dialogButton(12, 2));
  // Unticking only disables Browse, and removal is decided when button 1 is pressed; ticking again
  // opens the open dialog at once.
  connect(use, &QCheckBox::toggled, this, [this](bool on) {
    browse->setEnabled(on);
    if (on) runOpenDialog();
  });
  connect(browse, &QPushButton::clicked, this, [this] { runOpenDialog(); });
}

QString MediaChoiceDialog::currentText() const { return current_label ? current_label->text() : QString(); }

void MediaChoiceDialog::runOpenDialog() {
  QString path;
  // A cancelled open dialog leaves this dialog open and chosen unchanged.
  if (!media_open_dialog(this, kind, path)) return;
  chosen = path;
  done(RESULT_NEW);
}

void MediaChoiceDialog::onButton(int id) {
  // Button 1 with the box unticked removes; button 1 ticked, or any other id, keeps.
  done(id == 1 && !use->isChecked() ? RESULT_REMOVE : RESULT_KEEP);
}

bool media_choice_dialog(QWidget *owner, int kind, QString &buffer, const QString &name, const QString &current) {
  // With no current file there is nothing to keep or remove, so the open dialog's result is the
  // answer.
  if (buffer.isEmpty()) return media_open_dialog(owner, kind, buffer);
  MediaChoiceDialog dialog(owner, kind, name, current);
  switch (dialog.exec()) {
    case RESULT_NEW: buffer = dialog.chosenPath(); return true;
    case RESULT_REMOVE: buffer.clear(); return true;
    default: return false;
  }
}
