// E-mail: recipients, body and arguments without widgets; the Send Mail dialog offscreen handing over to
// a stand-in xdg-email that records its arguments; the address book; the package folders.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <QTimer>

#include <cstdio>

#include "studio/email/addressbook.h"
#include "studio/email/email.h"
#include "studio/email/mailer.h"
#include "studio/email/senddialog.h"
#include "studio/projects/project.h"
#ifdef EMAIL_HAVE_DISTRIBUTION
#include "studio/distribution/export.h"
#include "studio/projects/codec.h"
#include "studio/projects/picture.h"
#endif
#include "studio/kit/dialog.h"
#include "studio/kit/imagebutton.h"
#include "studio/kit/msgbox.h"

namespace {

// Cleared in SetUp and again between cases, so each check sees only the boxes shown by its own
// steps.
QStringList boxes;   // texts of the message boxes shown
// Installed once through studio_msgbox_set_hook. Every box is answered with ID_OK at once, so no
// box ever waits for a click, and the text is kept for the tests to compare.
int record_box(const QString &text, const QString &, int, bool *) {
  boxes.append(text);
  return ID_OK;
}

// SetUp deletes and recreates this folder before each test. The record file and game.run live
// inside it, so every test starts without either.
QString root() { return QDir::tempPath() + "/email"; }
QString record_file() { return root() + "/xdg-email.args"; }
QString game_record() { return root() + "/game.run"; }

// On failure, ASSERT_TRUE returns from this void helper only, and the calling test goes on. The
// owner execute bit is added after closing, so the scripts written here can be started directly.
void write_text(const QString &path, const QByteArray &bytes, bool runnable = false) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
  f.close();
  if (runnable) f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

// The stand-in game: a program that says it ran, with which arguments, from where.
bool stand_in_writer(QWidget *, const QString &destination) {
  // The written script stores the base name of $0 and its arguments in game.run. For example,
  // running ".../Beach Day.exe NI" stores "Beach Day.exe NI". The result is false when the file
  // cannot be opened, otherwise whatever setPermissions returns.
  QFile f(destination);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write("#!/bin/sh\necho \"$(basename \"$0\") $*\" > '" + game_record().toUtf8() + "'\n");
  f.close();
  return f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}
// A package writer that always fails, used to show that the mail program is not started when no
// package could be written.
bool failing_writer(QWidget *, const QString &) { return false; }

// The stand-in mail program answers with the exit status in the file "status" (0 when missing).
void install_mail_program() {
  // The script writes every argument followed by a NUL, so arguments with spaces or line ends stay
  // apart. When the status file is missing, cat fails and echo supplies 0.
  QDir().mkpath(root() + "/bin");
  write_text(root() + "/bin/xdg-email",
             "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" + record_file().toUtf8() + "'\nexit $(cat '" +
                 root().toUtf8() + "/status' 2>/dev/null || echo 0)\n",
             true);
}

QStringList recorded_arguments() {
  QFile f(record_file());
  if (!f.open(QIODevice::ReadOnly)) return {};
  // A missing file means the mail program never ran, and the function returns an empty list.
  // Splitting "a\0b\0" gives ["a", "b", ""].
  QStringList args = QString::fromUtf8(f.readAll()).split(QChar(0));
  args.removeLast();   // after the last NUL
  return args;
}

// Collects the value after each occurrence of the option. The ++i skips over the value, so a value
// spelled like the option is not read as a second option. An option in last place has no value and
// is ignored.
QStringList values_of(const QStringList &args, const QString &option) {
  QStringList out;
  for (int i = 0; i + 1 < args.size(); i++)
    if (args[i] == option) out.append(args[++i]);
  return out;
}

// The trailing To addresses: whatever follows the last option and its value.
QStringList to_of(const QStringList &args) {
  // --utf8 stands alone, and every other "--" option takes one value. For example, ["--utf8",
  // "--subject", "S", "--attach", "/p", "a@x"] moves i from 0 to 1, 3 and 5, and returns ["a@x"].
  int i = 0;
  while (i < args.size() && args[i].startsWith("--")) i += args[i] == "--utf8" ? 1 : 2;
  return args.mid(i);
}

// A click on the dialog's image button with this id; its command arrives queued.
void press(QWidget &dialog, int id) {
  // The click lands at (5,5), inside the button. processEvents delivers the queued command before
  // the caller checks its effect. When no button has the id, ADD_FAILURE marks the test failed but
  // does not stop it.
  for (ImageButton *button : dialog.findChildren<ImageButton *>())
    if (button->id() == id) {
      QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
      QCoreApplication::processEvents();
      return;
    }
  ADD_FAILURE() << "no button " << id;
}

class Email : public ::testing::Test {
 protected:
  // argc and argv are static because QApplication keeps referring to them for as long as it lives.
  // The application is created only once and outlives the tests. The message box hook is set here
  // once for all of them.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "email_test";
    static char *argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    studio_msgbox_set_hook(record_box);
  }

