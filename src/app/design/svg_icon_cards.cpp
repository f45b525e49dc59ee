#include "app/design/svg_icon.h"

namespace tovik::design {

namespace {
const QString sparkPath = QStringLiteral("M10 3 L11.6 8.4 L17 10 L11.6 11.6 L10 17 L8.4 11.6 L3 10 L8.4 8.4 Z");
} // namespace

const SVGIcon& SVGIcon::spark()
{
    static const SVGIcon icon{sparkPath, QRectF(0, 0, 20, 20), true};
    return icon;
}

const SVGIcon& SVGIcon::sparkLine()
{
    static const SVGIcon icon{sparkPath, QRectF(0, 0, 20, 20), false};
    return icon;
}

const SVGIcon& SVGIcon::lock()
{
    // The body, a rounded rectangle from (5, 9) to (15, 17), then the shackle.
    static const SVGIcon icon{QStringLiteral("M7.0 9.0 H13.0 A2.0 2.0 0 0 1 15.0 11.0 V15.0 A2.0 2.0 0 0 1 13.0 17.0 "
                                             "H7.0 A2.0 2.0 0 0 1 5.0 15.0 V11.0 A2.0 2.0 0 0 1 7.0 9.0 Z "
                                             "M7 9 V6.5 A3 3 0 0 1 13 6.5 V9"),
                              QRectF(0, 0, 20, 20), false};
    return icon;
}

const SVGIcon& SVGIcon::eye()
{
    static const SVGIcon icon{QStringLiteral("M1.7 10 C3.7 6.3 6.6 4.4 10 4.4 C13.4 4.4 16.3 6.3 18.3 10 C16.3 13.7 13.4 "
                                             "15.6 10 15.6 C6.6 15.6 3.7 13.7 1.7 10 Z ")
                                  + circle(10, 10, 2.4),
                              QRectF(0, 0, 20, 20), false};
    return icon;
}

const SVGIcon& SVGIcon::obWarning()
{
    static const SVGIcon icon{QStringLiteral("M10 3.5 L17.5 16.5 H2.5 Z M10 8.5 V12 M10 14.2 V14.4"), QRectF(0, 0, 20, 20), false};
    return icon;
}

} // namespace tovik::design
