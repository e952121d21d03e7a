// BMP reading (1, 4, 8, 16, 24 and 32 bits, palettes, bit-field masks, either row order) and 24-bit writing.
#include "codec/pix.h"

#include <cstdlib>
#include <cstring>

// Byte sizes of the file header and the two header layouts, then the accepted compression codes;
// any header of 40 bytes or more is read with the 40-byte layout.
enum {
  BMP_FILE_HEADER = 14,
  BMP_CORE_HEADER = 12,      // OS/2 1.x: 16-bit sizes, 3-byte palette entries
  BMP_INFO_HEADER = 40,
  BMP_RGB = 0,
  BMP_BITFIELDS = 3,
  BMP_ALPHABITFIELDS = 6,
};

// Little-endian: bytes 01 02 03 04 give 0x04030201.
static uint32_t bmp_u16(const uint8_t *p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
static uint32_t bmp_u32(const uint8_t *p) { return bmp_u16(p) | bmp_u16(p + 2) << 16; }

// One colour channel described by a mask: where it starts and how large its values get.
struct bmp_channel {
  int shift;
  uint32_t max;
};

// Shifts the mask down to its lowest set bit: 0x03E0 gives shift 5, max 0x1F. A zero mask gives
// max 0, a channel that always reads as 0.
static bmp_channel bmp_channel_of(uint32_t mask) {
  bmp_channel channel = {0, 0};
  if (!mask) return channel;
  while (!(mask & 1)) {
    mask >>= 1;
    ++channel.shift;
  }
  channel.max = mask;
  return channel;
}

// Rounds 0..max onto 0..255 in 64 bits: with max 31, field 16 gives (4080 + 15) / 31 = 132.
static uint8_t bmp_channel_value(uint32_t pixel, bmp_channel channel) {
  if (!channel.max) return 0;
  uint64_t value = (pixel >> channel.shift) & channel.max;
  return uint8_t((value * 255 + channel.max / 2) / channel.max);
}

img_view *pix_decode_bmp(const uint8_t *data, size_t size) {
  // 26 bytes is a file header plus a core header.
  if (!data || size < BMP_FILE_HEADER + BMP_CORE_HEADER || data[0] != 'B' || data[1] != 'M') return nullptr;
  uint32_t pixel_offset = bmp_u32(data + 10);
  const uint8_t *info = data + BMP_FILE_HEADER;
  uint32_t info_size = bmp_u32(info);
  // size is at least 26 here, so the subtraction cannot wrap.
  if (info_size < BMP_CORE_HEADER || info_size > size - BMP_FILE_HEADER) return nullptr;

  int64_t width, height;
  int bits;
  uint32_t compression = BMP_RGB, colours_used = 0;
  // Core headers hold unsigned 16-bit sizes, so they are always bottom-up.
  bool core = info_size < BMP_INFO_HEADER;
  if (core) {
    if (info_size != BMP_CORE_HEADER) return nullptr;
    width = bmp_u16(info + 4);
    height = bmp_u16(info + 6);
    bits = int(bmp_u16(info + 10));
  } else {
    width = int32_t(bmp_u32(info + 4));
    height = int32_t(bmp_u32(info + 8));
    bits = int(bmp_u16(info + 14));
    compression = bmp_u32(info + 16);
    colours_used = bmp_u32(info + 32);
  }
  bool top_down = height < 0;
  if (top_down) height = -height;
  if (!pix_size_ok(width, height)) return nullptr;

  // Masks sit inside V2 and later headers, or follow the 40-byte header for BI_BITFIELDS.
  uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
  // Start of the palette, or of masks that follow the header.
  size_t table_end = BMP_FILE_HEADER + info_size;
  switch (bits) {
    case 1: case 4: case 8: case 24:
      if (compression != BMP_RGB) return nullptr;
      break;
    case 16: case 32:
      if (compression == BMP_BITFIELDS || compression == BMP_ALPHABITFIELDS) {
        const uint8_t *at = info + BMP_INFO_HEADER;
        // Headers of 52 bytes or more hold the masks themselves; shorter ones are followed by 12
        // mask bytes, or 16 with alpha, which the palette start must skip.
        if (info_size < BMP_INFO_HEADER + 12) {
          table_end += compression == BMP_ALPHABITFIELDS ? 16 : 12;
          if (table_end > size) return nullptr;
        }
        for (int i = 0; i < 3; ++i) masks[i] = bmp_u32(at + 4 * i);
      } else if (compression == BMP_RGB) {
        // Uncompressed 16-bit keeps the 5-5-5 defaults.
        if (bits == 32) {
          masks[0] = 0xFF0000;
          masks[1] = 0x00FF00;
          masks[2] = 0x0000FF;
        }
      } else {
        return nullptr;   // run-length and embedded JPEG/PNG bitmaps are not read
      }
      break;
    default:
      return nullptr;
  }

  // The palette: at most 2^bits entries, fewer when the header says so and the file holds them.
  uint8_t palette[256][3] = {};
  int palette_count = 0;
  if (bits <= 8) {
    int entry = core ? 3 : 4;
    // At 4 bits, a count of 0 or of 20 both mean 16 entries.
    uint32_t wanted = colours_used && colours_used < (1u << bits) ? colours_used : (1u << bits);
    // The palette lies between the headers and the pixels.
    size_t available = pixel_offset > table_end ? (pixel_offset - table_end) / size_t(entry) : 0;
    // An offset past the file end leaves no palette, and the file is rejected below.
    if (pixel_offset > size) available = 0;
    palette_count = int(wanted < available ? wanted : available);
    if (palette_count == 0) return nullptr;
    // Entries start with blue, green, red, the output order; a fourth byte is skipped.
    for (int i = 0; i < palette_count; ++i) std::memcpy(palette[i], data + table_end + size_t(i) * entry, 3);
  }

  // Width 5 at 24 bits: 15 used bytes in a 16-byte row.
  int64_t row_bytes = (width * bits + 31) / 32 * 4;
  int64_t used_bytes = (width * bits + 7) / 8;
  // The last row's padding may be missing; its pixels may not.
  if (pixel_offset < table_end || int64_t(pixel_offset) + row_bytes * (height - 1) + used_bytes > int64_t(size))
    return nullptr;

  // Every input depth comes out as 24-bit blue, green, red.
  img_view *picture = pix_record_new(int(width), int(height), IMG_24BIT);
  if (!picture) return nullptr;
  bmp_channel red = bmp_channel_of(masks[0]), green = bmp_channel_of(masks[1]), blue = bmp_channel_of(masks[2]);
  for (int64_t y = 0; y < height; ++y) {
    // Bottom-up files store output row 0 last.
    const uint8_t *row = data + pixel_offset + row_bytes * (top_down ? y : height - 1 - y);
    uint8_t *out = picture->pixels + picture->stride * y;
    for (int64_t x = 0; x < width; ++x, out += 3) {
      if (bits <= 8) {
        unsigned index;
        // 4-bit pixels take the high nibble first, 1-bit pixels the highest bit first.
        if (bits == 8) index = row[x];
        else if (bits == 4) index = (row[x / 2] >> (x % 2 ? 0 : 4)) & 15;
        else index = (row[x / 8] >> (7 - x % 8)) & 1;
        // An index past the palette is a damaged pixel, not a reason to read past the table.
        if (int(index) < palette_count) std::memcpy(out, palette[index], 3);
        else out[0] = out[1] = out[2] = 0;
      } else if (bits == 24) {
        std::memcpy(out, row + 3 * x, 3);
      } else {
        // Masked pixels are read little-endian and split into channels by their masks.
        uint32_t pixel = bits == 16 ? bmp_u16(row + 2 * x) : bmp_u32(row + 4 * x);
        out[0] = bmp_channel_value(pixel, blue);
        out[1] = bmp_channel_value(pixel, green);
        out[2] = bmp_channel_value(pixel, red);
      }
    }
  }
  return picture;
}

static void bmp_put16(uint8_t *p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
static void bmp_put32(uint8_t *p, uint32_t v) {
  bmp_put16(p, v);
  bmp_put16(p + 2, v >> 16);
}

// *size stays 0 on failure. calloc zero-fills the row padding and the unset header fields, among
// them compression 0 and colours used 0.
uint8_t *pix_encode_bmp(const img_view *picture, size_t *size) {
  *size = 0;
  if (!pix_view_readable(picture)) return nullptr;
  int width = picture->w, height = picture->h;
  // Width 5: 15 bytes round up to 16.
  size_t row_bytes = (size_t(width) * 3 + 3) & ~size_t(3);
  size_t image_bytes = row_bytes * size_t(height);
  size_t total = BMP_FILE_HEADER + BMP_INFO_HEADER + image_bytes;
  if (int64_t(total) > PIX_MAX_FILE) return nullptr;
  uint8_t *out = static_cast<uint8_t *>(std::calloc(total, 1));
  if (!out) return nullptr;
  out[0] = 'B';
  out[1] = 'M';
  bmp_put32(out + 2, uint32_t(total));
  // Pixels start right after both headers, at byte 54.
  bmp_put32(out + 10, BMP_FILE_HEADER + BMP_INFO_HEADER);
  uint8_t *info = out + BMP_FILE_HEADER;
  bmp_put32(info, BMP_INFO_HEADER);
  bmp_put32(info + 4, uint32_t(width));
  bmp_put32(info + 8, uint32_t(height));   // positive: rows stored bottom-up
  bmp_put16(info + 12, 1);
  bmp_put16(info + 14, 24);
  bmp_put32(info + 20, uint32_t(image_bytes));
  bmp_put32(info + 24, 2835);   // 72 dots per inch
  bmp_put32(info + 28, 2835);
  uint8_t *pixels = info + BMP_INFO_HEADER;
  // A positive height means bottom-up, so row y goes to stored row height - 1 - y.
  for (int y = 0; y < height; ++y) pix_view_row_bgr(picture, y, pixels + row_bytes * size_t(height - 1 - y));
  *size = total;
  return out;
}
