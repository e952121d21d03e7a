// Page 4, ORVKSPAGEEXPORT: play, e-mail, save and export the game.
#include "studio/shell/page_export.h"

#include <cstdio>

#include <QPainter>

#include "platform/msgbox.h"
#include "studio/distribution/commands.h"
#include "studio/email/email.h"
#include "studio/projects/project.h"
#include "studio/settings/preview.h"
#include "studio/shell/header.h"
#include "studio/shell/msgbox.h"
#include "studio/shell/pageflow.h"
#include "studio/shell/textinput.h"

// The export's boxes are the studio's own message box.
static void studio_box(QWidget *owner, const QString &text, int icon) {
  studio_message_box(owner, text, QString(), MB_OK | icon);
}

// After an export: where the file is, and the folder shown on request.
static bool studio_done_box(QWidget *owner, const QString &text) {
  return studio_message_box_with_button(owner, text, QString(), MB_OK | MB_ICONINFORMATION, EXPORT_SHOW_FOLDER_TEXT) ==
         ID_EXTRA;
}

// The save's two questions: the project name, and whether to replace a project of that name.
static int ask_project_name(void *owner, const char *current, char *out, int size) {
  QString text = QString::fromUtf8(current);
  if (title_input_dialog(static_cast<QWidget *>(owner), "Project name", "Save", text, size + 1) != ID_OK) return 0;
  std::snprintf(out, (size_t)size, "%s", text.toUtf8().constData());
  return 1;
}

static int ask_replace(void *owner) {
  return msgbox_show(owner, "", "A project with this name already exists.\r\nWould you like to replace it?",
                     MSGBOX_QUESTION, MSGBOX_BTN_YESNO, MSGBOX_NO) == MSGBOX_YES;
}

PageExport::PageExport(HeaderBand *studio) : StudioPageWidget(studio, PAGE_EXPORT) {
  distribution_set_message_box(studio_box);
  distribution_set_done_box(studio_done_box);
}

void PageExport::onCommand(int id) {
  switch (id) {
    case CMD_PLAY: test_play_command(studio); break;
    case CMD_SAVE: {
      const project_prompts prompts = {ask_project_name, ask_replace, window()};
      project_save(&prompts);
      break;
    }
    case CMD_EXPORT: export_command(window()); break;
    case CMD_EMAIL: email_command(window()); break;
    default: StudioPageWidget::onCommand(id);
  }
}

void PageExport::onShow() { preview_invalidate(this); }

void PageExport::paintEvent(QPaintEvent *event) {
  StudioPageWidget::paintEvent(event);
  QPainter painter(this);
  preview_paint(painter, true);
}