  // The order matters here. The folder must exist before the mail program is installed into it.
  // PATH puts root/bin first, so the lookup of xdg-email finds the script, and /usr/bin and /bin
  // still supply sh, cat and basename. The title "Beach Day" gives the attachment name "Beach
  // Day.exe". Removing the settings file starts the address book empty.
  void SetUp() override {
    QDir(root()).removeRecursively();
    QDir().mkpath(root());
    install_mail_program();
    qputenv("PATH", (root() + "/bin:/usr/bin:/bin").toUtf8());
    std::snprintf(project.title, sizeof project.title, "%s", "Beach Day");
    email_set_package_writer(stand_in_writer);
    boxes.clear();
    QFile::remove(email_settings_file());
  }

  void TearDown() override {
    // email_end removes any package folders still left. The hooks are reset so that no lambda from
    // one test reaches the dialogs of the next.
    email_end();
    SendMailDialog::setFileHook(nullptr);
    SendMailDialog::setBookHook(nullptr);
  }
};

TEST_F(Email, RecipientsResolveAndSplitAsTyped) {
  const struct { const char *text; int parts; } counts[] = {{"", 0}, {"a@x.org", 1}, {"a@x.org;", 2}, {";;", 3}};
  for (const auto &c : counts) EXPECT_EQ(email_count_parts(c.text), c.parts) << c.text;

  // An address is taken trimmed, or from inside angle brackets. The table expects an empty result
  // for a domain without a dot, a trailing dot, an empty local part, a doubled @, whitespace
  // inside, an unclosed bracket, or no @ at all.
  const struct { const char *part, *address; } resolves[] = {
      {"ann@example.com", "ann@example.com"},
      {"  ann@example.com ", "ann@example.com"},
      {"Ann Lee <ann@example.com>", "ann@example.com"},
      {"ann@localhost", ""},
      {"ann@example.", ""},
      {"@example.com", ""},
      {"ann@@example.com", ""},
      {"an n@example.com", ""},
      {"ann@exa\tmple.com", ""},
      {"Ann <ann@example.com", ""},
      {"just a name", ""},
  };
  for (const auto &r : resolves) EXPECT_EQ(email_resolve_address(r.part), r.address) << r.part;

  // The To text has four parts. "bad" and the empty last part are dropped, leaving two To entries
  // plus one Cc. The name keeps the text as typed, and the address holds the resolved part.
  const QList<email_recipient> list = email_recipients("a@x.org;bad;b@y.org;", "Cy <c@z.org>");
  ASSERT_EQ(list.size(), 3);
  EXPECT_EQ(list[0].recipient_class, EMAIL_TO);
  EXPECT_EQ(list[1].address, "b@y.org");
  EXPECT_EQ(list[2].recipient_class, EMAIL_CC);
  EXPECT_EQ(list[2].name, "Cy <c@z.org>");
  EXPECT_EQ(list[2].address, "c@z.org");
}

