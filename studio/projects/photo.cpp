// Phone and web pictures: EXIF orientation (libexif), WebP (libwebp) and HEIC/HEIF (libheif) decoding.
#include "studio/projects/photo.h"

#include <libexif/exif-data.h>     // the orientation tag of a JPEG's EXIF block
#include <libheif/heif.h>          // HEIC/HEIF pictures from phones
#include <turbojpeg.h>             // a JPEG's size from its header
#include <webp/decode.h>           // WebP pictures from the web

#include <cstdlib>
#include <cstring>
#include <string>

#include "studio/projects/picture.h"
#include "studio/projects/storage.h"

// Checks go from shortest to longest signature, so two bytes are enough to recognise a JPEG start
// marker (FF D8). WebP needs the RIFF tag at offset 0 and WEBP at offset 8. HEIF needs an ftyp box
// at offset 4, and only the major brand at offset 8 is compared. Null or fewer than two bytes
// gives PHOTO_OTHER.
int photo_kind_of(const void *head, long size) {
  const auto *b = static_cast<const unsigned char *>(head);
  if (!b || size < 2) return PHOTO_OTHER;
  if (b[0] == 0xFF && b[1] == 0xD8) return PHOTO_JPEG;
  if (size >= 12 && !std::memcmp(b, "RIFF", 4) && !std::memcmp(b + 8, "WEBP", 4)) return PHOTO_WEBP;
  if (size >= 12 && !std::memcmp(b + 4, "ftyp", 4)) {
    static const char *const brands[] = {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1"};
    for (const char *brand : brands)
      if (!std::memcmp(b + 8, brand, 4)) return PHOTO_HEIF;
  }
  return PHOTO_OTHER;
}

// The side checks run first, and && stops at the first failure, so w * h is only formed when both
// sides are at most 32768 and the product fits easily. For example, a 1000-byte file may claim at
// most 2,048,000 pixels, so 2000 x 2000 is refused.
int photo_size_allowed(long long w, long long h, long long file_bytes) {
  return w > 0 && h > 0 && w <= PHOTO_MAX_SIDE && h <= PHOTO_MAX_SIDE && w * h <= PHOTO_MAX_PIXELS &&
         w * h <= PHOTO_PIXELS_PER_BYTE * file_bytes;
}

// ---- Orientation ------------------------------------------------------------------------------------------
int photo_orientation(const void *bytes, long size) {
  // Anything that is not a JPEG, or is too short to be one, counts as orientation 1, meaning no
  // turn.
  if (!bytes || size < 4 || photo_kind_of(bytes, size) != PHOTO_JPEG) return 1;
  ExifData *exif = exif_data_new();
  if (!exif) return 1;
  // Read the block as it is: the fix-ups would add tags the file does not have.
  exif_data_unset_option(exif, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  // At most PHOTO_EXIF_BYTES are handed over, and the min() keeps the count within unsigned int.
  // The load result is not checked: a block that fails to load leaves IFD 0 empty, so the entry
  // lookup finds nothing and 1 stays.
  exif_data_load_data(exif, static_cast<const unsigned char *>(bytes),
                      (unsigned int)(size < (long)PHOTO_EXIF_BYTES ? size : (long)PHOTO_EXIF_BYTES));
  int orientation = 1;
  ExifEntry *entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
  // The format, component count and size are checked so that exif_get_short reads two bytes that
  // really belong to the entry.
  if (entry && entry->format == EXIF_FORMAT_SHORT && entry->components >= 1 && entry->data && entry->size >= 2) {
    // The block records its own byte order, which may be Intel or Motorola, and the short is read
    // in that order.
    const int value = exif_get_short(entry->data, exif_data_get_byte_order(exif));
    // Values such as 0 or 9 keep the default of 1.
    if (value >= 1 && value <= 8) orientation = value;
  }
  // The entry belongs to the EXIF data, so its value is copied out before this release.
  exif_data_unref(exif);
  return orientation;
}

// Output pixel (x, y) is read at first + x * step_x + y * step_y in the source: each orientation is a
// start corner and two steps, one of them along a row, the other along a column.
img_view *photo_upright(img_view *picture, int orientation) {
  // Here the same pointer comes back with nothing copied. A null picture also comes back
  // unchanged.
  if (!picture || orientation <= 1 || orientation > 8) return picture;
  const int bpp = img_colour_bpp(picture->format);
  const int w = picture->w, h = picture->h;
  const bool sideways = photo_turns_sideways(orientation);
  img_view *turned = pic_new(sideways ? h : w, sideways ? w : h, picture->format);
  // The source is freed on this failure too. After any call that turns, the caller must use only
  // the return value.
  if (!turned) {
    pic_free(picture);
    return nullptr;
  }
  // right is the byte offset of the last pixel of row 0, and bottom is the offset of the first
  // pixel of the last row.
  const long row = picture->stride, px = bpp, right = (long)(w - 1) * px, bottom = (long)(h - 1) * row;
  long first = 0, step_x = px, step_y = row;
  switch (orientation) {
    case 2: first = right, step_x = -px, step_y = row; break;                  // mirrored left to right
    case 3: first = right + bottom, step_x = -px, step_y = -row; break;        // upside down
    case 4: first = bottom, step_x = px, step_y = -row; break;                 // mirrored top to bottom
    case 5: first = 0, step_x = row, step_y = px; break;                       // transposed
    // Worked example with a 4x3 source: the output is 3 wide and 4 tall. Output (0, 0) reads
    // bottom, which is source (0, 2), and output (2, 0) reads bottom - 2 * row, which is source
    // (0, 0). So the left column, read upwards, becomes the top row.
    case 6: first = bottom, step_x = -row, step_y = px; break;                 // turned a quarter clockwise
    case 7: first = right + bottom, step_x = -row, step_y = -px; break;        // transversed
    case 8: first = right, step_x = row, step_y = -px; break;                  // a quarter anticlockwise
  }
  for (int y = 0; y < turned->h; y++) {
    // Each output row starts from its own computed address because step_x may be negative or a
    // whole source row.
    const uint8_t *from = picture->pixels + first + y * step_y;
    uint8_t *to = turned->pixels + (long)y * turned->stride;
    // Only the colour plane is copied, bpp bytes per pixel.
    for (int x = 0; x < turned->w; x++, from += step_x, to += bpp) std::memcpy(to, from, (size_t)bpp);
  }
  pic_free(picture);
  return turned;
}

// ---- Decoders ---------------------------------------------------------------------------------------------
// Straight (not premultiplied) colour over white, rounded.
static inline uint8_t over_white(int colour, int alpha) {
  // The + 127 rounds the division by 255. Alpha 255 gives the colour itself and alpha 0 gives 255
  // (white). Colour 0 at alpha 128 gives (32385 + 127) / 255 = 127.
  return (uint8_t)((colour * alpha + 255 * (255 - alpha) + 127) / 255);
}

// Rows of blue, green, red, alpha bytes (WebP's order) into a new picture.
static img_view *from_bgra(const uint8_t *rows, long stride, int w, int h) {
  img_view *picture = pic_new(w, h, IMG_24BIT);
  if (!picture) return nullptr;
  for (int y = 0; y < h; y++) {
    const uint8_t *from = rows + (long)y * stride;
    uint8_t *to = picture->pixels + (long)y * picture->stride;
    // Byte order is kept, with blue in to[0], because toolkit pixels are also blue, green, red.
    // Alpha is used up by the blend and dropped.
    for (int x = 0; x < w; x++, from += 4, to += 3) {
      to[0] = over_white(from[0], from[3]);
      to[1] = over_white(from[1], from[3]);
      to[2] = over_white(from[2], from[3]);
    }
  }
  return picture;
}

img_view *photo_decode_webp(const void *bytes, long size) {
  const auto *data = static_cast<const uint8_t *>(bytes);
  WebPBitstreamFeatures features;
  // Only the header is parsed here, so animations and oversized canvases are refused before any
  // pixel memory is allocated.
  if (!data || size <= 0 || WebPGetFeatures(data, (size_t)size, &features) != VP8_STATUS_OK ||
      features.has_animation || !photo_size_allowed(features.width, features.height, size))
    return nullptr;
  const int w = features.width, h = features.height;
  if (!features.has_alpha) {
    // Without alpha the decoder writes straight into the picture's 4-byte-padded rows, using the
    // picture's own stride and buffer size.
    img_view *picture = pic_new(w, h, IMG_24BIT);
    if (picture && !WebPDecodeBGRInto(data, (size_t)size, picture->pixels, (size_t)picture->stride * h,
                                      picture->stride)) {
      pic_free(picture);
      picture = nullptr;
    }
    return picture;
  }
  // With alpha, the file is first decoded into a tightly packed BGRA buffer and then blended by
  // from_bgra. The limits cap w at 32768 and w * h at 2^28, so stride fits the int cast and the
  // byte count fits size_t.
  const size_t stride = (size_t)w * 4;
  auto *bgra = static_cast<uint8_t *>(std::malloc(stride * (size_t)h));
  img_view *picture = nullptr;
  if (bgra && WebPDecodeBGRAInto(data, (size_t)size, bgra, stride * (size_t)h, (int)stride))
    picture = from_bgra(bgra, (long)stride, w, h);
  // The buffer is freed whether or not decoding worked.
  std::free(bgra);
  return picture;
}

// The primary picture of a HEIF file with its rotation and mirroring applied (libheif does that while
// decoding), or just its size when out is null.
static int heif_read(const void *bytes, long size, img_view **out, int *out_w, int *out_h) {
  // Returns 1 on success. With out null, only the size is read and checked, and nothing is
  // decoded.
  if (!bytes || size <= 0) return 0;
  heif_context *context = heif_context_alloc();
  if (!context) return 0;
  heif_context_set_maximum_image_size_limit(context, PHOTO_MAX_SIDE);
  heif_image_handle *handle = nullptr;
  heif_image *image = nullptr;
  int ok = 0;
  // Without copying, the context reads the caller's bytes in place. Those bytes must stay valid
  // until heif_context_free below.
  if (heif_context_read_from_memory_without_copy(context, bytes, (size_t)size, nullptr).code == heif_error_Ok &&
      heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok) {
    const int w = heif_image_handle_get_width(handle), h = heif_image_handle_get_height(handle);
    ok = photo_size_allowed(w, h, size);
    // out_w and out_h are written together, so a caller passing out_w must also pass out_h.
    if (ok && out_w) *out_w = w, *out_h = h;
    if (ok && out) {
      // Phones also write 10-bit pictures: those are asked for as 16-bit channels and scaled down.
      const bool alpha = heif_image_handle_has_alpha_channel(handle) != 0;
      const bool deep = heif_image_handle_get_luma_bits_per_pixel(handle) > 8;
      // Deep pictures are requested as 16-bit little-endian values per channel. Others are
      // requested as one byte per channel, in R, G, B (and A) order.
      const heif_chroma chroma = deep ? (alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
                                      : (alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
      ok = heif_decode_image(handle, &image, heif_colorspace_RGB, chroma, nullptr).code == heif_error_Ok;
      int stride = 0;
      const uint8_t *rows = ok ? heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride) : nullptr;
      const int iw = ok ? heif_image_get_width(image, heif_channel_interleaved) : 0;
      const int ih = ok ? heif_image_get_height(image, heif_channel_interleaved) : 0;
      // range is the number of bits actually used. A 10-bit picture gives shift 2, so 1023 becomes
      // 255 and 512 becomes 128.
      const int range = ok ? heif_image_get_bits_per_pixel_range(image, heif_channel_interleaved) : 0;
      const int channels = alpha ? 4 : 3, bytes_per_value = deep ? 2 : 1, shift = range > 8 ? range - 8 : 0;
      *out = rows && photo_size_allowed(iw, ih, size) && range >= 8 && range <= 16 &&
                     (long)stride >= (long)iw * channels * bytes_per_value
                 ? pic_new(iw, ih, IMG_24BIT)
                 : nullptr;
      for (int y = 0; *out && y < ih; y++) {
        const uint8_t *from = rows + (long)y * stride;
        uint8_t *to = (*out)->pixels + (long)y * (*out)->stride;
        for (int x = 0; x < iw; x++, to += 3) {
          int v[4] = {0, 0, 0, 255};
          for (int c = 0; c < channels; c++, from += bytes_per_value) {
            const int value = deep ? (from[0] | from[1] << 8) >> shift : from[0];
            // Values above the declared range are clamped to 255.
            v[c] = value > 255 ? 255 : value;
          }
          // libheif gives red first and the toolkit stores blue first, so the channels are swapped
          // here. Without alpha, v[3] stays 255 and over_white returns the value unchanged.
          to[0] = over_white(v[2], v[3]);
          to[1] = over_white(v[1], v[3]);
          to[2] = over_white(v[0], v[3]);
        }
      }
      ok = *out != nullptr;
    }
  }
  // Success and failure paths alike pass through this same release sequence.
  heif_image_release(image);
  heif_image_handle_release(handle);
  heif_context_free(context);
  return ok;
}

img_view *photo_decode_heif(const void *bytes, long size) {
  img_view *picture = nullptr;
  return heif_read(bytes, size, &picture, nullptr, nullptr) ? picture : nullptr;
}

// ---- Sizes ------------------------------------------------------------------------------------------------
static uint32_t little32(const unsigned char *b) { return b[0] | b[1] << 8 | b[2] << 16 | (uint32_t)b[3] << 24; }
// The top byte is cast to uint32_t before shifting so that it never shifts into an int's sign bit.
static uint32_t big32(const unsigned char *b) { return (uint32_t)b[0] << 24 | b[1] << 16 | b[2] << 8 | b[3]; }

int photo_file_size(const char *path, int *w, int *h) {
  *w = *h = 0;
  std::string bytes;
  // At least 26 bytes are needed because the BMP branch reads up to offset 25 and the PNG branch
  // up to offset 23.
  if (!path || !store_read_all(path, bytes, PHOTO_MAX_FILE_BYTES) || bytes.size() < 26 ||
      (long)bytes.size() >= PHOTO_MAX_FILE_BYTES) return 0;
  const auto *b = reinterpret_cast<const unsigned char *>(bytes.data());
  const long size = (long)bytes.size();
  long long pw = 0, ph = 0;
  switch (photo_kind_of(b, size)) {
    case PHOTO_JPEG: {
      tjhandle decoder = tjInitDecompress();
      int jw = 0, jh = 0, subsampling = 0, colourspace = 0;
      if (decoder && tjDecompressHeader3(decoder, b, (unsigned long)size, &jw, &jh, &subsampling, &colourspace) == 0) {
        // The EXIF orientation is read from the same bytes, so a sideways photo reports its width
        // and height swapped.
        const bool sideways = photo_turns_sideways(photo_orientation(b, size));
        pw = sideways ? jh : jw;
        ph = sideways ? jw : jh;
      }
      if (decoder) tjDestroy(decoder);
      break;
    }
    case PHOTO_WEBP: {
      int ww = 0, wh = 0;
      if (WebPGetInfo(b, (size_t)size, &ww, &wh)) pw = ww, ph = wh;
      break;
    }
    case PHOTO_HEIF: {
      int hw = 0, hh = 0;
      // This is size-only mode, and photo_size_allowed applies in it, so a HEIF over the pixel or
      // per-byte limits gives 0 here.
      if (heif_read(b, size, nullptr, &hw, &hh)) pw = hw, ph = hh;
      break;
    }
    default:
      // The PNG signature is followed by the IHDR chunk type at offset 12, then the big-endian
      // width at 16 and height at 20.
      if (!std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) && !std::memcmp(b + 12, "IHDR", 4)) {
        pw = big32(b + 16);
        ph = big32(b + 20);
      } else if (b[0] == 'B' && b[1] == 'M') {
        // The DIB header size is stored at offset 14. Other header sizes store signed 32-bit width
        // and height at 18 and 22.
        const bool core = little32(b + 14) == 12;   // the old header has 16-bit sizes
        pw = core ? (b[18] | b[19] << 8) : (int32_t)little32(b + 18);
        ph = core ? (b[20] | b[21] << 8) : (int32_t)little32(b + 22);
        if (ph < 0) ph = -ph;   // rows stored top down
      }
  }
  // Only the side limit applies to all kinds here. A PNG declaring a width of 40000 gives 0, and
  // big32 values cannot wrap in long long.
  if (pw <= 0 || ph <= 0 || pw > PHOTO_MAX_SIDE || ph > PHOTO_MAX_SIDE) return 0;
  *w = (int)pw;
  *h = (int)ph;
  return 1;
}
