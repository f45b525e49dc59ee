#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <functional>
#include <optional>

#include "app/design/brand_palette.h"
#include "core/insights/talker_profile.h"
#include "ui/view/view.h"

namespace tovik::components {

using design::InkPalette;

// The ink palettes: the brand's and one per talker kind of the insights profile.
namespace InkPalettes {
const InkPalette& tovik();
const InkPalette& storyteller();
const InkPalette& sprinter();
const InkPalette& architect();
const InkPalette& diplomat();
// The palette of a talker kind.
const InkPalette& of(InsightsProfile::Kind kind);
} // namespace InkPalettes

// What the ink of one frame is drawn from.
struct InkFrame {
    float phase = 0;
    float seed = 0;
    float scale = 1;
    float level = 0;
    float style = 0;
};

// The ink's colour at a point of a field of the given size: slowly folding bands of the
// four palette colours, stirred by the level. Pure, so that any frame can be drawn again.
QColor inkPixel(QPointF position, QSizeF size, const InkFrame& frame, const InkPalette& palette);

// One frame of ink, drawn at `pixels` (a reduced size; the view scales it up).
QImage inkImage(QSize pixels, QSizeF size, const InkFrame& frame, const InkPalette& palette);

// A field of slowly moving ink in four colours, drawn per pixel on the processor at a
// reduced size and scaled to the space it is given. It advances with the clock at
// `speed`, at most `fps` times a second, and stands still while paused, under reduced
// motion and at a render's fixed time.
struct InkView {
    InkPalette palette;
    float seed = 0;
    float scale = 1;
    double speed = 1;
    double fps = 30;
    bool paused = false;
    std::function<float()> level; // read once per frame; 0 when absent
    float style = 0;

    ui::View body() const;

    // TOVIK_INK_STYLE as a plain decimal number, read once; 0 when absent or not a number.
    static float defaultStyle();
    static float parseStyle(const QByteArray& value);
    // The phase of a frame at time t.
    static float phase(float seed, double t, double speed);
    // How many points of the field one ink pixel covers.
    static constexpr double pointsPerPixel = 3;

};

} // namespace tovik::components