TEST_F(Email, BodyIsMessageEmptyLineAndTemplate) {
  const QString rule(69, '=');
  // Both the first and the last of the nine lines are a rule of 69 '=' characters.
  const QStringList lines = email_body_template().split('\n');
  ASSERT_EQ(lines.size(), 9);
  EXPECT_EQ(lines[0], rule);
  EXPECT_EQ(lines[5], "On Linux, mark the saved file as executable (chmod +x) before opening it.");
  EXPECT_EQ(lines[8], rule);
  const QString host = QUrl(STUDIO_BRAND_SITE).host();   // the studio's one table of web addresses
  ASSERT_TRUE(host.endsWith("example.com"));
  EXPECT_EQ(lines[6], "If you would like to download a secure version please visit: " + host);
  EXPECT_FALSE(email_body_template().endsWith('\n'));
  // The message comes first, then CRLF CRLF, then the template. Even an empty message still gets
  // the empty line, and a "\n" inside the message is kept as it is.
  EXPECT_EQ(email_body_text(""), "\r\n\r\n" + email_body_template());
  EXPECT_EQ(email_body_text("Hi!\nLook"), "Hi!\nLook\r\n\r\n" + email_body_template());
}

TEST_F(Email, TextsXdgEmailWouldMisreadAreRefused) {
  // The table expects refusal for a recipient part that starts with '-' after trimming, a line end
  // in the subject, and a backslash in the subject, message or file path. A line end in the
  // message is accepted, as the first row shows.
  const struct { const char *to, *cc, *subject, *message, *file; bool refused; } texts[] = {
      {"a@x.org; b@y.org", "", "Our trip", "Hi!\nSee you", "/home/ann/beach.png", false},
      {"a@x.org;-x@evil.org", "", "", "", "", true},
      {"", " --help", "", "", "", true},
      {"a@x.org", "", "Line\nBcc: x@y.org", "", "", true},
      {"a@x.org", "", "C:\\new", "", "", true},   // the shell's echo would read "\n" as a line end
      {"a@x.org", "", "", "stop\\chere", "", true},
      {"a@x.org", "", "", "", "/home/ann/a\\b.png", true},
  };
  for (const auto &t : texts)
    EXPECT_EQ(!email_refusal(t.to, t.cc, t.subject, t.message, QStringList{t.file}).isEmpty(), t.refused)
        << t.to << t.subject << t.message;
  // Slashes and backslashes become '_'. A bare ".." becomes "game", while "../etc/x" keeps its
  // dots once the slash is gone.
  EXPECT_EQ(email_safe_file_name("../etc/x"), ".._etc_x");
  EXPECT_EQ(email_safe_file_name(".."), "game");
  EXPECT_EQ(email_safe_file_name("a\\b"), "a_b");

  // Sending first shows one box naming the refused text and returns false. The missing record file
  // shows the mail program never started.
  SendMailDialog dialog(nullptr);
  dialog.toEdit()->setText("-oProxyCommand=x@y.org");
  EXPECT_FALSE(dialog.send());
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].contains("-oProxyCommand")) << boxes[0].toStdString();
  EXPECT_FALSE(QFile::exists(record_file())) << "nothing reaches the mail program";
}

