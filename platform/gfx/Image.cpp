#include "platform/gfx/Image.h"

#include <cairo.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <list>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/base/Files.h"

namespace pf {

struct Image::Pixels {
    std::shared_ptr<void> surface;  // cairo_surface_t once decoded
    int width = 0, height = 0;
    std::string path;  // where the bytes came from, for the message when they do not decode
    Bytes png;         // the file's bytes until they are decoded
    std::once_flag decoded;
    std::once_flag uniformFound;
    std::optional<uint32_t> uniform;  // 0xRRGGBB of every pixel, when all are one opaque colour
    std::once_flag tiled;
    std::shared_ptr<void> tile;  // a narrow picture repeated across, for tiling

    cairo_surface_t* get();
    void findUniform();
    void makeTile();
};

namespace {

std::atomic<double> gImageScale{1};

std::shared_ptr<void> adopt(cairo_surface_t* surface) {
    return std::shared_ptr<void>(
        surface, [](void* s) { cairo_surface_destroy(static_cast<cairo_surface_t*>(s)); });
}

std::shared_ptr<Image::Pixels> pixelsOver(std::shared_ptr<void> surface) {
    auto pixels = std::make_shared<Image::Pixels>();
    auto* s = static_cast<cairo_surface_t*>(surface.get());
    pixels->width = s ? cairo_image_surface_get_width(s) : 0;
    pixels->height = s ? cairo_image_surface_get_height(s) : 0;
    pixels->surface = std::move(surface);
    return pixels;
}

// Cairo's own limit on an image surface's side.
constexpr uint32_t kLargestSide = 32767;

uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

struct PngSize {
    int width, height;
};

// The size a whole PNG's header gives: its signature, an IHDR chunk first, as the format wants,
// and every chunk whole with its checksum up to the IEND that ends the file. None for anything
// else (a file cut short, as a download that broke off leaves it, or bytes changed), or for a
// size no image surface can have: such a file is no image, and whoever looks for one goes on to
// the next place, as when it could not be decoded. The pixels themselves are decoded later.
std::optional<PngSize> pngSize(const Bytes& bytes) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 33 || std::memcmp(bytes.data(), kSignature, 8) != 0) return std::nullopt;
    const uint8_t* ihdr = bytes.data() + 8;
    if (bigEndian32(ihdr) != 13 || std::memcmp(ihdr + 4, "IHDR", 4) != 0) return std::nullopt;
    const uint32_t width = bigEndian32(ihdr + 8), height = bigEndian32(ihdr + 12);
    if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide)
        return std::nullopt;
    for (size_t at = 8; bytes.size() - at >= 12;) {
        const uint8_t* chunk = bytes.data() + at;
        const uint32_t length = bigEndian32(chunk);
        if (bytes.size() - at - 12 < length) return std::nullopt;
        const uLong sum = crc32(crc32(0, nullptr, 0), chunk + 4, length + 4);
        if (sum != bigEndian32(chunk + 8 + length)) return std::nullopt;
        // What follows the end is left alone, as decoders leave it.
        if (std::memcmp(chunk + 4, "IEND", 4) == 0)
            return PngSize{static_cast<int>(width), static_cast<int>(height)};
        at += 12 + size_t(length);
    }
    return std::nullopt;
}

struct ReadCursor {
    const Bytes& bytes;
    size_t at = 0;
};

cairo_status_t readFromBytes(void* closure, unsigned char* data, unsigned int length) {
    auto* cursor = static_cast<ReadCursor*>(closure);
    if (cursor->bytes.size() - cursor->at < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, cursor->bytes.data() + cursor->at, length);
    cursor->at += length;
    return CAIRO_STATUS_SUCCESS;
}

// "name@2x.png" is drawn at half its pixel size.
double scaleOfFile(const std::string& path) {
    return files::lastPathComponent(path).find("@2x") != std::string::npos ? 2 : 1;
}

// The bytes of an image's pixels, decoded or to be: four a pixel, as cairo keeps a PNG's.
size_t bytesOf(const Image& image) {
    const auto stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, image.pixelWidth());
    return static_cast<size_t>(std::max(stride, 0)) *
           static_cast<size_t>(std::max(image.pixelHeight(), 0));
}

