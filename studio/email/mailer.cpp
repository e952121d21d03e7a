// The mail hand-over without widgets: recipients, the message body, xdg-email's arguments, the
// private folders of sent packages and the remembered addresses.
#include "studio/email/mailer.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <vector>

#include "platform/profile.h"
#include "studio/kit/dialog.h"
#include "studio/projects/remembered.h"

#ifdef EMAIL_HAVE_DISTRIBUTION
#include "studio/distribution/commands.h"
#endif

// While this is null, email_write_package uses the export builder, or fails when built without
// distribution.
static email_package_writer package_writer;   // null: the export builder
// Each folder made by email_new_package_folder is added here and stays until
// email_remove_package_folders.
static QStringList package_folders;           // made by sendings of this run, removed at the end

#define ADDRESS_BOOK_SECTION "Address Book"
#define ADDRESS_BOOK_KEY "Recent"

// Counts raw parts, including empty and unresolvable ones: "a;;b" gives 3 and ";" gives 2.
int email_count_parts(const QString &text) { return text.isEmpty() ? 0 : int(text.count(';')) + 1; }

static bool valid_address(const QString &address) {
  if (address.count('@') != 1) return false;
  for (QChar c : address)
    if (c.isSpace() || c.category() == QChar::Other_Control || c == '<' || c == '>' || c == '\\') return false;
  const int at = int(address.indexOf('@'));
  const QString domain = address.mid(at + 1);
  const int dot = int(domain.indexOf('.'));
  return at > 0 && dot > 0 && !domain.endsWith('.');
}

QString email_resolve_address(const QString &part) {
  const QString text = part.trimmed();
  QString address = text;
  if (text.endsWith('>')) {
    const int open = int(text.lastIndexOf('<'));
    if (open < 0) return QString();
    for (QChar c : text.left(open))
      if (c.category() == QChar::Other_Control || c == '<' || c == '>') return QString();
    address = text.mid(open + 1, text.size() - open - 2);
  }
  return valid_address(address) ? address : QString();
}

QList<email_recipient> email_recipients(const QString &to, const QString &cc) {
  QList<email_recipient> out;
  // The To field is read before CC, which gives the To-first order of the result.
  const struct { const QString *text; int recipient_class; } fields[] = {{&to, EMAIL_TO}, {&cc, EMAIL_CC}};
  for (const auto &field : fields)
    for (const QString &part : field.text->split(';', Qt::SkipEmptyParts)) {
      const QString address = email_resolve_address(part);
      // The name keeps the part as typed, trimmed; the address is what was resolved from it.
      if (!address.isEmpty()) out.append({field.recipient_class, part.trimmed(), address});
    }
  return out;
}

QString email_body_template(void) {
  const QString rule(69, '=');
  const QStringList lines = {
      rule,
      "You have received a puzzle created with Orv Fotoplay. The file has",
      "been sent in an executable format (.exe) for your convenience. As with any",
      "email attachment, if you are unfamiliar with the sender you should verify",
      "the file before opening.",
      EMAIL_LINUX_LINE,
      "If you would like to download a secure version please visit: " + QUrl(STUDIO_BRAND_SITE).host(),
      "Thank you and enjoy!",
      rule,
  };
  // Joined with "\n"; email_body_text joins the message to it with "\r\n", and email_arguments
  // turns every "\r\n" into "\n".
  return lines.join('\n');
}

QString email_body_text(const QString &message) { return message + "\r\n\r\n" + email_body_template(); }

QString email_refusal(const QString &to, const QString &cc, const QString &subject, const QString &message,
                      const QStringList &attachments) {
  // Looks at the raw parts before they are resolved, so "-x" is refused even though it would not
  // resolve to an address.
  for (const QString *text : {&to, &cc})
    for (const QString &part : text->split(';', Qt::SkipEmptyParts))
      if (part.trimmed().startsWith('-'))
        return QString("The e-mail address \"%1\" cannot start with \"-\". Please correct it.").arg(part.trimmed());
  if (subject.contains('\n') || subject.contains('\r'))
    return "The subject cannot hold line breaks. Please write it on one line.";
  if (subject.contains('\\') || message.contains('\\'))
    return "Your e-mail program cannot take the character \"\\\" in the subject or message. Please remove it.";
  for (const QString &path : attachments)
    if (path.contains('\\'))
      return QString("The file \"%1\" cannot be attached: its name holds the character \"\\\". Please rename it "
                     "or attach it in your e-mail program.").arg(path);
  return QString();
}

QString email_safe_file_name(const QString &display) {
  QString name = display;
  for (QChar &c : name)
    if (c == '/' || c == '\\' || c.category() == QChar::Other_Control) c = '_';
  // With every "/" replaced, the only names left that could refer to a folder are "." and "..".
  if (name.isEmpty() || name == "." || name == "..") return "game";
  return name;
}