TEST_F(Email, SendHandsOverRecipientsAndAttachments) {
  const QString beach = root() + "/beach.png";
  // The content "png" lets the check below compare a renamed copy byte for byte.
  write_text(beach, "png");
  enum Action { NONE, RENAME_HOLIDAY, DELETE_GAME_ADD_BEACH, ADD_BEACH, ADD_BEACH_RENAME_SEA };
  const struct {
    const char *to, *cc;
    Action action;
    QStringList want_to, want_cc, want_names;
  } cases[] = {
      {"ann@example.com;bob@example.org", "", NONE, {"ann@example.com", "bob@example.org"}, {}, {"Beach Day.exe"}},
      {"ann@example.com;", "", NONE, {"ann@example.com"}, {}, {"Beach Day.exe"}},
      {"ann@example.com", "Cy <cy@example.net>;nobody", RENAME_HOLIDAY, {"ann@example.com"}, {"cy@example.net"},
       {"Holiday.exe"}},
      {"ann@example.com", "", DELETE_GAME_ADD_BEACH, {"ann@example.com"}, {}, {"beach.png"}},
      {"ann@example.com", "", ADD_BEACH, {"ann@example.com"}, {}, {"Beach Day.exe", "beach.png"}},
      // A renamed file of the user's goes under its new name: the mail program names it after the file.
      {"ann@example.com;", "", ADD_BEACH_RENAME_SEA, {"ann@example.com"}, {}, {"Beach Day.exe", "Sea.png"}},
  };
  // Each case uses a new dialog, which starts with one row, the game, labelled with the project
  // title. The record file is removed so that the arguments read later come from this send only.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.to);
    QFile::remove(record_file());
    SendMailDialog dialog(nullptr);
    dialog.toEdit()->setText(c.to);
    dialog.ccEdit()->setText(c.cc);
    dialog.subjectEdit()->setText("Our trip");
    // Renaming the game row changes the package name, so "Holiday" leads to "Holiday.exe".
    if (c.action == RENAME_HOLIDAY) dialog.renameAttachment(0, "Holiday");
    if (c.action == DELETE_GAME_ADD_BEACH) {
      // The Delete key removes the selected row. A count of zero shows the game is no longer sent.
      dialog.attachments()->setCurrentRow(0);
      QTest::keyClick(dialog.attachments(), Qt::Key_Delete);
      ASSERT_EQ(dialog.attachments()->count(), 0);
    }
    if (c.action == DELETE_GAME_ADD_BEACH || c.action == ADD_BEACH || c.action == ADD_BEACH_RENAME_SEA) {
      ASSERT_TRUE(dialog.addAttachment(beach));
      // The label drops the extension, so "beach.png" is listed as "beach".
      EXPECT_EQ(dialog.attachments()->item(dialog.attachments()->count() - 1)->text(), "beach");
    }
    if (c.action == ADD_BEACH_RENAME_SEA) dialog.renameAttachment(1, "Sea");
    ASSERT_TRUE(dialog.send());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();

    const QStringList args = recorded_arguments();
    EXPECT_EQ(to_of(args), c.want_to);
    EXPECT_EQ(values_of(args, "--cc"), c.want_cc);
    EXPECT_EQ(values_of(args, "--subject"), QStringList{"Our trip"});
    // The mail program receives the body with LF line ends, where email_body_text itself uses
    // CRLF.
    EXPECT_EQ(values_of(args, "--body"), QStringList{email_body_text("").replace("\r\n", "\n")});
    QStringList names;
    // An unrenamed user file is handed over by its own path. A renamed one goes over as a copy
    // with the same bytes inside a package folder. The game package also lies in a package folder.
    for (const QString &path : values_of(args, "--attach")) {
      EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
      names.append(QFileInfo(path).fileName());
      if (names.last() == "beach.png") {
        EXPECT_EQ(path, beach);
      } else if (names.last() == "Sea.png") {
        QFile copy(path);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), QByteArray("png"));
        EXPECT_TRUE(email_package_folders().contains(QFileInfo(path).path()));
      } else {
        EXPECT_TRUE(email_package_folders().contains(QFileInfo(path).path()));
      }
    }
    // The order matches the rows: the game first, then the user's files.
    EXPECT_EQ(names, c.want_names);
  }
}

TEST_F(Email, FailuresKeepTheDialogOpen) {
  SendMailDialog dialog(nullptr);
  dialog.subjectEdit()->setText("Nobody");
  EXPECT_FALSE(dialog.send());
  // Without any recipient, exactly one box is shown and the mail program is not started.
  EXPECT_EQ(boxes, QStringList{EMAIL_NO_RECIPIENT_TEXT});
  EXPECT_FALSE(QFile::exists(record_file()));

  // Parts that resolve to nobody still go: the mail program decides.
  boxes.clear();
  // "not an address" resolves to nobody, yet the send succeeds, with an empty To list.
  dialog.toEdit()->setText("not an address");
  EXPECT_TRUE(dialog.send());
  EXPECT_TRUE(to_of(recorded_arguments()).isEmpty());

  // There are two kinds of failure. In the first, the package is written but the mail program
  // exits with 1, so the record file exists. In the second, the writer fails and the program never
  // runs. Both show EMAIL_FAILURE_TEXT and keep send false. The status file written in the first
  // case is overwritten with 0 in the second.
  const struct { int status; email_package_writer writer; } failures[] = {{1, stand_in_writer}, {0, failing_writer}};
  for (const auto &f : failures) {
    boxes.clear();
    QFile::remove(record_file());
    write_text(root() + "/status", QByteArray::number(f.status));
    email_set_package_writer(f.writer);
    dialog.toEdit()->setText("ann@example.com");
    EXPECT_FALSE(dialog.send());
    EXPECT_EQ(boxes, QStringList{EMAIL_FAILURE_TEXT});
    EXPECT_EQ(QFile::exists(record_file()), f.writer == stand_in_writer) << "no package, no hand-over";
  }
  // The only successful send had no resolvable address, and the sends to ann failed.
  EXPECT_TRUE(email_address_book().isEmpty()) << "only handed-over addresses are remembered";
}

