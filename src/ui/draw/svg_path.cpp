#include <QPainterPath>
#include <QString>
#include <cmath>
#include <numbers>

#include "ui/draw/shape.h"

namespace tovik::ui {

namespace {

class PathReader {
public:
    explicit PathReader(const QString& s) : m_s(s) {}

    void skipSeparators()
    {
        while (m_i < m_s.size() && (m_s[m_i].isSpace() || m_s[m_i] == u','))
            ++m_i;
    }
    bool atEnd()
    {
        skipSeparators();
        return m_i >= m_s.size();
    }
    bool nextIsNumber()
    {
        skipSeparators();
        if (m_i >= m_s.size())
            return false;
        const QChar c = m_s[m_i];
        return c.isDigit() || c == u'-' || c == u'+' || c == u'.';
    }
    QChar command()
    {
        skipSeparators();
        return m_s[m_i++];
    }
    // A number as SVG writes them: "1.5.5" is 1.5 then .5, "1-2" is 1 then -2.
    std::optional<double> number()
    {
        skipSeparators();
        const qsizetype start = m_i;
        if (m_i < m_s.size() && (m_s[m_i] == u'-' || m_s[m_i] == u'+'))
            ++m_i;
        bool dot = false, digits = false;
        while (m_i < m_s.size()) {
            const QChar c = m_s[m_i];
            if (c.isDigit()) {
                digits = true;
            } else if (c == u'.' && !dot) {
                dot = true;
            } else if ((c == u'e' || c == u'E') && digits) {
                ++m_i;
                if (m_i < m_s.size() && (m_s[m_i] == u'-' || m_s[m_i] == u'+'))
                    ++m_i;
                while (m_i < m_s.size() && m_s[m_i].isDigit())
                    ++m_i;
                break;
            } else {
                break;
            }
            ++m_i;
        }
        if (!digits)
            return std::nullopt;
        return m_s.mid(start, m_i - start).toDouble();
    }
    // Arc flags may be written without separators ("a1 1 0 011 1").
    std::optional<bool> flag()
    {
        skipSeparators();
        if (m_i < m_s.size() && (m_s[m_i] == u'0' || m_s[m_i] == u'1'))
            return m_s[m_i++] == u'1';
        return std::nullopt;
    }

private:
    const QString& m_s;
    qsizetype m_i = 0;
};

double angleBetween(double ux, double uy, double vx, double vy)
{
    const double a = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    return a;
}

// Endpoint arc to cubic Béziers, after the SVG implementation notes (F.6.5).
void arcTo(QPainterPath& path, QPointF from, double rx, double ry, double phiDeg, bool large, bool sweep, QPointF to)
{
    if (from == to)
        return;
    rx = std::abs(rx);
    ry = std::abs(ry);
    if (rx == 0 || ry == 0) {
        path.lineTo(to);
        return;
    }
    const double phi = phiDeg * std::numbers::pi / 180;
    const double cp = std::cos(phi), sp = std::sin(phi);
    const double dx = (from.x() - to.x()) / 2, dy = (from.y() - to.y()) / 2;
    const double x1 = cp * dx + sp * dy, y1 = -sp * dx + cp * dy;
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    double coef = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
    if (large == sweep)
        coef = -coef;
    const double cxp = coef * rx * y1 / ry, cyp = -coef * ry * x1 / rx;
    const double cx = cp * cxp - sp * cyp + (from.x() + to.x()) / 2;
    const double cy = sp * cxp + cp * cyp + (from.y() + to.y()) / 2;
    const double theta1 = angleBetween(1, 0, (x1 - cxp) / rx, (y1 - cyp) / ry);
    double delta = angleBetween((x1 - cxp) / rx, (y1 - cyp) / ry, (-x1 - cxp) / rx, (-y1 - cyp) / ry);
    if (!sweep && delta > 0)
        delta -= 2 * std::numbers::pi;
    else if (sweep && delta < 0)
        delta += 2 * std::numbers::pi;

    const int segments = int(std::ceil(std::abs(delta) / (std::numbers::pi / 2) - 1e-9));
    const double step = delta / std::max(segments, 1);
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    auto point = [&](double t) {
        const double x = rx * std::cos(t), y = ry * std::sin(t);
        return QPointF(cp * x - sp * y + cx, sp * x + cp * y + cy);
    };
    auto deriv = [&](double t) {
        const double x = -rx * std::sin(t), y = ry * std::cos(t);
        return QPointF(cp * x - sp * y, sp * x + cp * y);
    };
    double t = theta1;
    for (int i = 0; i < std::max(segments, 1); ++i) {
        const double t2 = t + step;
        const QPointF p1 = point(t), p2 = point(t2);
        path.cubicTo(p1 + deriv(t) * k, p2 - deriv(t2) * k, i == segments - 1 ? to : p2);
        t = t2;
    }
}

} // namespace

QPainterPath parseSvgPath(const QString& data)
{
    QPainterPath path;
    PathReader r(data);
    QPointF current, start, lastControl;
    QChar lastCommand;
    while (!r.atEnd()) {
        QChar cmd = r.command();
        if (!cmd.isLetter())
            break; // malformed data: keep what was read so far
        const bool rel = cmd.isLower();
        const QChar up = cmd.toUpper();
        auto pt = [&](double x, double y) { return rel ? current + QPointF(x, y) : QPointF(x, y); };
        bool first = true;
        do {
            if (up == u'Z') {
                path.closeSubpath();
                current = start;
                break;
            }
            if (up == u'M' || up == u'L' || up == u'T') {
                auto x = r.number(), y = r.number();
                if (!x || !y)
                    return path;
                const QPointF p = pt(*x, *y);
                if (up == u'M' && first) {
                    path.moveTo(p);
                    start = p;
                } else if (up == u'T') {
                    const bool smooth = lastCommand == u'Q' || lastCommand == u'T';
                    const QPointF c = smooth ? current * 2 - lastControl : current;
                    path.quadTo(c, p);
                    lastControl = c;
                } else {
                    path.lineTo(p);
                }
                current = p;
            } else if (up == u'H' || up == u'V') {
                auto v = r.number();
                if (!v)
                    return path;
                if (up == u'H')
                    current.setX(rel ? current.x() + *v : *v);
                else
                    current.setY(rel ? current.y() + *v : *v);
                path.lineTo(current);
            } else if (up == u'C' || up == u'S') {
                QPointF c1;
                if (up == u'C') {
                    auto x1 = r.number(), y1 = r.number();
                    if (!x1 || !y1)
                        return path;
                    c1 = pt(*x1, *y1);
                } else {
                    const bool smooth = lastCommand == u'C' || lastCommand == u'S';
                    c1 = smooth ? current * 2 - lastControl : current;
                }
                auto x2 = r.number(), y2 = r.number(), x = r.number(), y = r.number();
                if (!x2 || !y2 || !x || !y)
                    return path;
                const QPointF c2 = pt(*x2, *y2), p = pt(*x, *y);
                path.cubicTo(c1, c2, p);
                lastControl = c2;
                current = p;
            } else if (up == u'Q') {
                auto x1 = r.number(), y1 = r.number(), x = r.number(), y = r.number();
                if (!x1 || !y1 || !x || !y)
                    return path;
                const QPointF c = pt(*x1, *y1), p = pt(*x, *y);
                path.quadTo(c, p);
                lastControl = c;
                current = p;
            } else if (up == u'A') {
                auto rx = r.number(), ry = r.number(), phi = r.number();
                auto large = r.flag(), sweep = r.flag();
                auto x = r.number(), y = r.number();
                if (!rx || !ry || !phi || !large || !sweep || !x || !y)
                    return path;
                const QPointF p = pt(*x, *y);
                arcTo(path, current, *rx, *ry, *phi, *large, *sweep, p);
                current = p;
            } else {
                return path; // unknown command
            }
            lastCommand = up == u'M' ? QChar(u'L') : up;
            first = false;
        } while (r.nextIsNumber());
        lastCommand = up;
    }
    return path;
}

} // namespace tovik::ui
