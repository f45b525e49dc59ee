#pragma once

#include <QRectF>
#include <QString>

#include "ui/draw/shape.h"
#include "ui/view/view.h"

namespace tovik::design {

// A line icon: path data on a view box, stroked (or filled) in the foreground colour.
struct SVGIcon {
    QString d;
    QRectF viewBox = QRectF(0, 0, 20, 20);
    bool filled = false;
    bool operator==(const SVGIcon&) const = default;

    // Path data of a circle: two half-circle arcs.
    static QString circle(double cx, double cy, double r);
    // Path data of a rounded rectangle, clockwise from the top edge.
    static QString roundedRect(double x, double y, double w, double h, double r);

    static const SVGIcon& home();
    static const SVGIcon& history();
    static const SVGIcon& insights();
    static const SVGIcon& cabinet();
    static const SVGIcon& dictionary();
    static const SVGIcon& snippets();
    static const SVGIcon& style();
    static const SVGIcon& invite();
    static const SVGIcon& feedback();
    static const SVGIcon& settings();
    static const SVGIcon& play();
    static const SVGIcon& copy();
    static const SVGIcon& flag();
    static const SVGIcon& more();
    static const SVGIcon& showOriginal();
    static const SVGIcon& saveAudio();
    static const SVGIcon& trash();
    static const SVGIcon& edit();
    static const SVGIcon& star();
    static const SVGIcon& link();
    static const SVGIcon& close();
    static const SVGIcon& check();
    static const SVGIcon& arrowRight();
    static const SVGIcon& chevronDown();
    static const SVGIcon& chevronLeft();
    static const SVGIcon& chevronRight();
    static const SVGIcon& search();
    static const SVGIcon& sort();
    static const SVGIcon& info();
    static const SVGIcon& upload();
    static const SVGIcon& plus();

    // The settings window's pages, the update marks, outside links and the microphone.
    static const SVGIcon& setGeneral();
    static const SVGIcon& setPill();
    static const SVGIcon& setSound();
    static const SVGIcon& setAccount();
    static const SVGIcon& setPrivacy();
    static const SVGIcon& setDeveloper();
    static const SVGIcon& cloudCheck();
    static const SVGIcon& cloudDown();
    static const SVGIcon& external();
    static const SVGIcon& mic();

    // The floating cards' marks: the four-pointed spark (filled and outlined), the lock,
    // the eye of the answer card's source line and the warning triangle of the notices.
    static const SVGIcon& spark();
    static const SVGIcon& sparkLine();
    static const SVGIcon& lock();
    static const SVGIcon& eye();
    static const SVGIcon& obWarning();
};

// Path data fitted uniformly into any rectangle, centred.
ui::Shape SVGPathShape(const QString& d, const QRectF& viewBox);

// An icon in a square of `size` points; `lineWidth` is the stroke at the view box's own size.
ui::View CalmIcon(const SVGIcon& icon, double size, double lineWidth);

} // namespace tovik::design