TEST_F(Email, NoMailProgramMeansNoDialog) {
  // This folder is never created, so xdg-email cannot be found.
  qputenv("PATH", (root() + "/empty").toUtf8());
  int dialogs_seen = 0;
  // The timer runs only once the event loop turns. If a Send Mail dialog were open as a modal
  // window, it would be counted and closed, so a count of zero shows none was opened.
  QTimer::singleShot(0, [&] {
    if (qobject_cast<SendMailDialog *>(QApplication::activeModalWidget())) {
      dialogs_seen++;
      QApplication::activeModalWidget()->close();
    }
  });
  EXPECT_FALSE(email_command(nullptr));
  QCoreApplication::processEvents();
  EXPECT_EQ(dialogs_seen, 0);
  EXPECT_EQ(boxes, QStringList{EMAIL_FAILURE_TEXT});
}

// The whole command: the dialog opens, Send hands over, and the attachment still runs as a game after
// the mail program returned and the dialog closed; it is gone once the studio ends.
TEST_F(Email, HandedOverGameRunsAfterTheDialogClosed) {
  // The timer fires inside the modal loop that email_command starts. It fills in To and clicks
  // Send, leaving the subject empty.
  QTimer::singleShot(0, [] {
    auto *dialog = qobject_cast<SendMailDialog *>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Send Mail");
    EXPECT_EQ(dialog->attachments()->item(0)->text(), "Beach Day");
    dialog->toEdit()->setText("ann@example.com");
    for (QPushButton *button : dialog->findChildren<QPushButton *>())
      if (button->text() == "Send") QTest::mouseClick(button, Qt::LeftButton);
  });
  ASSERT_TRUE(email_command(nullptr));
  const QStringList attached = values_of(recorded_arguments(), "--attach");
  ASSERT_EQ(attached.size(), 1);
  EXPECT_EQ(QFileInfo(attached[0]).fileName(), "Beach Day.exe");
  EXPECT_FALSE(recorded_arguments().contains("--subject")) << "xdg-email refuses an empty subject";
  // The package folder lies under the temporary folder, and neither its group nor others may read
  // it.
  EXPECT_EQ(QFileInfo(attached[0]).dir().path().startsWith(QDir::tempPath()), true);
  EXPECT_EQ(QFileInfo(QFileInfo(attached[0]).path()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
            QFileDevice::Permissions()) << "the folder is private";

  // Running the package with "NI" after the dialog has closed writes "Beach Day.exe NI", which
  // shows the attachment is still present and runnable.
  EXPECT_EQ(QProcess::execute(attached[0], {"NI"}), 0);
  QFile run(game_record());
  ASSERT_TRUE(run.open(QIODevice::ReadOnly));
  EXPECT_EQ(run.readAll(), "Beach Day.exe NI\n");

  // Ending removes both the package and its folder.
  email_end();
  EXPECT_FALSE(QFileInfo::exists(attached[0]));
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(attached[0]).path()));
}

