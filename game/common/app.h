// Start-up, event routing and shutdown every game's kernel hooks share (kernel_describe, kernel_init,
// kernel_event, kernel_done of game/kernel/kernel.h; each game defines those four in its app.cpp).
//
//   kernel_describe: app_describe(desc, "CLASSNAME"), then the game's own sizes from desc->width/height.
//   kernel_init:     app_init_begin(log name, version)   data pack, old screen size, "sfiles" with skin and
//                                                        language, codec (a picture may now load on a worker)
//                    app_init_ui()                        loading box, clip, skin, windows, sound, fonts, the
//                                                        message box and the background strip
//                    the game's own set-up: its room window, then app_room_setup(room, buttons, count)
//                                                        (Controls panel, message windows, their notices),
//                    and the game start (timer_start, music_start...)
//                    app_init_end()                       the loading box goes
//   kernel_event:    app_event(event)                     paint, window routing, dirty rectangles to the screen
//   kernel_done:     window_done(), the game's own release ending with app_room_release(), app_done()
// The "sfiles" folder and its run files go at every end, also when a fatal error ends the program.
#pragma once

#include "game/kernel/kernel.h"

struct controls_entry;

extern const char *const app_skin_file;   // "sfiles/skin.ini", copied out of the data pack at start-up

void app_describe(app_desc *desc, const char *class_name);
void app_init_begin(const char *log_name, int version);
void app_init_ui(void);
void app_init_end(void);
void app_room_setup(int room, const controls_entry *buttons, int count);
void app_room_release(void);
void app_event(io_event *event);
void app_done(void);
