// Page 4, ORVKSPAGEEXPORT: play, e-mail, save and export the game.
#include "studio/shell/page_export.h"

#include <cstdio>

#include <QPainter>

#include "studio/distribution/commands.h"
#include "studio/email/email.h"
#include "studio/kit/msgbox.h"
#include "studio/kit/textinput.h"
#include "studio/projects/project.h"
#include "studio/settings/preview.h"
#include "studio/shell/header.h"
#include "studio/shell/pageflow.h"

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
  MsgBoxChoice choice = msgbox_choice_for(MB_YESNO);
  choice.unseen = ID_CANCEL;   // nobody to ask: keep the other project
  return studio_message_box_choice(static_cast<QWidget *>(owner), TEXT_RENAME_REPLACE, QString(),
                                   MB_YESNO | MB_ICONQUESTION, choice) == ID_YES;
}

bool studio_save_project(QWidget *owner) {
  const project_prompts prompts = {ask_project_name, ask_replace, owner};
  if (!project_save(&prompts)) return false;   // the name prompt was cancelled
  if (project_last_save_ok()) return !project_changed();   // false after a No to the replace question
  const QString text = QString("The project could not be saved:\n%1\n\nIt is still open; please make room on "
                               "the disk or check the projects folder, then save it again.")
                           .arg(QString::fromLocal8Bit(project_last_save_error()));
  studio_message_box(owner, text, QString(), MB_OK | MB_ICONSTOP);
  return false;
}

bool studio_may_close_project(QWidget *owner) {
  if (project.kind == KIND_NONE || !project_changed()) return true;
  const QString text = QString("Save changes to \"%1\" before closing?").arg(QString::fromUtf8(project.title));
  MsgBoxChoice choice;   // Enter saves, Esc (or the close box) keeps the studio open
  choice.buttons << MsgBoxButton{11, "Save", ID_YES} << MsgBoxButton{12, "Cancel", ID_CANCEL}
                 << MsgBoxButton{0, "Don't Save", ID_NO};
  choice.escape = ID_CANCEL;
  choice.unseen = ID_NO;   // nobody to ask (no display): closes without saving, as the session ends
  switch (studio_message_box_choice(owner, text, QString(), MB_YESNOCANCEL | MB_ICONQUESTION, choice)) {
    case ID_YES: return studio_save_project(owner);
    case ID_NO: return true;
    default: return false;
  }
}

PageExport::PageExport(HeaderBand *studio) : StudioPageWidget(studio, PAGE_EXPORT) {
  distribution_set_message_box(studio_box);
  distribution_set_done_box(studio_done_box);
}

void PageExport::onCommand(int id) {
  switch (id) {
    case CMD_PLAY: test_play_command(studio); break;
    case CMD_SAVE: studio_save_project(window()); break;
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
