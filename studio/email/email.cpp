// The studio's e-mail command: the open project as a game attached to a message in the user's mail program.
#include "studio/email/email.h"

#include "studio/email/mailer.h"
#include "studio/email/senddialog.h"
#include "studio/kit/msgbox.h"

bool email_command(QWidget *parent) {
  if (email_program().isEmpty()) {   // no mail program to hand over to
    studio_message_box(parent, EMAIL_FAILURE_TEXT, QString(), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  SendMailDialog dialog(parent);
  return dialog.exec() == 1;
}

void email_end(void) { email_remove_package_folders(); }
