// The studio's e-mail command: the open project as a game attached to a message in the user's mail program.
//
// Callers, one line each:
//   finish page and project list, "Email My Game":   email_command(window());
//   main window, when the studio ends:               email_end();
#pragma once

class QWidget;

// Opens the "Send Mail" dialog over parent and returns when it has closed; true when the message was
// handed to the mail program. Without a mail program (xdg-email) it says so and opens no dialog.
bool email_command(QWidget *parent);
// Removes the folders of the packages handed over during this run.
void email_end(void);
