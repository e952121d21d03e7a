// JPEG decoding and encoding through TurboJPEG, with the checks that keep bad files harmless.
#include "codec/pix.h"

#include <cstdlib>
#include <cstring>
#include <turbojpeg.h>

// A Huffman-coded scan spends at least one bit on every 8 x 8 block of the fullest component, so a
// complete file holds at least one byte per 512 pixels; a flat progressive picture comes closest. A
// header claiming more than four times that is lying, and is turned away before any picture block is
// allocated. Arithmetic coding has no such floor (a blank picture may take almost nothing), but no
// photograph comes near it, so the same bound holds for every coding and colour space: a decode never
// allocates more than about 16 kB per byte of file (colour, ink and the decoder's coefficients).
static const int64_t JPEG_PIXELS_PER_BYTE = 2048;

// Warnings are tolerated (many cameras write stray bytes before a marker) except the ones that say
// the data ran out: a truncated file would otherwise come back padded with grey.
static int jpeg_warning_is_truncation(tjhandle handle) {
  const char *text = tjGetErrorStr2(handle);
  if (!text) return 1;
  for (const char *p = text; *p; ++p)
    if (std::strncmp(p, "remature end", 12) == 0) return 1;
  return 0;
}

// Adobe writes CMYK inverted (255 = no ink), which is what libjpeg hands back unchanged.
static void jpeg_cmyk_to_bgr(const uint8_t *cmyk, uint8_t *bgr, size_t pixels) {
  for (size_t i = 0; i < pixels; ++i, cmyk += 4, bgr += 3) {
    unsigned k = cmyk[3];
    bgr[0] = uint8_t((cmyk[2] * k + 127) / 255);
    bgr[1] = uint8_t((cmyk[1] * k + 127) / 255);
    bgr[2] = uint8_t((cmyk[0] * k + 127) / 255);
  }
}

img_view *pix_decode_jpeg(const uint8_t *data, size_t size) {
  if (!data || size < 4 || data[0] != 0xFF || data[1] != 0xD8) return nullptr;
  tjhandle handle = tjInitDecompress();
  if (!handle) return nullptr;
  img_view *picture = nullptr;
  uint8_t *cmyk = nullptr;
  int width = 0, height = 0, subsampling = 0, colourspace = 0;
  if (tjDecompressHeader3(handle, data, (unsigned long)size, &width, &height, &subsampling,
                          &colourspace) != 0 ||
      !pix_size_ok(width, height)) {
    tjDestroy(handle);
    return nullptr;
  }
  if (int64_t(width) * height > JPEG_PIXELS_PER_BYTE * int64_t(size)) {
    tjDestroy(handle);
    return nullptr;
  }
  bool grey = colourspace == TJCS_GRAY;
  bool ink = colourspace == TJCS_CMYK || colourspace == TJCS_YCCK;
  picture = pix_record_new(width, height, grey ? IMG_8BIT : IMG_24BIT);
  if (ink && picture) cmyk = static_cast<uint8_t *>(std::malloc(size_t(width) * size_t(height) * 4));
  if (!picture || (ink && !cmyk)) {
    std::free(cmyk);
    pix_record_free(picture);
    tjDestroy(handle);
    return nullptr;
  }
  int result;
  if (ink)
    result = tjDecompress2(handle, data, (unsigned long)size, cmyk, width, width * 4, height, TJPF_CMYK,
                           TJFLAG_LIMITSCANS);
  else
    result = tjDecompress2(handle, data, (unsigned long)size, picture->pixels, width, picture->stride,
                           height, grey ? TJPF_GRAY : TJPF_BGR, TJFLAG_LIMITSCANS);
  bool ok = result == 0 ||
            (tjGetErrorCode(handle) == TJERR_WARNING && !jpeg_warning_is_truncation(handle));
  if (ok && ink) jpeg_cmyk_to_bgr(cmyk, picture->pixels, size_t(width) * size_t(height));
  std::free(cmyk);
  tjDestroy(handle);
  if (!ok) {
    pix_record_free(picture);
    return nullptr;
  }
  return picture;
}

uint8_t *pix_encode_jpeg(const img_view *picture, int quality, size_t *size) {
  *size = 0;
  if (!pix_view_readable(picture)) return nullptr;
  if (quality < 1) quality = 1;
  if (quality > 100) quality = 100;
  int width = picture->w, height = picture->h;
  bool grey = (picture->format & ~IMG_ALPHA) == IMG_8BIT;
  int pixel_format = grey ? TJPF_GRAY : TJPF_BGR;
  int subsampling = grey ? TJSAMP_GRAY : quality >= 90 ? TJSAMP_444 : TJSAMP_420;

  // TurboJPEG reads rows top-down with a positive pitch; anything else is repacked first.
  const uint8_t *source = picture->pixels;
  int pitch = picture->stride;
  uint8_t *packed = nullptr;
  bool direct = pitch > 0 && (grey || (picture->format & ~IMG_ALPHA) == IMG_24BIT);
  if (!direct) {
    int bpp = grey ? 1 : 3;
    packed = static_cast<uint8_t *>(std::malloc(size_t(width) * size_t(height) * size_t(bpp)));
    if (!packed) return nullptr;
    for (int y = 0; y < height; ++y) {
      uint8_t *row = packed + size_t(y) * size_t(width) * size_t(bpp);
      if (grey)
        std::memcpy(row, picture->pixels + int64_t(y) * picture->stride, size_t(width));
      else
        pix_view_row_bgr(picture, y, row);
    }
    source = packed;
    pitch = width * bpp;
  }

  unsigned long capacity = tjBufSize(width, height, subsampling);
  unsigned char *out = capacity == (unsigned long)-1 ? nullptr
                                                     : static_cast<unsigned char *>(std::malloc(capacity));
  tjhandle handle = out ? tjInitCompress() : nullptr;
  unsigned long out_size = capacity;
  bool ok = handle && tjCompress2(handle, source, width, pitch, height, pixel_format, &out, &out_size,
                                  subsampling, quality, TJFLAG_NOREALLOC) == 0;
  if (handle) tjDestroy(handle);
  std::free(packed);
  if (!ok) {
    std::free(out);
    return nullptr;
  }
  *size = out_size;
  return out;
}
