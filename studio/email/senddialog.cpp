// The "Send Mail" dialog: recipients, subject, message and attachments, handed to the mail program on Send.
#include "studio/email/senddialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "studio/email/addressbook.h"
#include "studio/email/mailer.h"
#include "studio/kit/imagebutton.h"
#include "studio/kit/msgbox.h"
#include "studio/kit/skin.h"
#include "studio/projects/project.h"

// While set, these hooks replace the file dialog and the address book dialog; they are static, so
// they apply to every SendMailDialog.
static SendMailDialog::file_hook file_answer;
static SendMailDialog::book_hook book_answer;
void SendMailDialog::setFileHook(file_hook hook) { file_answer = hook; }
void SendMailDialog::setBookHook(book_hook hook) { book_answer = hook; }

// ROLE_PATH holds the absolute path of each added file, and the game item has none, which is how
// send() tells the two apart; ROLE_SHOWN holds the last accepted label.
enum { ROLE_PATH = Qt::UserRole, ROLE_SHOWN = Qt::UserRole + 1 };

// Dialog units of the template's 8-point font: 6 x 13 pixels per 4 x 8 units.
static QRect units(int x, int y, int w, int h) {
  // Integer division truncates: units(8, 7, 365, 33) gives x 12, y 11, width 547 and height 53.
  return QRect(x * 6 / 4, y * 13 / 8, w * 6 / 4, h * 13 / 8);
}

SendMailDialog::SendMailDialog(QWidget *owner) : StudioDialog(owner) {
  setWindowTitle("Send Mail");
  setObjectName("sendmail141");
  QPalette colours = palette();
  colours.setColor(QPalette::Window, page_background);
  setPalette(colours);
  // 380 x 282 units give a fixed size of 570 x 458 pixels.
  setFixedSize(units(0, 0, 380, 282).size());

  auto *note = new QLabel(
      "Please enter the recipient's email address below. If you are sending this to multiple recipients please "
      "separate their email addresses with a semicolon (;).\nNote: If you use an on-line e-mail provider please "
      "save and attach the file manually.",
      this);
  note->setGeometry(units(8, 7, 365, 33));
  note->setWordWrap(true);
  note->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  const struct { const char *text; int y; } labels[] = {
      {"To:", 51}, {"CC:", 73}, {"Subject:", 94}, {"Message:", 118}};
  // Labels start at their template column unless the text would then run into its field.
  auto place_label = [this](const char *text, int x, int y) {
    auto *label = new QLabel(text, this);
    const QRect box = units(x, y, 90 - x, 12);
    // The fields start at unit 90, which is 135 pixels; room is the leftmost start that still
    // keeps the text 2 pixels clear of them. Column 36 is 54 pixels, so a text 100 pixels wide,
    // which gives room 33, starts at 33 instead.
    const int room = units(90, 0, 0, 0).x() - label->fontMetrics().horizontalAdvance(label->text()) - 2;
    // The width is taken from the box's right edge, so moving the label left widens it and leaves
    // its right end in place.
    label->setGeometry(qMin(box.x(), room), box.y(), box.right() - qMin(box.x(), room), box.height());
  };
  for (const auto &label : labels) place_label(label.text, 36, label.y - 2);
  place_label("Attachment:", 38, 188);

  to = new QLineEdit(this);
  to->setGeometry(units(91, 49, 201, 14));
  cc = new QLineEdit(this);
  cc->setGeometry(units(91, 70, 201, 14));
  subject = new QLineEdit(this);
  subject->setGeometry(units(91, 92, 201, 14));
  message = new QPlainTextEdit(this);
  message->setGeometry(units(91, 115, 201, 69));
  message->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Tab moves the focus to the next control instead of inserting a tab into the message.
  message->setTabChangesFocus(true);
  to->setAccessibleName("To");
  cc->setAccessibleName("CC");
  subject->setAccessibleName("Subject");
  message->setAccessibleName("Message");

  files = new QListWidget(this);
  files->setGeometry(units(91, 190, 202, 50));
  files->setViewMode(QListView::ListMode);
  files->setIconSize(QSize(16, 16));
  files->setSelectionMode(QAbstractItemView::SingleSelection);
  // Labels open for editing only by the edit key or through startRename's editItem, not on a
  // double click.
  files->setEditTriggers(QAbstractItemView::EditKeyPressed);
  files->setAccessibleName("Attachments");
  files->installEventFilter(this);
  // labelEdited also runs on the itemChanged caused by its own setData, and that second call
  // returns at its first test.
  connect(files, &QListWidget::itemChanged, this, &SendMailDialog::labelEdited);

  // The game item has no ROLE_PATH; its label names the .exe that send() writes.
  auto *game = new QListWidgetItem(QIcon(studio_bitmap(RES_ICON)), QString::fromUtf8(project.title));
  game->setFlags(game->flags() | Qt::ItemIsEditable);
  game->setData(ROLE_SHOWN, game->text());
  files->addItem(game);

  // The small image buttons sit at the top-right corner of the control they serve.
  const struct { int id; QWidget *beside; int dx; const char *name; } small[] = {
      {SEND_TO_BOOK, to, 0, "Address book (To)"},   {SEND_CC_BOOK, cc, 0, "Address book (CC)"},
      {SEND_ADD_FILE, files, 0, "Add an attachment"}, {SEND_RENAME, files, 21, "Rename the attachment"}};
  const int cells[] = {16, 16, 17, 18};
  for (int i = 0; i < 4; i++) {
    // Each button sits right after its control's right edge, aligned with its top; the rename
    // button is shifted 21 pixels further right.
    const QRect at = small[i].beside->geometry();
    ImageButton *button = ImageButton::sheet(this, cells[i], QString(), at.right() + 1 + small[i].dx, at.top(),
                                             small[i].id);
    button->setAccessibleName(small[i].name);
    button->setToolTip(small[i].name);
    connect(button, &ImageButton::command, this, [this](int id) { onButton(id); });
  }

  auto *send_button = new QPushButton("Send", this);
  send_button->setGeometry(units(131, 261, 50, 14));
  connect(send_button, &QPushButton::clicked, this, [this] { onButton(SEND_SEND); });
  auto *cancel_button = new QPushButton("Cancel", this);
  cancel_button->setGeometry(units(197, 261, 50, 14));
  // Cancel uses id 2, the same code that onButton closes the dialog with.
  connect(cancel_button, &QPushButton::clicked, this, [this] { onButton(2); });
  // Without auto-default, Enter in a field presses neither button.
  send_button->setAutoDefault(false);
  cancel_button->setAutoDefault(false);
  to->setFocus();
}

