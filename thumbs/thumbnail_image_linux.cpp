/*
 * Turns a JPEG file into a small PNG in three steps: decode, shrink, encode. DecodeJpeg settles
 * the final size from the full picture and may already deliver a reduced one; Shrink then averages
 * it down to exactly that size, and WritePng encodes the result. Both image libraries report fatal
 * errors by longjmp, which the decoder and encoder turn into false and an error text.
 */
#include "thumbnail_image_linux.h"

#include "grab_policy.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <unistd.h>

namespace {

struct RgbImage
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels; // rows of width × 3 bytes
};

struct JpegError
{
    // Must stay the first member: OnJpegError casts the pointer to this manager back to the whole
    // JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg does not allow error_exit to return, and its default handler ends the process. This one
// keeps the text and jumps back into DecodeJpeg.
[[noreturn]] void OnJpegError(j_common_ptr info)
{
    auto *error = reinterpret_cast<JpegError *>(info->err);
    error->manager.format_message(info, error->message);
    std::longjmp(error->jump, 1);
}

// Replaces the default handler, which prints libjpeg's messages to stderr.
void IgnoreJpegMessage(j_common_ptr) {}

// Every object with a destructor lives outside the part that libjpeg may leave with longjmp.
bool DecodeJpeg(std::FILE *file, uint32_t cx, RgbImage *image, PictureSize *target, std::string *error)
{
    jpeg_decompress_struct info{};
    JpegError jerr{};
    std::vector<JSAMPROW> rows;
    // The handlers and the jump target must be in place before jpeg_create_decompress, which can
    // already report an error.
    info.err = jpeg_std_error(&jerr.manager);
    jerr.manager.error_exit = OnJpegError;
    jerr.manager.output_message = IgnoreJpegMessage;
    if (setjmp(jerr.jump)) {
        jpeg_destroy_decompress(&info);
        *error = std::string("cannot decode the frame: ") + jerr.message;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    // Set after jpeg_read_header, which fills in the default, and before decoding starts; the
    // buffer below counts on three bytes per pixel.
    info.out_color_space = JCS_RGB;

    // The largest DCT reduction that still leaves at least the thumbnail's size: most of the
    // decoding work of a big frame is skipped, and the area averaging does the rest.
    *target = ThumbnailSize(info.image_width, info.image_height, cx);
    info.scale_num = 1;
    // For a 1920 × 1080 frame and cx 256 the target is 256 × 144: an eighth gives 240 × 135, too
    // small, so a quarter, 480 × 270, is taken.
    for (unsigned denom : {8u, 4u, 2u, 1u}) {
        info.scale_denom = denom;
        jpeg_calc_output_dimensions(&info);
        if (info.output_width >= target->width && info.output_height >= target->height)
            break;
    }
    jpeg_start_decompress(&info);
    image->width = info.output_width;
    image->height = info.output_height;
    image->pixels.resize(size_t(image->width) * image->height * 3);
    rows.resize(image->height);
    for (uint32_t y = 0; y < image->height; ++y)
        rows[y] = image->pixels.data() + size_t(y) * image->width * 3;
    // One call may deliver fewer rows than asked for; output_scanline counts those done, so the
    // next call continues there.
    while (info.output_scanline < info.output_height)
        jpeg_read_scanlines(&info, rows.data() + info.output_scanline,
                            info.output_height - info.output_scanline);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

struct Tap
{
    uint32_t index;
    float weight;
};

// For each destination pixel, the source pixels it covers and by how much (area averaging).
std::vector<std::vector<Tap>> AreaTaps(uint32_t sourceLength, uint32_t targetLength)
{
    std::vector<std::vector<Tap>> taps(targetLength);
    // From 480 to 256 pixels the step is 1.875: destination pixel 0 takes source pixel 0 whole and
    // 0.875 of pixel 1, which become the weights 0.533 and 0.467.
    const double step = double(sourceLength) / double(targetLength);
    for (uint32_t i = 0; i < targetLength; ++i) {
        const double from = i * step;
        const double to = (i + 1) * step;
        double total = 0;
        // The check against sourceLength matters at the last pixel, where rounding can put its end
        // slightly past the source.
        for (uint32_t j = uint32_t(from); j < sourceLength && j < to; ++j) {
            const double covered = std::min<double>(j + 1, to) - std::max<double>(j, from);
            if (covered <= 0)
                continue;
            taps[i].push_back({j, float(covered)});
            total += covered;
        }
        // Dividing by the sum actually covered makes the weights add up to 1, so brightness is
        // kept.
        for (auto &tap : taps[i])
            tap.weight = float(tap.weight / total);
    }
    return taps;
}

// Averages in two passes, first along the rows and then down the columns, which costs far less
// than visiting each pixel's whole source rectangle.
RgbImage Shrink(const RgbImage &source, PictureSize size)
{
    if (size.width == source.width && size.height == source.height)
        return source;
    const auto across = AreaTaps(source.width, size.width);
    const auto down = AreaTaps(source.height, size.height);

    // Already of the final width but still of the source height; kept as floats so that values are
    // rounded only once, at the end.
    std::vector<float> rows(size_t(size.width) * source.height * 3);
    for (uint32_t y = 0; y < source.height; ++y) {
        const uint8_t *in = source.pixels.data() + size_t(y) * source.width * 3;
        float *out = rows.data() + size_t(y) * size.width * 3;
        for (uint32_t x = 0; x < size.width; ++x) {
            float r = 0, g = 0, b = 0;
            for (const Tap &tap : across[x]) {
                const uint8_t *p = in + size_t(tap.index) * 3;
                r += p[0] * tap.weight;
                g += p[1] * tap.weight;
                b += p[2] * tap.weight;
            }
            out[x * 3] = r;
            out[x * 3 + 1] = g;
            out[x * 3 + 2] = b;
        }
    }

    RgbImage result{size.width, size.height, std::vector<uint8_t>(size_t(size.width) * size.height * 3)};
    const size_t rowLength = size_t(size.width) * 3;
    for (uint32_t y = 0; y < size.height; ++y) {
        uint8_t *out = result.pixels.data() + y * rowLength;
        // Colours need no separate handling here: each byte of a row is averaged with the bytes at
        // the same offset in other rows.
        for (size_t i = 0; i < rowLength; ++i) {
            float v = 0;
            for (const Tap &tap : down[y])
                v += rows[tap.index * rowLength + i] * tap.weight;
            // Adding 0.5 before the cut to an integer rounds to nearest, so 99.6 becomes 100; the
            // cap keeps the value within a byte.
            out[i] = uint8_t(std::min(255.0f, v + 0.5f));
        }
    }
    return result;
}

bool WritePng(std::FILE *file, const RgbImage &image, std::string *error)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_bytep> rows(image.height);
    if (!info) {
        // Also reached when png itself is null, which this call accepts.
        png_destroy_write_struct(&png, nullptr);
        *error = "cannot start the PNG encoder";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        *error = "cannot write the PNG file";
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // libpng asks for non-const row pointers but does not change the pixels when writing.
    for (uint32_t y = 0; y < image.height; ++y)
        rows[y] = const_cast<png_bytep>(image.pixels.data() + size_t(y) * image.width * 3);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool WriteThumbnailPng(const std::string &jpegPath, uint32_t cx, const std::string &pngPath,
                       std::string *error)
{
    RgbImage frame;
    PictureSize size;
    std::FILE *in = std::fopen(jpegPath.c_str(), "rb");
    if (!in) {
        *error = "cannot open the frame " + jpegPath;
        return false;
    }
    const bool decoded = DecodeJpeg(in, cx, &frame, &size, error);
    std::fclose(in);
    if (!decoded)
        return false;

    const RgbImage thumbnail = Shrink(frame, size);
    std::FILE *out = std::fopen(pngPath.c_str(), "wb");
    if (!out) {
        *error = "cannot create " + pngPath;
        return false;
    }
    bool written = WritePng(out, thumbnail, error);
    // Closing flushes the last buffered bytes, so a full disk may show only here. An earlier
    // encoder error keeps its own message.
    if (std::fclose(out) != 0 && written) {
        *error = "cannot write " + pngPath;
        written = false;
    }
    if (!written)
        ::unlink(pngPath.c_str());
    return written;
}
