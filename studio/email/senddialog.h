// The "Send Mail" dialog: recipients, subject, message and attachments, handed to the mail program on Send.
#pragma once

#include <QString>

#include "studio/kit/dialog.h"

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;

enum SendMailId {
  SEND_TO_BOOK = 109, SEND_CC_BOOK = 110, SEND_ADD_FILE = 111, SEND_RENAME = 112, SEND_SEND = 1033,
};

class SendMailDialog : public StudioDialog {
  Q_OBJECT
 public:
  explicit SendMailDialog(QWidget *owner);

  QLineEdit *toEdit() const { return to; }
  QLineEdit *ccEdit() const { return cc; }
  QLineEdit *subjectEdit() const { return subject; }
  QPlainTextEdit *messageEdit() const { return message; }
  QListWidget *attachments() const { return files; }
  QString attachmentPath(int row) const;   // "" for the game attachment
  QString attachmentUnderItsName(int row) const;   // the file handed over for an own attachment

  // Button 111 without the file dialog; false when the file does not exist.
  bool addAttachment(const QString &path);
  // The end of a label edit: a non-empty text becomes the item's display text, anything else keeps it.
  void renameAttachment(int row, const QString &text);
  // Send (button 1033): true when the mail program took the message (the dialog then closes).
  bool send();

  // Tests: answers instead of the open-file dialog (true with a path) and instead of the address book
  // (true with the new To and CC lists). Null restores the dialogs.
  typedef bool (*file_hook)(QString &path);
  typedef bool (*book_hook)(QStringList &to, QStringList &cc);
  static void setFileHook(file_hook hook);
  static void setBookHook(book_hook hook);

 protected:
  void onButton(int id) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void addressBook();
  void chooseFile();
  void startRename();
  void labelEdited(QListWidgetItem *item);
  void show_box(const QString &text, int icon);

  QLineEdit *to, *cc, *subject;
  QPlainTextEdit *message;
  QListWidget *files;
};
