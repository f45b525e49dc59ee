#include "ui/draw/turned_image.h"

#include "ui/render/fill_thread.h"

#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <tuple>
#include <vector>

namespace tovik::ui {

namespace {

// Two premultiplied pixels as eight 16-bit channels: a weighted sum of two of them at 8-bit
// weights fits a channel, as in the raster engine's own bilinear sampling.
typedef uint8_t Bytes8 __attribute__((vector_size(8)));
typedef uint16_t Lanes __attribute__((vector_size(16)));

Lanes widen(uint64_t twoPixels)
{
    Bytes8 b;
    std::memcpy(&b, &twoPixels, 8);
    return __builtin_convertvector(b, Lanes);
}

uint64_t narrow(Lanes v)
{
    const Bytes8 b = __builtin_convertvector(v, Bytes8);
    uint64_t out;
    std::memcpy(&out, &b, 8);
    return out;
}

Lanes weights(uint16_t a, uint16_t b)
{
    return Lanes{a, a, a, a, b, b, b, b};
}

// (a * (256 - w) + b * w) / 256 per channel, truncated as the raster engine does.
Lanes mix(Lanes a, Lanes b, Lanes w)
{
    return (a * (Lanes{} + 256 - w) + b * w) >> 8;
}

// A position between pixel centres as the first of the two pixels and the second's weight,
// held inside [0, n): past an edge the edge pixel repeats, as the engine's sampling does.
[[gnu::always_inline]] inline std::pair<int, uint16_t> between(float at, int n)
{
    at = std::clamp(at, -2.0f, float(n + 1));
    // Rounded down without a call to floor (a per-pixel cost on plain x86-64), and held
    // without branches.
    const int first = std::clamp(int(at + 4.0f) - 4, 0, n - 2);
    const int weight = std::clamp(int((at - float(first)) * 256), 0, 256);
    return {first, uint16_t(weight)};
}

constexpr uint64_t kLanes1 = 0x00FF00FF00FF00FFull;
inline uint64_t spread1(uint32_t p) { return (p & 0x00FF00FFu) | (uint64_t(p & 0xFF00FF00u) << 24); }
inline uint32_t gather1(uint64_t x) { return uint32_t(x) | uint32_t(x >> 24); }

// What one device column takes from the image.
struct Column {
    int source = 0;       // the left one of the two source columns sampled
    int firstRow = 0;     // the box rows it covers, [firstRow, endRow)
    int endRow = 0;
    uint16_t weight = 0;  // the right source column's weight
    uint16_t cover = 0;   // how much of the column lies inside the picture's sides, of 256
    float top = 0;        // where the picture's top and bottom edges cross it (box pixels)
    float bottom = 0;
    float row0 = 0;       // the source row sampled by box row 0, and the step per row
    float step = 0;
};

// Kept between frames: a turn that plays asks for buffers of about the same size 30 times a
// second, and fresh memory costs a page fault per 4 KB.
std::vector<uint32_t>& scratch(int which)
{
    thread_local std::vector<uint32_t> buffers[2];
    return buffers[which];
}

void freeScratch()
{
    for (int which : {0, 1})
        std::vector<uint32_t>().swap(scratch(which));
}

} // namespace

void forgetUprightTurnBuffers()
{
    freeScratch();
    fill_thread::runIfStarted(freeScratch);
}

std::size_t uprightTurnBytesKept()
{
    return (scratch(0).capacity() + scratch(1).capacity()) * sizeof(uint32_t);
}

bool drawUprightTurn(QPainter& painter, const QImage& image, const QRectF& rect, const UprightTurn& turn)
{
    const QTransform device = painter.worldTransform();
    // The turned pixels sit in a buffer kept for the next turn: only a raster engine, which
    // blends them at once, may have them (a recording would keep a picture that changes).
    if (!painter.paintEngine() || painter.paintEngine()->type() != QPaintEngine::Raster)
        return false;
    if (device.type() > QTransform::TxScale || device.m11() <= 0 || device.m22() <= 0 || turn.eye <= 0 ||
        image.format() != QImage::Format_ARGB32_Premultiplied || image.width() < 2 || image.height() < 2 || rect.isEmpty())
        return false;
    const double theta = turn.degrees * std::numbers::pi / 180;
    const double c = std::cos(theta), s = std::sin(theta), eye = turn.eye;
    const double left = rect.left() - turn.axisX, right = rect.right() - turn.axisX;
    // The whole picture in front of the eye and facing it.
    if (c < 0.05 || eye + s * left < 0.05 * eye || eye + s * right < 0.05 * eye)
        return false;
    const double sx = device.m11(), sy = device.m22(), dx = device.dx(), dy = device.dy();
    const auto scaleAt = [&](double x) { return eye / (eye + s * x); }; // x from the axis
    const auto deviceX = [&](double x) { return sx * (turn.axisX + c * x * scaleAt(x)) + dx; };
    const auto deviceY = [&](double y, double x) { return sy * (turn.axisY + (y - turn.axisY) * scaleAt(x)) + dy; };
    const double sideL = deviceX(left), sideR = deviceX(right);
    const double top = std::min(deviceY(rect.top(), left), deviceY(rect.top(), right));
    const double bottom = std::max(deviceY(rect.bottom(), left), deviceY(rect.bottom(), right));
    QRect box(QPoint(int(std::floor(sideL)), int(std::floor(top))), QPoint(int(std::ceil(sideR)) - 1, int(std::ceil(bottom)) - 1));
    QRect limit(QPoint(0, 0), QSize(painter.device()->width(), painter.device()->height()));
    if (painter.hasClipping())
        limit &= device.mapRect(painter.clipBoundingRect()).toAlignedRect();
    box &= limit;
    if (box.isEmpty())
        return true;

    const int width = (box.width() + 1) & ~1; // columns go in pairs
    const int height = box.height();
    const int sw = image.width(), sh = image.height();
    const double perX = sw / rect.width(), perY = sh / rect.height();
    std::vector<Column> columns(static_cast<size_t>(width));
    for (int i = 0; i < width; ++i) {
        // A device column's centre, back through the turn to the source column it shows.
        const int onDevice = box.left() + std::min(i, box.width() - 1);
        const double q = (onDevice + 0.5 - dx) / sx - turn.axisX;
        const double x = q * eye / (c * eye - q * s);
        const double k = scaleAt(x);
        Column& col = columns[size_t(i)];
        std::tie(col.source, col.weight) = between(float((turn.axisX + x - rect.left()) * perX - 0.5), sw);
        const double inside = i < box.width() ? std::clamp(std::min(onDevice + 1.0, sideR) - std::max(double(onDevice), sideL), 0.0, 1.0) : 0.0;
        col.cover = uint16_t(std::lround(inside * 256));
        const double y0 = (box.top() + 0.5 - dy) / sy;
        col.row0 = float((turn.axisY + (y0 - turn.axisY) / k - rect.top()) * perY - 0.5);
        col.step = float(perY / (sy * k));
        col.top = float(sy * (turn.axisY + (rect.top() - turn.axisY) * k) + dy - box.top());
        col.bottom = float(sy * (turn.axisY + (rect.bottom() - turn.axisY) * k) + dy - box.top());
        col.firstRow = std::clamp(int(std::floor(col.top)), 0, height);
        col.endRow = col.cover ? std::clamp(int(std::ceil(col.bottom)), col.firstRow, height) : col.firstRow;
    }

    // First every source row is sampled at the device columns' source positions, kept column by
    // column; then every device column takes its rows from its own column of those, scaled.
    std::vector<uint32_t>& across = scratch(0);
    across.resize(size_t(width) * size_t(sh));
    std::vector<uint32_t>& turned = scratch(1);
    turned.resize(size_t(width) * size_t(height));
    const uchar* bits = image.constBits();
    const qsizetype stride = image.bytesPerLine();
    const size_t tall = size_t(sh);
    for (int y = 0; y < sh; ++y) {
        const uchar* row = bits + y * stride;
        uint32_t* out = across.data() + size_t(y);
        for (int i = 0; i < width; i += 2) {
            const Column& a = columns[size_t(i)];
            const Column& b = columns[size_t(i + 1)];
            uint64_t pa, pb;
            std::memcpy(&pa, row + 4 * a.source, 8);
            std::memcpy(&pb, row + 4 * b.source, 8);
            const uint64_t lefts = (pa & 0xffffffffu) | (pb << 32);
            const uint64_t rights = (pa >> 32) | (pb & 0xffffffff00000000ull);
            const uint64_t mixed = narrow(mix(widen(lefts), widen(rights), weights(a.weight, b.weight)));
            out[size_t(i) * tall] = uint32_t(mixed);
            out[size_t(i + 1) * tall] = uint32_t(mixed >> 32);
        }
    }
    const auto coverOf = [](const Column& col, int r) -> uint32_t {
        if (r < col.firstRow || r >= col.endRow)
            return 0;
        const float inside = std::clamp(std::min(float(r + 1), col.bottom) - std::max(float(r), col.top), 0.0f, 1.0f);
        return (uint32_t(col.cover) * uint32_t(std::lround(inside * 256))) >> 8;
    };
    // Column by column: the rows a column takes step evenly through its own run of the first
    // pass, in 16.16 fixed point as the raster engine steps.
    std::memset(turned.data(), 0, turned.size() * 4);
    const int64_t last = int64_t(sh - 2) << 16;
    for (int i = 0; i < box.width(); ++i) {
        const Column& col = columns[size_t(i)];
        const uint32_t* run = across.data() + size_t(i) * tall;
        const int64_t stepFix = int64_t(std::llround(double(col.step) * 65536));
        int64_t v = int64_t(std::llround(double(col.row0) * 65536)) + stepFix * col.firstRow;
        uint32_t* out = turned.data() + i;
        for (int r = col.firstRow; r < col.endRow; ++r, v += stepFix) {
            const int64_t held = std::clamp<int64_t>(v, 0, last + 65536);
            const int64_t base = std::min(held, last);
            const uint32_t y = uint32_t(base >> 16);
            const uint32_t w = uint32_t(std::min<int64_t>((held - (int64_t(y) << 16)) >> 8, 256));
            const uint64_t a = spread1(run[y]), b = spread1(run[y + 1]);
            uint64_t px = ((a * (256 - w) + b * w) >> 8) & kLanes1;
            if (r == col.firstRow || r + 1 >= col.endRow || col.cover != 256)
                px = ((px * coverOf(col, r)) >> 8) & kLanes1;
            out[size_t(r) * size_t(width)] = gather1(px);
        }
    }
    const QImage result(reinterpret_cast<const uchar*>(turned.data()), box.width(), height, qsizetype(width) * 4,
                        QImage::Format_ARGB32_Premultiplied);
    painter.save();
    painter.setWorldTransform(QTransform());
    painter.drawImage(box.topLeft(), result);
    painter.restore();
    return true;
}

} // namespace tovik::ui
