// Wallpaper: the stored picture fitted to the screen, Lanczos-3 resampled, saved as BMP and handed to the desktop.
#include "game/common/wallpaper.h"

#include <cstdio>
#include <cstring>

#include "game/kernel/kernel.h"
#include "game/kernel/support.h"
#include "game/common/gsetup.h"
#include "game/common/picture.h"
#include "game/resources/codec.h"
#include "platform/msgbox.h"
#include "platform/wallpaper.h"
#include "platform/window.h"
#include "shared/resample.h"

enum { WALLPAPER_NAME_MAX = 255 };   // the longest file name the folder takes

static wallpaper_notice_fn wallpaper_notice;

void wallpaper_set_notice(wallpaper_notice_fn notice) { wallpaper_notice = notice; }

static void wallpaper_show_notice(const char *text) {
  if (wallpaper_notice)
    wallpaper_notice(text);
  else
    msgbox_show(io_window_handle(), nullptr, text, MSGBOX_INFO, MSGBOX_BTN_OK, MSGBOX_OK);
}

void wallpaper_size(int screen_w, int screen_h, int *w, int *h) { picture_fit(screen_w, screen_h, w, h); }

int wallpaper_file_name(const char *game_name, char *out, int size) {
  const int length = (int)strlen(game_name) + 4;
  if (length + 1 > size || length > WALLPAPER_NAME_MAX) return 0;
  for (int i = 0; game_name[i]; i++) out[i] = (game_name[i] == '/' || game_name[i] == '\\') ? '_' : game_name[i];
  std::memcpy(out + length - 4, ".bmp", 5);
  return length;
}

static void *wallpaper_allocate(long size) { return io_mem_alloc(size); }
static void wallpaper_release(void *block) { io_mem_free(block); }

// A new 24-bit picture of w x h, rows padded to four bytes, in counted memory (free with io_mem_free).
static img_view wallpaper_picture(int w, int h) {
  const int stride = (w * 3 + 3) & ~3;
  uint8_t *pixels = static_cast<uint8_t *>(io_mem_alloc((long)stride * h));
  return img_view{w, h, IMG_24BIT, pixels, stride, nullptr, 0};
}

// The loaded picture resampled to w x h with the sharp filter; grey pictures are spread to 24 bits first,
// since the resampler keeps the format. pixels is null when that failed.
static img_view wallpaper_resampled(const img_view *loaded, int w, int h) {
  img_view source = *loaded;
  img_view grey_spread = {0, 0, 0, nullptr, 0, nullptr, 0};
  if (img_colour_bpp(loaded->format) == 1) {
    grey_spread = wallpaper_picture(loaded->w, loaded->h);
    if (!grey_spread.pixels) return grey_spread;
    for (int y = 0; y < loaded->h; y++) {
      const uint8_t *from = loaded->pixels + (long)y * loaded->stride;
      uint8_t *to = grey_spread.pixels + (long)y * grey_spread.stride;
      for (int x = 0; x < loaded->w; x++) to[3 * x] = to[3 * x + 1] = to[3 * x + 2] = from[x];
    }
    source = grey_spread;
  }
  source.format = IMG_24BIT;   // an alpha plane, if any, takes no part
  img_view target = wallpaper_picture(w, h);
  const resample_allocator counted = {wallpaper_allocate, wallpaper_release};
  if (target.pixels && !pic_resample(&target, &source, RESAMPLE_LANCZOS3, &counted)) {
    io_mem_free(target.pixels);
    target.pixels = nullptr;
  }
  io_mem_free(grey_spread.pixels);
  return target;
}

// Copies the file, replacing the target. 1 when every byte was written.
static int wallpaper_copy(const char *from, const char *to) {
  FILE *in = io_fopen(from, "rb");
  FILE *out = in ? io_fopen(to, "wb") : nullptr;
  const long length = in ? io_file_length(in) : -1;
  int ok = out && length > 0 && io_copy_bytes(in, out, length);
  io_fclose(in);
  if (out && fclose(out) != 0) ok = 0;
  return ok;
}

// Puts the picture at the target and hands it to the desktop. A picture of an earlier change under the same
// name waits beside it until the desktop took the new one; when the change fails the new file goes and the
// earlier one comes back, so a failure leaves the folder as it was.
static int wallpaper_install(const char *picture, const char *target) {
  char earlier[IO_MAX_PATH];
  std::snprintf(earlier, sizeof earlier, "%s.old", target);
  io_file_delete(earlier);
  const int had_earlier = io_file_exists(target) && io_file_rename(target, earlier);
  const int done = wallpaper_copy(picture, target) && wallpaper_apply(target);
  if (done) {
    if (had_earlier) io_file_delete(earlier);
  } else {
    io_file_delete(target);
    if (had_earlier) io_file_rename(earlier, target);
  }
  return done;
}

int wallpaper_make(int screen_w, int screen_h) {
  const GameSetupCommon *setup = gsetup_common();
  img_view *loaded = setup->image[0] ? codec_load_image(setup->image) : nullptr;
  const int bpp = loaded ? img_colour_bpp(loaded->format) : 0;
  if (!loaded || loaded->w <= 0 || loaded->h <= 0 || (bpp != 1 && bpp != 3)) {
    // The picture loaded at game start but is gone or broken now: the wallpaper stays as it is.
    io_log("wallpaper: picture not loaded (%s)\n", setup->image);
    codec_free_image(loaded);
    wallpaper_show_notice(WALLPAPER_NO_PICTURE_TEXT);
    return 0;
  }
  int w = loaded->w, h = loaded->h;
  wallpaper_size(screen_w, screen_h, &w, &h);
  img_view picture = wallpaper_resampled(loaded, w, h);
  codec_free_image(loaded);

  char temp[IO_MAX_PATH] = "", folder[IO_MAX_PATH], name[WALLPAPER_NAME_MAX + 1], target[IO_MAX_PATH];
  int saved = picture.pixels && io_temp_file("okl", temp, sizeof temp) && codec_save_bmp(&picture, temp);
  io_mem_free(picture.pixels);
  int done = 0;
  if (saved && wallpaper_dir(folder, sizeof folder) && wallpaper_file_name(setup->name, name, sizeof name)) {
    // The folder ends in "/"; a path too long to write is a failure, never a shortened name.
    int length = std::snprintf(target, sizeof target, "%s%s", folder, name);
    if (length > 0 && length + 4 < (int)sizeof target) done = wallpaper_install(temp, target);
  }
  if (temp[0]) io_file_delete(temp);
  if (!done) io_log("wallpaper: not set (%s)\n", setup->name);
  // Only a picture the desktop took is reported as changed.
  wallpaper_show_notice(done ? WALLPAPER_DONE_TEXT : WALLPAPER_FAILED_TEXT);
  return done;
}

int wallpaper_set(void) {
  int screen_w = 0, screen_h = 0;
  win_screen_size(&screen_w, &screen_h);
  return wallpaper_make(screen_w, screen_h);
}