// Empty for the game item and for a row that does not exist.
QString SendMailDialog::attachmentPath(int row) const {
  QListWidgetItem *item = files->item(row);
  return item ? item->data(ROLE_PATH).toString() : QString();
}

void SendMailDialog::show_box(const QString &text, int icon) { studio_message_box(this, text, QString(), MB_OK | icon); }

// Send closes the dialog with 1 only when send() succeeds; every refusal or failure leaves it
// open.
void SendMailDialog::onButton(int id) {
  switch (id) {
    case 2: done(2); break;
    case SEND_TO_BOOK:
    case SEND_CC_BOOK: addressBook(); break;
    case SEND_ADD_FILE: chooseFile(); break;
    case SEND_RENAME: startRename(); break;
    case SEND_SEND:
      if (send()) done(1);
      break;
    default: break;   // Enter in a one-line field sends nothing by itself
  }
}

bool SendMailDialog::eventFilter(QObject *watched, QEvent *event) {
  if (watched == files && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {   // an open label editor takes its own keys
    // Any current item can be removed this way, the game item included, and then send() writes no
    // package.
    delete files->currentItem();
    return true;
  }
  return StudioDialog::eventFilter(watched, event);
}

// Only the parts that resolve reach the book, and on OK both fields are rewritten from its ticks,
// whichever book button was pressed.
void SendMailDialog::addressBook() {
  QStringList to_names, cc_names;
  for (const email_recipient &r : email_recipients(to->text(), cc->text()))
    (r.recipient_class == EMAIL_TO ? to_names : cc_names).append(r.name);
  bool chosen;
  if (book_answer) {
    chosen = book_answer(to_names, cc_names);
  } else {
    AddressBookDialog book(this, to_names, cc_names);
    chosen = book.exec() == 1;
    if (chosen) {
      to_names = book.chosen(EMAIL_TO);
      cc_names = book.chosen(EMAIL_CC);
    }
  }
  // A cancelled book leaves both fields exactly as typed.
  if (!chosen) return;
  to->setText(to_names.join(';'));
  cc->setText(cc_names.join(';'));
}

bool SendMailDialog::addAttachment(const QString &path) {
  const QFileInfo info(path);
  // Only regular files are taken.
  if (!info.isFile()) return false;
  // The label is the name without its last extension: "song.final.mp3" shows as "song.final".
  auto *item = new QListWidgetItem(QFileIconProvider().icon(info), info.completeBaseName());
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  item->setData(ROLE_PATH, info.absoluteFilePath());
  item->setData(ROLE_SHOWN, item->text());
  files->addItem(item);
  // The new item becomes current, so the rename button acts on it straight away.
  files->setCurrentItem(item);
  return true;
}

void SendMailDialog::chooseFile() {
  QString path;
  // With no hook, an empty path from the file dialog means it was cancelled.
  const bool chosen = file_answer ? file_answer(path)
                                  : !(path = QFileDialog::getOpenFileName(this, "Add an attachment", QString(),
                                                                          "All files (*)")).isEmpty();
  if (chosen) addAttachment(path);
}

void SendMailDialog::startRename() {
  QListWidgetItem *item = files->currentItem();
  // Needs a current item that is also selected; otherwise it asks the user to choose one.
  if (!item || !item->isSelected()) {
    show_box(EMAIL_CHOOSE_ATTACHMENT_TEXT, MB_ICONINFORMATION);
    return;
  }
  files->scrollToItem(item);
  files->editItem(item);
}

void SendMailDialog::renameAttachment(int row, const QString &text) {
  if (QListWidgetItem *item = files->item(row)) {
    // setText emits itemChanged, so labelEdited checks and stores the new label.
    item->setText(text);   // labelEdited settles it
  }
}

// A blank label reverts to the last accepted one; any other new text is stored as the accepted
// label.
void SendMailDialog::labelEdited(QListWidgetItem *item) {
  const QString shown = item->data(ROLE_SHOWN).toString();
  if (item->text() == shown) return;
  if (item->text().trimmed().isEmpty()) {
    item->setText(shown);
    return;
  }
  item->setData(ROLE_SHOWN, item->text());
}

// The mail program names an attachment after its file: a renamed one goes as a copy under its new name
// (extension kept) in a package folder of its own; "" when the copy cannot be made.
QString SendMailDialog::attachmentUnderItsName(int row) const {
  // For "/x/song.final.mp3" labelled "Theme" the copy is "<folder>/Theme.mp3": completeBaseName
  // and suffix split the name at its last dot.
  const QFileInfo file(attachmentPath(row));
  const QString shown = files->item(row)->text();
  if (shown == file.completeBaseName()) return file.absoluteFilePath();
  const QString folder = email_new_package_folder();
  const QString copy = folder + "/" + email_safe_file_name(shown) + (file.suffix().isEmpty() ? "" : "." + file.suffix());
  // The copy is not attempted when no folder could be made.
  return !folder.isEmpty() && QFile::copy(file.absoluteFilePath(), copy) ? copy : QString();
}

// Everything is checked before any file is written, the attachments and the single game package
// are then prepared in list order, and the addresses are remembered only after a successful
// hand-over.
bool SendMailDialog::send() {
  QStringList own_files;
  for (int row = 0; row < files->count(); row++)
    if (!attachmentPath(row).isEmpty()) own_files.append(attachmentPath(row));
  const QString refusal = email_refusal(to->text(), cc->text(), subject->text(), message->toPlainText(), own_files);
  if (!refusal.isEmpty()) {
    show_box(refusal, MB_ICONEXCLAMATION);
    return false;
  }
  if (email_count_parts(to->text()) + email_count_parts(cc->text()) == 0) {
    show_box(EMAIL_NO_RECIPIENT_TEXT, MB_ICONEXCLAMATION);
    return false;
  }
  const QList<email_recipient> recipients = email_recipients(to->text(), cc->text());

  QStringList paths;
  bool game_written = false;
  for (int row = 0; row < files->count(); row++) {
    const QString path = attachmentPath(row);
    if (!path.isEmpty()) {
      const QString sent = attachmentUnderItsName(row);
      if (sent.isEmpty()) {
        show_box(EMAIL_FAILURE_TEXT, MB_ICONEXCLAMATION);
        return false;
      }
      paths.append(sent);
      continue;
    }
    if (game_written) continue;   // one game per message
    const QString folder = email_new_package_folder();
    // The package is named after the game item's label: "My Puzzle" becomes "<folder>/My
    // Puzzle.exe".
    const QString package = folder + "/" + email_safe_file_name(files->item(row)->text()) + ".exe";
    if (folder.isEmpty() || !email_write_package(this, package)) {
      show_box(EMAIL_FAILURE_TEXT, MB_ICONEXCLAMATION);
      return false;
    }
    game_written = true;
    paths.append(package);
  }

  // The dialog stays disabled, under a wait cursor, for the whole hand-over, and both are restored
  // before any message box appears.
  setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool sent =
      email_hand_over(email_arguments(subject->text(), email_body_text(message->toPlainText()), recipients, paths));
  QApplication::restoreOverrideCursor();
  setEnabled(true);
  if (!sent) {
    show_box(EMAIL_FAILURE_TEXT, MB_ICONEXCLAMATION);
    return false;
  }
  QStringList names;
  // The names are remembered as typed, To before CC, so that they lead the address book in that
  // order.
  for (const email_recipient &r : recipients) names.append(r.name);
  email_remember_addresses(names);
  return true;
}
