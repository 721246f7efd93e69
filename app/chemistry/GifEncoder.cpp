/*
 * Writes a picture as a GIF in memory, using giflib and one unchanging palette. encodeGif maps the
 * pixels line by line through paletteIndex, and giflib passes the encoded bytes to appendToBuffer,
 * which adds them to the result. palette and paletteIndex must agree on the layout: greys at 0 to
 * 39, then the colour cube with blue changing fastest. A giflib error that is checked becomes an
 * exception, and GifWriter closes the file as it unwinds.
 */
#include "app/chemistry/GifEncoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vialdex::chemistry {

namespace {

constexpr int kGreys = 40;
constexpr int kCubeSide = 6;
constexpr int kPaletteSize = 256;
static_assert(kGreys + kCubeSide * kCubeSide * kCubeSide == kPaletteSize);
// A pixel whose channels differ by less than this is taken as grey.
constexpr int kGreyTolerance = 12;

// Rounds a channel of 0 to 255 to the nearest of the evenly spaced levels: with six levels, 128
// gives (640 + 127) / 255 = 3, which the palette shows as 153.
int level(int channel, int levels) { return (channel * (levels - 1) + 127) / 255; }

std::array<GifColorType, kPaletteSize> palette()
{
    std::array<GifColorType, kPaletteSize> colours{};
    for (int i = 0; i < kGreys; ++i) {
        const auto grey = static_cast<GifByteType>(i * 255 / (kGreys - 1));
        colours[static_cast<std::size_t>(i)] = {grey, grey, grey};
    }
    for (int r = 0; r < kCubeSide; ++r)
        for (int g = 0; g < kCubeSide; ++g)
            for (int b = 0; b < kCubeSide; ++b) {
                const auto step = [](int n) { return static_cast<GifByteType>(n * 255 / (kCubeSide - 1)); };
                colours[static_cast<std::size_t>(kGreys + (r * kCubeSide + g) * kCubeSide + b)] = {step(r), step(g),
                                                                                                   step(b)};
            }
    return colours;
}

GifPixelType paletteIndex(QRgb pixel)
{
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    // Near-greys use the 40 fine steps instead of the cube's six. For (200, 205, 210) the spread
    // is 10 and the mean 205, which gives grey 31; pure red goes to the cube at 40 + (5 * 6 + 0) *
    // 6 + 0 = 220.
    if (std::max({r, g, b}) - std::min({r, g, b}) < kGreyTolerance)
        return static_cast<GifPixelType>(level((r + g + b) / 3, kGreys));
    return static_cast<GifPixelType>(
        kGreys + (level(r, kCubeSide) * kCubeSide + level(g, kCubeSide)) * kCubeSide + level(b, kCubeSide));
}

int appendToBuffer(GifFileType *file, const GifByteType *bytes, int length)
{
    static_cast<QByteArray *>(file->UserData)->append(reinterpret_cast<const char *>(bytes), length);
    // giflib compares this with the length it asked for and takes a difference as a failed write.
    return length;
}

[[noreturn]] void gifFailed(int error)
{
    const char *text = GifErrorString(error);
    throw std::runtime_error(std::string("GIF encoding failed: ") + (text ? text : "unknown error"));
}

struct MapDeleter {
    void operator()(ColorMapObject *map) const { GifFreeMapObject(map); }
};

// Closes the file once: at the end of encoding, or when encoding fails.
class GifWriter {
public:
    explicit GifWriter(QByteArray &out)
    {
        int error = 0;
        m_file = EGifOpen(&out, appendToBuffer, &error);
        if (!m_file)
            gifFailed(error);
        EGifSetGifVersion(m_file, true);
    }
    ~GifWriter()
    {
        // The result is ignored because this may run while an exception is already on its way,
        // when a second one would end the program.
        if (m_file)
            EGifCloseFile(m_file, nullptr);
    }
    GifWriter(const GifWriter &) = delete;
    GifWriter &operator=(const GifWriter &) = delete;

    void check(int result) const
    {
        if (result == GIF_ERROR)
            gifFailed(m_file->Error);
    }
    GifFileType *file() const { return m_file; }
    void close()
    {
        int error = 0;
        // Cleared before closing, so the destructor does not close the file again when gifFailed
        // throws.
        GifFileType *file = std::exchange(m_file, nullptr);
        if (EGifCloseFile(file, &error) == GIF_ERROR)
            gifFailed(error);
    }

private:
    GifFileType *m_file = nullptr;
};

} // namespace

QByteArray encodeGif(const QImage &picture)
{
    if (picture.isNull())
        throw std::runtime_error("GIF encoding failed: the picture is empty");
    // Gives every pixel the 32-bit QRgb layout that the cast of the scan lines below relies on.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    const int width = rgb.width();
    const int height = rgb.height();
    const std::array<GifColorType, kPaletteSize> colours = palette();
    const std::unique_ptr<ColorMapObject, MapDeleter> map(GifMakeMapObject(kPaletteSize, colours.data()));
    if (!map)
        throw std::runtime_error("GIF encoding failed: out of memory");

    // Declared before the writer and so destroyed after it: closing the file in the writer's
    // destructor can still append bytes here.
    QByteArray out;
    GifWriter writer(out);
    writer.check(EGifPutScreenDesc(writer.file(), width, height, 8, 0, map.get()));
    writer.check(EGifPutImageDesc(writer.file(), 0, 0, width, height, false, nullptr));
    std::vector<GifPixelType> line(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        const auto *pixels = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < width; ++x)
            line[static_cast<std::size_t>(x)] = paletteIndex(pixels[x]);
        writer.check(EGifPutLine(writer.file(), line.data(), width));
    }
    // Closing writes the end of the GIF, so it must come before the return, and done here a
    // failure is still reported.
    writer.close();
    return out;
}

} // namespace vialdex::chemistry
