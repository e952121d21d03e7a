// The text input dialog: a prompt, one line to type in, OK and Cancel.
#include "studio/kit/textinput.h"

#include <QLabel>
#include <QLineEdit>

#include <string>

#include "studio/kit/imagebutton.h"
#include "studio/kit/msgbox.h"
#include "studio/projects/project.h"

// Null until text_input_set_hook sets it; while set, text_input_dialog asks it and shows no
// dialog.
static text_input_hook input_hook;
void text_input_set_hook(text_input_hook hook) { input_hook = hook; }

TextInputDialog::TextInputDialog(QWidget *owner, const QString &prompt, const QString &caption, const QString &text,
                                 int max_chars)
    : StudioDialog(owner) {
  setWindowTitle(caption.isEmpty() ? QString(STUDIO_APP_TITLE) : caption);
  auto *label = new QLabel(prompt, this);
  label->setGeometry(11, 11, 298, 34);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  line = new QLineEdit(text, this);
  line->setGeometry(11, 50, 298, 24);
  // A buffer_size under 2 makes max_chars negative; it is held at 0 here.
  line->setMaxLength(qMax(0, max_chars));
  // Selected so typing replaces the starting text.
  line->selectAll();
  // The template's client area, grown by 50 for the button row.
  setFixedSize(320, 86 + 50);
  place_button_row(this, dialogButton(11, 1), dialogButton(12, 2));
  line->setFocus();
}

QString TextInputDialog::text() const { return line->text(); }

// Button 1 is OK (1); any other id is Cancel (2).
void TextInputDialog::onButton(int id) { done(id == 1 ? 1 : 2); }

int text_input_dialog(QWidget *owner, const QString &prompt, const QString &caption, QString &text, int buffer_size) {
  // For example, a buffer_size of 64 allows 62 characters.
  const int max_chars = buffer_size - 2;
  if (input_hook) {
    int answer = input_hook(prompt, text);
    // The hook's text is cut only on OK, counting QString (UTF-16) units.
    if (answer == 1) text.truncate(qMax(0, max_chars));
    return answer;
  }
  TextInputDialog dialog(owner, prompt, caption, text, max_chars);
  // Any result other than 1 leaves text untouched.
  if (dialog.exec() != 1) return 2;
  text = dialog.text();
  return 1;
}

int title_input_dialog(QWidget *owner, const QString &prompt, const QString &caption, QString &text, int buffer_size) {
  for (;;) {
    // Asks until a title is accepted or the user cancels; a refused answer stays in text, so the
    // next dialog shows it again.
    if (text_input_dialog(owner, prompt, caption, text, buffer_size) != 1) return 2;
    QByteArray typed = text.toUtf8();
    // Cut between characters to what the caller's buffer holds.
    int size = (int)qMin<qsizetype>(typed.size(), qMax(0, buffer_size - 2));
    while (size > 0 && size < typed.size() && ((unsigned char)typed[size] & 0xC0) == 0x80) size--;
    typed.truncate(size);
    // Room for every typed byte and a terminator; when project_title_from_typed returns false, the
    // box below is shown and the loop asks again.
    std::string title(typed.size() + 1, '\0');
    if (project_title_from_typed(typed.constData(), &title[0], (int)title.size())) {
      text = QString::fromUtf8(title.c_str());
      return 1;
    }
    studio_message_box(owner, TEXT_TITLE_EMPTY, QString(), MB_OK | MB_ICONEXCLAMATION);
  }
}
