#pragma once

#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <functional>
#include <optional>

#include "app/celebrations/moment_note.h"
#include "core/insights/milestones.h"
#include "ui/draw/canvas.h"
#include "ui/view/view.h"

namespace tovik {

// The animated picture beside a moment card's words, 128 x 128 points: a soft halo, then
// a seal or the app's icon turning in like a coin with a glint crossing it, the book just
// passed rising onto its shelf, or a dot landing on the talker-profile map. Every frame
// is a function of the card clock `t` alone; `reduced` draws everything at rest.
struct NoteObject {
    MomentNoteContent::Object object;
    double t = 0;
    bool reduced = false;

    ui::View body() const;
    // Draws the object into the 128-point square at the context's origin (the halo
    // reaches 14 points beyond it).
    static void paint(ui::GraphicsContext& g, const MomentNoteContent::Object& object, double t, bool reduced);
};

// The shelf of the book just passed: up to two earlier books dark, the passed one lit,
// rising into place and crossed by a glint.
struct BookSpines {
    Milestone book;
    double t = 0;
    bool reduced = false;

    static void paint(ui::GraphicsContext& g, const Milestone& book, double t, bool reduced);
};

// A dot springing onto the profile map, the quadrants lit in turn, a ring rippling out.
struct MapDot {
    double t = 0;
    bool reduced = false;

    // The motion at `t`: what the map, the dot and the ring show.
    struct Frame {
        double mapOpacity = 1, mapScale = 1;
        double dotScale = 1, dotOpacity = 1;
        int quadrant = -1; // -1: none lit
        double ringScale = 1, ringOpacity = 0;
    };
    static Frame frame(double t, bool reduced);
    static void paint(ui::GraphicsContext& g, double t, bool reduced);
};

// The program's own icon at 512 pixels: the one the desktop's icon theme holds for "tovik"
// (where the desktop entry installs it), else the copy built into the program; looked up
// once. Without one, a dark rounded square.
struct TovikIconImage {
    static const QImage* image();
    // The lookup itself, every call.
    static std::optional<QImage> find();
};

// The outline of a seal in the rectangle's top-left square: the watch faces' octagon, or
// the shape of the seal's design.
QPainterPath sealOutline(const QString& id, const QRectF& rect);

} // namespace tovik
