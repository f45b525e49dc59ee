#include "app/design/svg_icon.h"

#include <QLocale>

#include "app/design/svg_path_data.h"

namespace tovik::design {

using namespace tovik::ui;

namespace {

// The shortest decimal that reads back as the same double, always with a fraction ("6.0").
QString num(double v)
{
    QString s = QString::number(v, 'g', QLocale::FloatingPointShortest);
    if (!s.contains(u'.') && !s.contains(u'e'))
        s += QStringLiteral(".0");
    return s;
}

QString join(std::initializer_list<QString> parts)
{
    QString s;
    for (const QString& p : parts)
        s += p;
    return s;
}

} // namespace

QString SVGIcon::circle(double cx, double cy, double r)
{
    const QString arc = QStringLiteral(" A") + num(r) + u' ' + num(r) + QStringLiteral(" 0 1 0 ");
    return QStringLiteral("M") + num(cx - r) + u' ' + num(cy) + arc + num(cx + r) + u' ' + num(cy) + arc + num(cx - r) + u' ' +
           num(cy) + QStringLiteral(" Z");
}

QString SVGIcon::roundedRect(double x, double y, double w, double h, double r)
{
    const QString arc = QStringLiteral(" A") + num(r) + u' ' + num(r) + QStringLiteral(" 0 0 1 ");
    return QStringLiteral("M") + num(x + r) + u' ' + num(y) + QStringLiteral(" H") + num(x + w - r) + arc + num(x + w) + u' ' +
           num(y + r) + QStringLiteral(" V") + num(y + h - r) + arc + num(x + w - r) + u' ' + num(y + h) +
           QStringLiteral(" H") + num(x + r) + arc + num(x) + u' ' + num(y + h - r) + QStringLiteral(" V") +
           num(y + r) + arc + num(x + r) + u' ' + num(y) + QStringLiteral(" Z");
}

#define TOVIK_ICON(name, data, fill)                                               \
    const SVGIcon& SVGIcon::name()                                                 \
    {                                                                              \
        static const SVGIcon icon{data, QRectF(0, 0, 20, 20), fill};               \
        return icon;                                                               \
    }

TOVIK_ICON(home, QStringLiteral("M3 9.5 L10 4 L17 9.5 V16 H12.5 V12 H7.5 V16 H3 Z"), false)
TOVIK_ICON(history, circle(10, 10, 7) + QStringLiteral(" M10 6 V10 L13 12"), false)
TOVIK_ICON(insights, QStringLiteral("M4 16 V10 M8 16 V6 M12 16 V9 M16 16 V4"), false)
TOVIK_ICON(cabinet, circle(10, 8, 4.5) + QStringLiteral(" M7.5 12 L6.5 17 L10 15.5 L13.5 17 L12.5 12"), false)
TOVIK_ICON(dictionary, QStringLiteral("M5 4 H14 V16 H5 Z M5 13.5 H14"), false)
TOVIK_ICON(snippets,
           join({circle(6, 6, 2.5), QStringLiteral(" "), circle(6, 14, 2.5), QStringLiteral(" M8 7.5 L16 15 M8 12.5 L16 5")}),
           false)
TOVIK_ICON(style, QStringLiteral("M4 16 L7.5 4 H9 L12.5 16 M5.3 12 H11.2 M14 8 V16 M12 10 H16"), false)
TOVIK_ICON(invite,
           QStringLiteral("M3.5 8 H16.5 V11 H3.5 Z M4.5 11 V16.5 H15.5 V11 M10 8 V16.5 M10 8 C8 8 6 7 6.5 5.5 C7 4 9 5 10 8 "
                          "C11 5 13 4 13.5 5.5 C14 7 12 8 10 8"),
           false)
TOVIK_ICON(feedback, QStringLiteral("M4 5 H16 V13 H9 L5.5 16 V13 H4 Z"), false)
TOVIK_ICON(settings, join({circle(10, 10, 2.5), QStringLiteral(" "), circle(10, 10, 6.5)}), false)
TOVIK_ICON(play, QStringLiteral("M7 5 L15 10 L7 15 Z"), false)
TOVIK_ICON(copy,
           roundedRect(7, 7, 9, 9, 2) +
               QStringLiteral(" M13 7 V5.5 A1.5 1.5 0 0 0 11.5 4 H5.5 A1.5 1.5 0 0 0 4 5.5 V11.5 A1.5 1.5 0 0 0 5.5 13 H7"),
           false)
TOVIK_ICON(flag, QStringLiteral("M5 17 V4 M5 4 H14 L12 7.5 L14 11 H5"), false)
TOVIK_ICON(more,
           join({circle(10, 4.5, 1.4), QStringLiteral(" "), circle(10, 10, 1.4), QStringLiteral(" "), circle(10, 15.5, 1.4)}),
           true)
TOVIK_ICON(showOriginal, QStringLiteral("M5 8 A6 6 0 1 1 4.5 12 M5 4 V8 H9"), false)
TOVIK_ICON(saveAudio, QStringLiteral("M10 4 V13 M6 9 L10 13 L14 9 M4 16 H16"), false)
TOVIK_ICON(trash, QStringLiteral("M5 6 H15 M8 6 V4.5 H12 V6 M6.5 6 L7.2 16 H12.8 L13.5 6"), false)
TOVIK_ICON(edit, QStringLiteral("M4 16 L4.8 12.6 L13.4 4 L16 6.6 L7.4 15.2 Z M11.8 5.6 L14.4 8.2"), false)
TOVIK_ICON(star,
           QStringLiteral("M10 3 L12.1 7.4 L17 8 L13.4 11.3 L14.4 16.1 L10 13.7 L5.6 16.1 L6.6 11.3 L3 8 L7.9 7.4 Z"), false)
TOVIK_ICON(link,
           QStringLiteral("M8.5 11.5 L11.5 8.5 M9 6.5 L10.5 5 A3 3 0 0 1 15 9.5 L13.5 11 M11 13.5 L9.5 15 A3 3 0 0 1 5 10.5 "
                          "L6.5 9"),
           false)
TOVIK_ICON(close, QStringLiteral("M6 6 L14 14 M14 6 L6 14"), false)
TOVIK_ICON(check, QStringLiteral("M4.5 10.5 L8.5 14 L15.5 6"), false)
TOVIK_ICON(arrowRight, QStringLiteral("M4 10 H16 M11 5 L16 10 L11 15"), false)
TOVIK_ICON(chevronDown, QStringLiteral("M6 8 L10 12 L14 8"), false)
TOVIK_ICON(chevronLeft, QStringLiteral("M12 5 L7 10 L12 15"), false)
TOVIK_ICON(chevronRight, QStringLiteral("M8 5 L13 10 L8 15"), false)
TOVIK_ICON(search, circle(9, 9, 5.5) + QStringLiteral(" M13 13 L17 17"), false)
TOVIK_ICON(sort, QStringLiteral("M7 4 V16 M4 7 L7 4 L10 7 M13 16 V4 M10 13 L13 16 L16 13"), false)
TOVIK_ICON(info, circle(10, 10, 7.5) + QStringLiteral(" M10 9 V14 M10 6.2 V6.4"), false)
TOVIK_ICON(upload, QStringLiteral("M10 13 V3 M6 7 L10 3 L14 7 M4 12 V16 H16 V12"), false)
TOVIK_ICON(plus, QStringLiteral("M10 4 V16 M4 10 H16"), false)

TOVIK_ICON(setGeneral,
           QStringLiteral("M3 5.5 H8 M12 5.5 H17 M10 3.5 V7.5 M3 10 H12 M16 10 H17 M14 8 V12 M3 14.5 H5 M9 14.5 H17 M7 12.5 "
                          "V16.5"),
           false)
TOVIK_ICON(setPill, roundedRect(2.5, 6.5, 15, 7, 3.5) + QStringLiteral(" M7.5 9 V11 M10 8.2 V11.8 M12.5 9 V11"), false)
TOVIK_ICON(setSound,
           QStringLiteral("M3.5 8 H6.5 L10.5 4.8 V15.2 L6.5 12 H3.5 Z M13.4 7.6 A3.4 3.4 0 0 1 13.4 12.4 M15.6 5.4 A6.4 6.4 0 "
                          "0 1 15.6 14.6"),
           false)
TOVIK_ICON(setAccount,
           join({circle(10, 10, 7.5), QStringLiteral(" "), circle(10, 8.4, 2.6),
                 QStringLiteral(" M5.3 15.2 C6.4 13.4 8 12.6 10 12.6 C12 12.6 13.6 13.4 14.7 15.2")}),
           false)
TOVIK_ICON(setPrivacy,
           QStringLiteral("M10 2.8 L16 5.2 V9.8 C16 13.3 13.4 15.8 10 17 C6.6 15.8 4 13.3 4 9.8 V5.2 Z M7.4 9.9 L9.2 11.7 "
                          "L12.6 8.3"),
           false)
TOVIK_ICON(setDeveloper, QStringLiteral("M7 6 L3 10 L7 14 M13 6 L17 10 L13 14"), false)
TOVIK_ICON(cloudCheck,
           QStringLiteral("M6.4 15.2 H14 A3.3 3.3 0 0 0 14.5 8.6 A4.6 4.6 0 0 0 5.7 9.5 A2.9 2.9 0 0 0 6.4 15.2 Z M8.3 11.9 "
                          "L9.6 13.2 L12.2 10.6"),
           false)
TOVIK_ICON(cloudDown,
           QStringLiteral("M6.4 15.2 H14 A3.3 3.3 0 0 0 14.5 8.6 A4.6 4.6 0 0 0 5.7 9.5 A2.9 2.9 0 0 0 6.4 15.2 Z M10 9.6 V13.4 "
                          "M8.4 11.8 L10 13.4 L11.6 11.8"),
           false)
TOVIK_ICON(external, QStringLiteral("M8.5 5 H15 V11.5 M15 5 L6 14"), false)
TOVIK_ICON(mic, roundedRect(7.5, 2.8, 5, 9, 2.5) + QStringLiteral(" M4.8 9.6 A5.2 5.2 0 0 0 15.2 9.6 M10 14.8 V17.2"), false)

#undef TOVIK_ICON

Shape SVGPathShape(const QString& d, const QRectF& viewBox)
{
    return Shape::path([d, viewBox](const QRectF& rect) {
        return SVGPathData::fitTransform(viewBox, rect).map(SVGPathData::cached(d));
    });
}

View CalmIcon(const SVGIcon& icon, double size, double lineWidth)
{
    const Shape shape = SVGPathShape(icon.d, icon.viewBox);
    View drawn;
    if (icon.filled) {
        drawn = shape.fill();
    } else {
        StrokeStyle stroke;
        stroke.lineWidth = lineWidth * size / icon.viewBox.width();
        stroke.cap = Qt::RoundCap;
        stroke.join = Qt::RoundJoin;
        stroke.miterLimit = 10;
        drawn = shape.stroke(std::nullopt, stroke);
    }
    return drawn.frame(size, size).accessibilityHidden();
}

} // namespace tovik::design
