// Names inside a project folder and its project file "create.ini": written and read by the studio, the
// project file's guid also read by the launcher.
#pragma once

inline constexpr char PROJECT_FILE[] = "create.ini";
inline constexpr char PROJECT_SECTION[] = "MAIN";
inline constexpr char PROJECT_TITLE_FILE[] = "@Title.txt";
inline constexpr char PROJECT_PREVIEW_FILE[] = "@preview.bmp";
inline constexpr char PROJECT_DESCRIPTOR_FILE[] = "blds.ini";
inline constexpr char PROJECT_PICTURE_FILE[] = "image.jpg";
inline constexpr char PROJECT_COMPLETION_TEXT_FILE[] = "final.txt";
inline constexpr char PROJECT_CARD_BACK_FILE[] = "mem_tail.jpg";
inline constexpr char PROJECT_CARD_FILE_FMT[] = "mem_%i.jpg";            // slot 0 to 49
inline constexpr char PROJECT_BACKGROUND_MUSIC_STEM[] = "bckgmusic";     // + the source's extension
inline constexpr char PROJECT_COMPLETION_MUSIC_STEM[] = "finalmusic";
inline constexpr char PROJECT_FOLDER_FMT[] = "game_%i";
inline constexpr char PROJECT_PACKAGE_FOLDER[] = "__temp__";              // the export's scratch project

// Keys of create.ini in the order every save writes them.
inline constexpr char PROJECT_KEY_GUID[] = "guid";
inline constexpr char PROJECT_KEY_TYPE[] = "type";
inline constexpr char PROJECT_KEY_IMAGE[] = "image";
inline constexpr char PROJECT_KEY_BCKGMUSIC[] = "bckgmusic";
inline constexpr char PROJECT_KEY_FINALMUSIC[] = "finalmusic";
inline constexpr char PROJECT_KEY_SHOWTIMECOMPLETION[] = "showtimecompletion";
// Here the settings of every kind in turn (shared/game_settings.h).
inline constexpr char PROJECT_KEY_MEM_TAIL[] = "mem_tail";
inline constexpr char PROJECT_KEY_MEM_HASH_FMT[] = "mem_hash_%i";         // slot 0 to 49
// Written after the cards, each only when known: the names the two music files had when they were chosen
// (shown by the studio's music dialog).
inline constexpr char PROJECT_KEY_BCKGMUSIC_NAME[] = "bckgmusic_name";
inline constexpr char PROJECT_KEY_FINALMUSIC_NAME[] = "finalmusic_name";
// Written last and only in a project that came from a friend's game file: the guid that file carried.
// The launcher sets it when it adds the project; saves keep it, so the same file never adds a second copy.
inline constexpr char PROJECT_KEY_RECEIVED[] = "received";

// blds.ini, written in text mode: every "\n" is CR LF on disk, no final line end.
inline constexpr char PROJECT_DESCRIPTOR_TEXT[] =
    "#Story Description\r\n[Story Description]\r\n\r\nBegin\r\n\r\nAppName = Quillane.dll\r\n"
    "Bmp = @Preview.bmp\r\n\r\nEnd";