// Loaded images by path, so that a page asking for the same image again does not decode it
// again. A file that changed on disk (another size or time) is read afresh. The cache holds at
// most kBudget bytes of pixels beside what the views hold themselves, the least recently asked
// for going first; a picture larger than half of it (a screen-sized backdrop, shown once) is not
// kept at all.
class ImageCache {
public:
    std::shared_ptr<Image> load(const std::string& path) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
        Stamp stamp{static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
                    static_cast<long long>(st.st_mtim.tv_nsec)};
        {
            std::lock_guard lock(mutex_);
            auto found = index_.find(path);
            if (found != index_.end()) {
                if (found->second->stamp == stamp) {
                    lru_.splice(lru_.begin(), lru_, found->second);
                    return found->second->image;
                }
                bytes_ -= found->second->bytes;
                lru_.erase(found->second);
                index_.erase(found);
            }
        }
        std::shared_ptr<Image> image = readFile(path);
        if (!image) return nullptr;
        std::lock_guard lock(mutex_);
        if (index_.count(path)) return image;  // another thread read it meanwhile
        const size_t bytes = bytesOf(*image);
        if (bytes > kBudget / 2) return image;
        lru_.push_front({path, stamp, image, bytes});
        index_.emplace(path, lru_.begin());
        bytes_ += bytes;
        while (lru_.size() > kCapacity || bytes_ > kBudget) {
            bytes_ -= lru_.back().bytes;
            index_.erase(lru_.back().path);
            lru_.pop_back();
        }
        return image;
    }

    // The file's bytes now, its pixels when first drawn.
    static std::shared_ptr<Image> readFile(const std::string& path) {
        auto bytes = files::readAll(path);
        if (!bytes) return nullptr;
        const auto size = pngSize(*bytes);
        if (!size) return nullptr;
        auto pixels = std::make_shared<Image::Pixels>();
        pixels->width = size->width;
        pixels->height = size->height;
        pixels->path = path;
        pixels->png = std::move(*bytes);
        return std::make_shared<Image>(std::move(pixels), scaleOfFile(path));
    }

private:
    static constexpr size_t kCapacity = 256;
    static constexpr size_t kBudget = 8 << 20;
    struct Stamp {
        long long size, seconds, nanoseconds;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    struct Entry {
        std::string path;
        Stamp stamp;
        std::shared_ptr<Image> image;
        size_t bytes;
    };
    std::mutex mutex_;
    std::list<Entry> lru_;
    size_t bytes_ = 0;
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

ImageCache& imageCache() {
    static ImageCache cache;
    return cache;
}

}  // namespace

cairo_surface_t* Image::Pixels::get() {
    std::call_once(decoded, [this] {
        if (surface) return;
        ReadCursor cursor{png};
        cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readFromBytes, &cursor);
        const bool ok = cairo_surface_status(s) == CAIRO_STATUS_SUCCESS &&
                        cairo_image_surface_get_width(s) == width &&
                        cairo_image_surface_get_height(s) == height;
        if (!ok) {
            std::fprintf(stderr, "picture %s cannot be decoded (%s); it is drawn as nothing\n",
                         path.c_str(),
                         cairo_surface_status(s) != CAIRO_STATUS_SUCCESS
                             ? cairo_status_to_string(cairo_surface_status(s))
                             : "its pixels are not the size its header gives");
            cairo_surface_destroy(s);
            // Transparent, of the size the pages laid it out at.
            s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        }
        surface = adopt(s);
        Bytes().swap(png);
    });
    return static_cast<cairo_surface_t*>(surface.get());
}

void Image::Pixels::findUniform() {
    cairo_surface_t* s = get();
    const cairo_format_t format = cairo_image_surface_get_format(s);
    if (width <= 0 || height <= 0 ||
        (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)) {
        return;
    }
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    const uint32_t opaque = format == CAIRO_FORMAT_RGB24 ? 0xFF000000u : 0;
    uint32_t first = 0;
    std::memcpy(&first, data, sizeof first);
    first |= opaque;
    if ((first >> 24) != 0xFF) return;
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = data + static_cast<ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            uint32_t pixel = 0;
            std::memcpy(&pixel, row + static_cast<ptrdiff_t>(x) * 4, sizeof pixel);
            if ((pixel | opaque) != first) return;
        }
    }
    uniform = first & 0xFFFFFFu;
}

// A repeating pattern is composited one tile width at a time: a bar a few pixels wide tiled over
// a list's width took thousands of pieces a frame. Repeated across to this width it takes a few.
constexpr int kTileWidth = 256;
// Taller pictures are tiled as they are, so that the copy stays small.
constexpr int kTileMostHeight = 64;

