// The text input dialog: a prompt, one line to type in, OK and Cancel.
#pragma once

#include "studio/kit/dialog.h"
#include "studio/kit/texts.h"

class QLineEdit;

class TextInputDialog : public StudioDialog {
  Q_OBJECT
 public:
  // max_chars: the most characters the answer may hold (a buffer of n bytes holds n - 2).
  TextInputDialog(QWidget *owner, const QString &prompt, const QString &caption, const QString &text, int max_chars);
  QString text() const;
  QLineEdit *edit() const { return line; }

 protected:
  void onButton(int id) override;

 private:
  QLineEdit *line;
};

// 1 for OK (text holds the answer) or 2 for Cancel. buffer_size counts as the classic buffer did: the
// answer keeps at most buffer_size - 2 characters.
int text_input_dialog(QWidget *owner, const QString &prompt, const QString &caption, QString &text, int buffer_size);
// The same for a project title: an empty answer is refused with a box and asked again; on OK text holds
// the title as project_title_from_typed makes it (at most buffer_size - 2 bytes of UTF-8).
int title_input_dialog(QWidget *owner, const QString &prompt, const QString &caption, QString &text, int buffer_size);
typedef int (*text_input_hook)(const QString &prompt, QString &text);
void text_input_set_hook(text_input_hook hook);   // tests: answers instead of the dialog; null restores
