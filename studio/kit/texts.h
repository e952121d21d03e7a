// The studio's named texts: the messages and captions its pages, dialogs and tests refer to by name.
#pragma once

// The shell's.
#define STUDIO_APP_TITLE "Orv Fotoplay"
#define TEXT_SCREEN_TOO_SMALL "Please reset your Screen resolution to 800x600 or greater."
// Takes two printf-style %s, the directory and then the file name, and breaks its lines with \r\n
// rather than \n.
#define TEXT_FILE_MISSING "In directory:\r\n%s\r\nis not file:\r\n%s."
#define TEXT_CODEC_MISSING "Pixolan.dll not found"
#define TEXT_CODEC_MISSING_CAPTION "Dll missing"
#define TEXT_GO_HOME "Returning to the Fotoplay Home page will delete all unsaved work.\nAre you sure you would like to continue?"
#define TEXT_INSERT_IMAGE "Please insert an image."
// The compiler joins these adjacent literals into one string; its \n marks split the message into
// three lines.
#define TEXT_NEW_PUZZLE                                                                    \
  "Before creating a new puzzle please make sure you have saved your project.\nAll unsaved work will be " \
  "deleted when creating a new game.\nAre you sure you would like to continue?"
#define TEXT_NOT_INSTALLED                                                                              \
  "This game has not been installed. Its game comes with the suite's package orv-fotoplay;\nthe help " \
  "says how to get the current version."
// Shown by title_input_dialog each time project_title_from_typed refuses a typed title.
#define TEXT_TITLE_EMPTY "Please enter a name for the project."

// The project list's.
#define TEXT_LATER_VERSION                                                                                \
  "Sorry, this game was created in a later version of Fotoplay or the application has been corrupted.\n" \
  "The help says how to get the current version.\nOpen the help now?"
// Uses %1 for QString::arg, unlike the %s texts, which need printf-style formatting.
#define TEXT_REMOVE_PROJECT "Would you like to remove %1?"
#define TEXT_REMOVE_CAPTION "Delete"
#define TEXT_RENAME_PROMPT "New name:"
#define TEXT_RENAME_CAPTION "Rename"
#define TEXT_RECEIVED_MARK "from a friend"
// Asked by a rename and by a save under a taken name.
#define TEXT_RENAME_REPLACE "A project with this name already exists.\r\nWould you like to replace it?"
#define TEXT_RENAME_FAILED "The project could not be renamed:\n%1\nIts folder may be read-only."
#define TEXT_CANNOT_OPEN "The project %1 cannot be opened.\nIts project file is missing or damaged."
// Takes %1 then %2, the project and then the files left out, both filled by QString::arg.
#define TEXT_LEFT_OUT "Some files of the project %1 could not be read and were left out:\n%2"
#define TEXT_REMOVE_FAILED "The project %1 could not be removed completely.\nIts folder may be read-only."

// Pair Match's cards.
#define TEXT_CARD_DUPLICATE "This image has already been added to the game please select another image."
#define TEXT_CARD_NO_ROOM "Sorry, there is a 50 image maximum."
// The picture goes in through a printf-style %s, after a line break.
#define TEXT_CARD_UNREADABLE "This picture cannot be read:\n%s"
#define TEXT_CARDS_TOO_FEW "You must add at least 2 cards to create a game, please insert another image."
#define TEXT_CARD_DELETE "Delete this image?"
#define TEXT_CARD_DELETE_CAPTION "Delete"