void Image::Pixels::makeTile() {
    cairo_surface_t* s = get();
    if (!s || cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return;
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const cairo_format_t format = cairo_image_surface_get_format(s);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return;
    if (w <= 0 || h <= 0 || w * 2 > kTileWidth || h > kTileMostHeight) return;
    const int copies = (kTileWidth + w - 1) / w;
    cairo_surface_t* t = cairo_image_surface_create(format, w * copies, h);
    if (cairo_surface_status(t) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(t);
        return;
    }
    cairo_surface_flush(s);
    cairo_surface_flush(t);
    const unsigned char* from = cairo_image_surface_get_data(s);
    unsigned char* to = cairo_image_surface_get_data(t);
    const int fromStride = cairo_image_surface_get_stride(s);
    const int toStride = cairo_image_surface_get_stride(t);
    const size_t row = static_cast<size_t>(w) * 4;  // both formats are 32 bits a pixel
    for (int y = 0; y < h; ++y) {
        for (int i = 0; i < copies; ++i) {
            std::memcpy(to + static_cast<ptrdiff_t>(y) * toStride + i * row,
                        from + static_cast<ptrdiff_t>(y) * fromStride, row);
        }
    }
    cairo_surface_mark_dirty(t);
    tile = adopt(t);
}

Image::Image(std::shared_ptr<void> surface, double scale)
    : pixels_(pixelsOver(std::move(surface))), scale_(scale > 0 ? scale : 1) {}

Image::Image(std::shared_ptr<Pixels> pixels, double scale)
    : pixels_(std::move(pixels)), scale_(scale > 0 ? scale : 1) {}

void* Image::nativeSurface() const {
    return pixels_->get();
}

void* Image::tileSurface() const {
    std::call_once(pixels_->tiled, [this] { pixels_->makeTile(); });
    return pixels_->tile ? pixels_->tile.get() : pixels_->get();
}

std::optional<Color> Image::uniformOpaqueColor() const {
    std::call_once(pixels_->uniformFound, [this] { pixels_->findUniform(); });
    if (!pixels_->uniform) return std::nullopt;
    return Color::hex(*pixels_->uniform);
}

std::shared_ptr<Image> Image::imageNamed(const std::string& name) {
    if (name.empty()) return nullptr;
    std::string path = name.front() == '/' ? name : files::join(files::bundleDir(), name);
    std::string extension = files::pathExtension(path);
    std::string stem = extension.empty() ? path : files::deletingPathExtension(path);
    if (extension.empty()) extension = "png";
    if (imageScale() >= 2 && !stem.ends_with("@2x")) {
        if (auto image = imageWithContentsOfFile(stem + "@2x." + extension)) return image;
    }
    return imageWithContentsOfFile(stem + "." + extension);
}

std::shared_ptr<Image> Image::imageWithContentsOfFile(const std::string& path) {
    if (path.empty()) return nullptr;
    return imageCache().load(path);
}

std::shared_ptr<Image> Image::blank(Size size, double scale) {
    if (!(scale > 0)) scale = 1;
    auto pixels = [&](double points) {
        return std::isfinite(points) && points > 0 ? static_cast<int>(std::ceil(points * scale))
                                                   : 0;
    };
    cairo_surface_t* s =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels(size.width), pixels(size.height));
    return std::make_shared<Image>(adopt(s), scale);
}

Size Image::size() const {
    return {pixelWidth() / scale_, pixelHeight() / scale_};
}

int Image::pixelWidth() const {
    return pixels_->width;
}

int Image::pixelHeight() const {
    return pixels_->height;
}

std::shared_ptr<Image> Image::stretchableImageWithLeftCapWidth_topCapHeight(int left,
                                                                            int top) const {
    // A cap of 0 leaves that direction without caps: the image scales whole along it.
    Size s = size();
    EdgeInsets caps;
    if (left > 0) {
        caps.left = left;
        caps.right = std::max(0.0, s.width - left - 1);
    }
    if (top > 0) {
        caps.top = top;
        caps.bottom = std::max(0.0, s.height - top - 1);
    }
    return resizableImageWithCapInsets(caps);
}

std::shared_ptr<Image> Image::resizableImageWithCapInsets(EdgeInsets insets) const {
    auto image = std::make_shared<Image>(pixels_, scale_);
    auto clamp = [](double v) { return std::isfinite(v) && v > 0 ? v : 0.0; };
    image->caps_ = {clamp(insets.top), clamp(insets.left), clamp(insets.bottom),
                    clamp(insets.right)};
    image->stretchable_ = true;
    return image;
}

void setImageScale(double scale) {
    gImageScale = scale >= 2 ? 2.0 : 1.0;
}

double imageScale() {
    return gImageScale;
}

}  // namespace pf