QStringList email_arguments(const QString &subject, const QString &body, const QList<email_recipient> &recipients,
                            const QStringList &attachments) {
  QStringList args = {"--utf8"};
  if (!subject.isEmpty()) args << "--subject" << subject;
  // Works on a copy, because replace changes the string in place and body is const.
  args << "--body" << QString(body).replace("\r\n", "\n");
  for (const email_recipient &r : recipients)
    if (r.recipient_class == EMAIL_CC) args << "--cc" << r.address;
  for (const QString &path : attachments) args << "--attach" << path;
  // The To addresses come last, as plain arguments after all the options.
  for (const email_recipient &r : recipients)
    if (r.recipient_class == EMAIL_TO) args << r.address;
  return args;
}

QString email_program(void) { return QStandardPaths::findExecutable("xdg-email"); }

// Waits in a local event loop that excludes user input, so the studio keeps repainting while no
// clicks or keys reach it.
bool email_hand_over(const QStringList &arguments) {
  const QString program = email_program();
  if (program.isEmpty()) return false;
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  QEventLoop loop;
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  // Only FailedToStart ends the wait here: after the other errors, such as a crash, the process
  // still emits finished.
  QObject::connect(&process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) loop.quit();
  });
  process.start(program, arguments);
  // If start failed at once, the process is already NotRunning and waiting would never end.
  if (process.state() != QProcess::NotRunning) loop.exec(QEventLoop::ExcludeUserInputEvents);
  // Success needs a normal exit with code 0 and no recorded process error.
  return process.exitStatus() == QProcess::NormalExit && process.error() == QProcess::UnknownError &&
         process.exitCode() == 0;
}

void email_set_package_writer(email_package_writer writer) { package_writer = writer; }

bool email_write_package(QWidget *owner, const QString &destination) {
  // A writer set through email_set_package_writer takes precedence over the export builder.
  if (package_writer) return package_writer(owner, destination);
#ifdef EMAIL_HAVE_DISTRIBUTION
  return export_package(owner, destination, EMAIL_PREPARING_TEXT, false);
#else
  (void)owner;
  (void)destination;
  return false;
#endif
}

QString email_new_package_folder(void) {
  // QTemporaryDir replaces the XXXXXX with random characters and creates the folder readable by
  // its owner only.
  QTemporaryDir folder(QDir::tempPath() + "/ksoXXXXXX");
  if (!folder.isValid()) return QString();
  // Without this the folder would vanish when folder goes out of scope, before the mail program
  // reads the attachment.
  folder.setAutoRemove(false);
  package_folders.append(folder.path());
  return folder.path();
}

QStringList email_package_folders(void) { return package_folders; }

void email_remove_package_folders(void) {
  for (const QString &path : package_folders) QDir(path).removeRecursively();
  package_folders.clear();
}

QString email_settings_file(void) { return studio_settings_file(); }

// The book is one entry, the addresses joined by ";" (no recipient holds one: the fields split at it),
// so that remembering a sending rewrites the settings file once.
QStringList email_address_book(void) {
  const QByteArray file = email_settings_file().toLocal8Bit();
  // 200 * 330 = 66,000 bytes.
  std::vector<char> value(EMAIL_ADDRESS_BOOK_MAX * 330);   // room for the longest legal addresses
  profile_get_string(file.constData(), ADDRESS_BOOK_SECTION, ADDRESS_BOOK_KEY, "", value.data(), int(value.size()));
  // An unset key reads as "", which gives an empty list; empty parts are dropped.
  QStringList out = QString::fromUtf8(value.data()).split(';', Qt::SkipEmptyParts);
  // Caps the list at 200 even when the file holds more.
  if (out.size() > EMAIL_ADDRESS_BOOK_MAX) out.resize(EMAIL_ADDRESS_BOOK_MAX);
  return out;
}

void email_remember_addresses(const QStringList &names) {
  QStringList book;
  QStringList seen;   // addresses, lower case
  const QStringList older = email_address_book();
  for (const QStringList *list : {&names, &older})
    for (const QString &name : *list) {
      const QString address = email_resolve_address(name).toLower();
      // A name holding ";" is skipped, because reading the book back splits at ";" and would turn
      // it into two entries.
      if (address.isEmpty() || name.contains(';') || seen.contains(address) || book.size() >= EMAIL_ADDRESS_BOOK_MAX)
        continue;
      seen.append(address);
      book.append(name.trimmed());
    }
  const QByteArray file = email_settings_file().toLocal8Bit();
  profile_write_string(file.constData(), ADDRESS_BOOK_SECTION, ADDRESS_BOOK_KEY, book.join(';').toUtf8().constData());
}
