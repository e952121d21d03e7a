// Page 5, ORVKSPAGEMEM: the Pair Match card pictures and background music.
#include "studio/shell/page_mem.h"

#include <QApplication>

#include "studio/kit/msgbox.h"
#include "studio/kit/opendialog.h"
#include "studio/pairmatch/cardlist.h"
#include "studio/pairmatch/cards.h"
#include "studio/projects/project.h"
#include "studio/shell/header.h"
#include "studio/shell/pageflow.h"
#include "studio/shell/picturesize.h"
#if __has_include("studio/completion/music.h")
#include "studio/completion/music.h"
#define PAGE_MEM_HAS_MUSIC 1
#endif

// The card list fills the page's content area, and its delete requests come back through
// askDelete, which asks before anything is removed.
PageMem::PageMem(HeaderBand *studio) : StudioPageWidget(studio, PAGE_MEM), list(new CardList(this)) {
  list->setGeometry(10, 19, 630, 372);
  connect(list, &CardList::deleteRequested, this, &PageMem::askDelete);
}

bool PageMem::addCard(const QString &path) {
  const QByteArray name = path.toUtf8();
  // The wait cursor is restored before any message box, so the refusal or small-picture note is
  // not shown under a busy cursor.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const int result = cards_add(name.constData());
  QApplication::restoreOverrideCursor();
  // A non-negative result is the slot the card went into; a negative one is a refusal code that
  // cards_refusal_text turns into words, and an empty text shows no box.
  if (result >= 0) {
    list->append(result);
    note_small_picture(studio, path, PROJECT_THUMB_SIZE, PROJECT_THUMB_SIZE);
    return true;
  }
  const std::string why = cards_refusal_text(result, name.constData());
  if (!why.empty()) studio_message_box(studio, QString::fromStdString(why), QString(), MB_OK | MB_ICONEXCLAMATION);
  return false;
}

void PageMem::askDelete(int slot) {
  // A slot without a thumbnail holds no card, so clicking delete there asks nothing.
  if (!cards_thumbnail(slot)) return;
  if (studio_message_box(window(), TEXT_CARD_DELETE, TEXT_CARD_DELETE_CAPTION, MB_YESNO | MB_ICONQUESTION) != ID_YES)
    return;
  // The card is deleted from the store before the list drops the slot.
  cards_delete(slot);
  list->removeSlot(slot);
}

bool PageMem::wouldTake(const QString &path) {
  const int kind = file_kind(path.toUtf8().constData());
  return kind == 1 || kind == 2;
}

bool PageMem::take(const QString &path) {
  switch (file_kind(path.toUtf8().constData())) {
    case 1: return addCard(path);
#ifdef PAGE_MEM_HAS_MUSIC
    // Without the music header, a music file is set on the project directly and CMD_MUSIC falls
    // through to the base page.
    case 2: return take_background_music(path);
#else
    case 2: return project_set_background_music(path.toUtf8().constData()) != 0;
#endif
    default: return false;
  }
}

bool PageMem::mayGoForward() {
  // The refusal depends only on how many cards are used; an empty text lets Next go on.
  const std::string why = cards_next_refusal(cards_used_count());
  if (why.empty()) return true;
  studio_message_box(window(), QString::fromStdString(why), QString(), MB_OK | MB_ICONEXCLAMATION);
  return false;
}

void PageMem::onCommand(int id) {
  switch (id) {
    case CMD_INSERT_PICTURE: {
      QString path;
      if (picture_open_dialog(window(), path)) addCard(path);
      break;
    }
#ifdef PAGE_MEM_HAS_MUSIC
    case CMD_MUSIC:
      if (choose_background_music(window())) music_play_background();
      break;
#endif
    default: StudioPageWidget::onCommand(id);
  }
}

void PageMem::onShow() {
  // The list is rebuilt from the card store each time the page is shown.
  list->rebuild();
#ifdef PAGE_MEM_HAS_MUSIC
  music_play_background();
#endif
}