TEST_F(Email, AddressBookRemembersAndRebuildsTheFields) {
  email_remember_addresses({"ann@example.com", "Bob <bob@example.org>"});
  email_remember_addresses({"cy@example.net", "ANN@example.com", "junk"});
  EXPECT_EQ(email_address_book(), (QStringList{"cy@example.net", "ANN@example.com", "Bob <bob@example.org>"}));
  QStringList many;
  // With EMAIL_ADDRESS_BOOK_MAX + 5 new addresses, only the first EMAIL_ADDRESS_BOOK_MAX of the
  // batch stay, starting at p0. The overflow and all older entries fall away.
  for (int i = 0; i < EMAIL_ADDRESS_BOOK_MAX + 5; i++) many.append(QString("p%1@example.com").arg(i));
  email_remember_addresses(many);
  const QStringList book = email_address_book();
  ASSERT_EQ(book.size(), EMAIL_ADDRESS_BOOK_MAX);
  EXPECT_EQ(book.first(), "p0@example.com");

  // The dialog ticks what the fields hold and lists the remembered ones after them.
  AddressBookDialog dialog(nullptr, {"dee@example.com"}, {"p3@example.com"});
  EXPECT_EQ(dialog.list()->topLevelItemCount(), EMAIL_ADDRESS_BOOK_MAX + 1);
  EXPECT_EQ(dialog.chosen(EMAIL_TO), QStringList{"dee@example.com"});
  EXPECT_EQ(dialog.chosen(EMAIL_CC), QStringList{"p3@example.com"});

  // Buttons 109 and 110 hand the resolved recipients to the book and write back its answer.
  SendMailDialog::setBookHook([](QStringList &to, QStringList &cc) {
    // The hook receives only the resolved parts as typed and trimmed: the empty part and "junk"
    // are gone.
    EXPECT_EQ(to, (QStringList{"a@x.org", "B <b@y.org>"}));
    EXPECT_EQ(cc, QStringList{});
    to = {"c@z.org"};
    cc = {"a@x.org", "d@w.org"};
    return true;
  });
  SendMailDialog send(nullptr);
  send.toEdit()->setText("a@x.org;;junk; B <b@y.org>");
  // The hook's answer replaces both fields, joined with ';' and no spaces.
  press(send, SEND_CC_BOOK);
  EXPECT_EQ(send.toEdit()->text(), "c@z.org");
  EXPECT_EQ(send.ccEdit()->text(), "a@x.org;d@w.org");
}

TEST_F(Email, AttachmentsRenameDeleteAndAdd) {
  SendMailDialog dialog(nullptr);
  dialog.attachments()->clearSelection();
  // With no row selected, renaming asks the user to choose an attachment and changes nothing.
  press(dialog, SEND_RENAME);
  EXPECT_EQ(boxes, QStringList{EMAIL_CHOOSE_ATTACHMENT_TEXT});

  dialog.renameAttachment(0, "");
  dialog.renameAttachment(0, "   ");
  EXPECT_EQ(dialog.attachments()->item(0)->text(), "Beach Day") << "an empty label changes nothing";
  // The game row has an empty path, unlike files added from disk.
  EXPECT_EQ(dialog.attachmentPath(0), "");

  const QString notes = root() + "/notes.tar.gz";
  write_text(notes, "x");
  // The hook takes the place of the file chooser. It sets the path and returns true as if a file
  // had been picked.
  SendMailDialog::setFileHook([](QString &path) {
    path = root() + "/notes.tar.gz";
    return true;
  });
  press(dialog, SEND_ADD_FILE);
  ASSERT_EQ(dialog.attachments()->count(), 2);
  // Only the last suffix is dropped, so "notes.tar.gz" becomes "notes.tar".
  EXPECT_EQ(dialog.attachments()->item(1)->text(), "notes.tar");
  EXPECT_EQ(dialog.attachmentPath(1), notes);
  EXPECT_FALSE(dialog.attachments()->item(1)->icon().isNull());
  // A file that does not exist is not added.
  EXPECT_FALSE(dialog.addAttachment(root() + "/missing.png"));

  // The screenshot: the game and one file of the user's.
  dialog.toEdit()->setText("ann@example.com; bob@example.org");
  dialog.subjectEdit()->setText("Our holiday puzzle");
  dialog.messageEdit()->setPlainText("Hi both,\nhere is the beach picture as a puzzle. Have fun!");
  dialog.show();
  // The short wait lets the shown dialog lay out and paint before it is grabbed.
  QTest::qWait(20);
  QDir().mkpath(SUITE_SCREENSHOT_DIR);
  EXPECT_TRUE(dialog.grab().save(SUITE_SCREENSHOT_DIR "/email_send_mail.png"));

  dialog.attachments()->setCurrentRow(0);
  QTest::keyClick(dialog.attachments(), Qt::Key_Delete);
  ASSERT_EQ(dialog.attachments()->count(), 1);
  // Once the game row is deleted, the user's file moves up to row 0.
  EXPECT_EQ(dialog.attachmentPath(0), notes);
}

