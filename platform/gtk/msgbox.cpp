// Message boxes through GtkMessageDialog; without a display they go to stderr and take the default answer.
#include "platform/msgbox.h"
#include "platform/msgbox_headless.h"

#include <gtk/gtk.h>
#include <cstdio>

#include "platform/gtk/gtkstate.h"

// True when no display can be opened; the same test is handed to msgbox_answer_unshown.
bool msgbox_unseen(void) { return !gtkstate_open_display(nullptr, nullptr); }

int msgbox_show(void *owner, const char *caption, const char *text, int icon, int buttons, int default_result) {
  int answer;
  // When this returns nonzero, the box is answered without being shown and that answer is
  // returned.
  if (msgbox_answer_unshown(&caption, &text, icon, buttons, default_result, msgbox_unseen, &answer)) return answer;
  // Any icon value other than warning, info or question shows as an error.
  GtkMessageType type = icon == MSGBOX_WARNING ? GTK_MESSAGE_WARNING
                        : icon == MSGBOX_INFO    ? GTK_MESSAGE_INFO
                        : icon == MSGBOX_QUESTION ? GTK_MESSAGE_QUESTION
                                                  : GTK_MESSAGE_ERROR;
  GtkWindow *parent = gtkstate_owner_window(owner);
  GtkWidget *box = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, type, GTK_BUTTONS_NONE, "%s", text);
  gtk_window_set_title(GTK_WINDOW(box), caption);
  GtkDialog *dialog = GTK_DIALOG(box);
  // The response ids are the MSGBOX answers themselves, so gtk_dialog_run returns one of them
  // directly. Save answers YES and Don't Save answers NO. The shown box's default button is fixed
  // for each button set, and default_result is not used on this path.
  switch (buttons) {
    case MSGBOX_BTN_OKCANCEL:
      gtk_dialog_add_buttons(dialog, "_OK", MSGBOX_OK, "_Cancel", MSGBOX_CANCEL, nullptr);
      gtk_dialog_set_default_response(dialog, MSGBOX_OK);
      break;
    case MSGBOX_BTN_YESNO:
      gtk_dialog_add_buttons(dialog, "_Yes", MSGBOX_YES, "_No", MSGBOX_NO, nullptr);
      gtk_dialog_set_default_response(dialog, MSGBOX_YES);
      break;
    case MSGBOX_BTN_YESNOCANCEL:
      gtk_dialog_add_buttons(dialog, "_Yes", MSGBOX_YES, "_No", MSGBOX_NO, "_Cancel", MSGBOX_CANCEL, nullptr);
      gtk_dialog_set_default_response(dialog, MSGBOX_YES);
      break;
    case MSGBOX_BTN_SAVE:
      gtk_dialog_add_buttons(dialog, "_Save", MSGBOX_YES, "Do_n't Save", MSGBOX_NO, "_Cancel", MSGBOX_CANCEL, nullptr);
      gtk_dialog_set_default_response(dialog, MSGBOX_YES);
      break;
    default:
      gtk_dialog_add_button(dialog, "_OK", MSGBOX_OK);
      gtk_dialog_set_default_response(dialog, MSGBOX_OK);
      break;
  }
  // Without a parent the box is centred on the screen.
  if (!parent) gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
  answer = gtk_dialog_run(dialog);
  gtk_widget_destroy(box);
  // Other responses, such as the one from closing the window, fall through to the mapping below.
  if (answer == MSGBOX_OK || answer == MSGBOX_YES || answer == MSGBOX_NO || answer == MSGBOX_CANCEL) return answer;
  // Closed with the window's close button: the answer a Cancel or the only button would give.
  if (buttons == MSGBOX_BTN_YESNO) return MSGBOX_NO;
  // With OK alone the answer is OK; OK-Cancel, Yes-No-Cancel and Save give Cancel.
  return buttons == MSGBOX_BTN_OK ? MSGBOX_OK : MSGBOX_CANCEL;
}
