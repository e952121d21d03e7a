// The mail hand-over without widgets: recipients, the message body, xdg-email's arguments, the
// private folders of sent packages and the remembered addresses.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

#define EMAIL_FAILURE_TEXT                                                                               \
  "The application failed to send the e-mail. Please make sure that your email application is running\n" \
  "or if you are using an online e-mail service, export the project and attach manually."
#define EMAIL_NO_RECIPIENT_TEXT "Please enter at least one e-mail address."
#define EMAIL_CHOOSE_ATTACHMENT_TEXT "Please choose a file attachment."
#define EMAIL_PREPARING_TEXT "Preparing..."
#define EMAIL_ADDRESS_BOOK_MAX 200

enum EmailRecipientClass { EMAIL_TO = 1, EMAIL_CC = 2 };

struct email_recipient {
  int recipient_class;   // EMAIL_TO or EMAIL_CC
  QString name;          // as typed, blanks around it removed: "Ann <ann@example.com>" or "ann@example.com"
  QString address;       // what the mail program gets: "ann@example.com"
};

// Parts of a recipient text: 0 when empty, else the number of ";" plus 1.
int email_count_parts(const QString &text);
// The address a part stands for ("" when it does not resolve): one "@", a dot in the domain, no blanks or
// control characters; "Name <address>" gives address. Blanks around the part are ignored.
QString email_resolve_address(const QString &part);
// The resolved recipients of the To and CC texts, To first, each in typed order; empty parts and parts that
// do not resolve are left out.
QList<email_recipient> email_recipients(const QString &to, const QString &cc);

// The nine lines appended to every message (joined by "\n"), naming the host of the brand site and
// telling how to start the file on Linux.
#define EMAIL_LINUX_LINE "On Linux, mark the saved file as executable (chmod +x) before opening it."
QString email_body_template(void);
// The message as handed over: the user's text, an empty line, the template.
QString email_body_text(const QString &message);

// "" when the texts can go to xdg-email, else the reason they cannot (shown to the user): a part starting
// with "-" would be read as an option, a subject with a line end would break the message header, and
// xdg-email passes texts and paths through the shell's echo, which takes a backslash as an escape.
QString email_refusal(const QString &to, const QString &cc, const QString &subject, const QString &message,
                      const QStringList &attachments);

// A display text made safe as a file name: "/", "\\" and control characters become "_", "." and ".." and ""
// become "game".
QString email_safe_file_name(const QString &display);

// xdg-email's argument list: --utf8, --subject (left out when empty: xdg-email refuses an empty one),
// --body (line ends as "\n": xdg-email writes each as CR LF), one --cc per CC recipient, one --attach per
// file, then the To recipients.
QStringList email_arguments(const QString &subject, const QString &body, const QList<email_recipient> &recipients,
                            const QStringList &attachments);

// The mail program: xdg-email on PATH ("" when missing).
QString email_program(void);
// Runs xdg-email with the arguments (no shell) and waits while the studio stays painted. True on exit 0.
bool email_hand_over(const QStringList &arguments);

// The game attachment is written by this function (the export builder unless a test sets another).
// True when destination holds the whole package.
typedef bool (*email_package_writer)(QWidget *owner, const QString &destination);
void email_set_package_writer(email_package_writer writer);   // null restores the export builder
bool email_write_package(QWidget *owner, const QString &destination);

// A new private folder (mode 0700) in the temporary folder for one sending; "" on failure. It stays until
// email_remove_package_folders(), as the mail program reads the attachment after the hand-over.
QString email_new_package_folder(void);
QStringList email_package_folders(void);
void email_remove_package_folders(void);

// The address book: addresses the user sent to, newest first, at most EMAIL_ADDRESS_BOOK_MAX, kept in the
// studio's settings file ("$XDG_CONFIG_HOME/Kelvane Software/crafton.ini", [Address Book] Recent=a;b;...).
QString email_settings_file(void);
QStringList email_address_book(void);
// Puts the names first (newest first, in the order given), dropping older copies of the same address.
void email_remember_addresses(const QStringList &names);