#ifdef EMAIL_HAVE_DISTRIBUTION
// With the export builder: the attachment is the open project written as a game package behind the
// studio's launcher (here a small script standing in for it), and it runs once the dialog has closed.
TEST_F(Email, ExportBuilderWritesTheAttachedGame) {
  pic_codec_set_library_name(SUITE_DIST_DIR "/Pixolan.dll");
  // pic_codec_open returns 1 when the library loads, and pic_codec_error explains a failure.
  ASSERT_EQ(pic_codec_open(), 1) << pic_codec_error();
  const QString studio = root() + "/studio";
  QDir().mkpath(studio);
  // The script sends its output to game.run and prints its name and arguments. Then it counts the
  // lines of the package ($0) that match the pattern. The brackets keep the script's own line from
  // matching, so the expected count of 1 comes from the data written after it.
  write_text(studio + "/loader.dat",
             "#!/bin/sh\nexec > '" + game_record().toUtf8() + "'\necho \"$(basename \"$0\") $*\"\n"
             "grep -c -a '@Ti[t]le[.]txt' \"$0\"\nexit 0\n",
             true);
  // Each of the three files receives the same four bytes.
  for (const char *cab : {"jp.cab", "scramble.cab", "memory.cab"}) write_text(studio + "/" + cab, "MSCF");
  export_set_studio_folder(studio.toUtf8().constData());
  ASSERT_EQ(project_folders_init_at((root() + "/projects").toUtf8().constData(),
                                    (root() + "/work").toUtf8().constData()), 1);
  project_new(KIND_JIGSAW);
  // A 320 by 240 picture is filled with one colour, saved as a JPEG at quality 90, and set as the
  // project picture.
  img_view *photo = pic_new(320, 240, IMG_24BIT);
  pic_fill(photo, 0x3080C0);
  const QString photo_path = root() + "/photo.jpg";
  ASSERT_EQ(pic_save_jpg(photo, photo_path.toUtf8().constData(), 90), 1);
  pic_free(photo);
  ASSERT_EQ(project_set_picture(photo_path.toUtf8().constData()), 1);
  std::snprintf(project.title, sizeof project.title, "%s", "Sea Walk");
  // A null writer leaves packaging to the export builder.
  email_set_package_writer(nullptr);

  QTimer::singleShot(0, [] {
    auto *dialog = qobject_cast<SendMailDialog *>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->toEdit()->setText("ann@example.com");
    for (QPushButton *button : dialog->findChildren<QPushButton *>())
      if (button->text() == "Send") QTest::mouseClick(button, Qt::LeftButton);
  });
  const bool sent = email_command(nullptr);
  // The project folders are closed before the assertion, so they are released even when the send
  // failed.
  project_folders_done();
  ASSERT_TRUE(sent) << boxes.join("|").toStdString();
  const QStringList attached = values_of(recorded_arguments(), "--attach");
  ASSERT_EQ(attached.size(), 1);
  EXPECT_EQ(QFileInfo(attached[0]).fileName(), "Sea Walk.exe");
  EXPECT_EQ(QProcess::execute(attached[0], {"NI"}), 0);
  QFile run(game_record());
  ASSERT_TRUE(run.open(QIODevice::ReadOnly));
  // The second line is the count from grep, showing the pattern appears exactly once in the
  // package.
  EXPECT_EQ(run.readAll(), "Sea Walk.exe NI\n1\n");
}
#endif

}   // namespace
