#include "ui/draw/shape.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>

namespace tovik::ui {

namespace {

bool isSeparator(QChar c)
{
    switch (c.unicode()) {
    case u' ':
    case u',':
    case u'\t':
    case u'\n':
    case 0x0B:
    case 0x0C:
    case u'\r':
    case 0x85:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

// The read position over the path data.
class Tokens {
public:
    explicit Tokens(const QString& s) : m_s(s) {}

    void skip()
    {
        while (m_i < m_s.size() && isSeparator(m_s[m_i]))
            ++m_i;
    }

    // A command letter (consumed), or the default for an implicit repetition.
    std::optional<QChar> nextCommand(QChar fallback)
    {
        skip();
        if (m_i >= m_s.size())
            return std::nullopt;
        const QChar c = m_s[m_i];
        if (c.isLetter() && c != u'e' && c != u'E') {
            ++m_i;
            return c;
        }
        return fallback;
    }

    std::optional<double> number()
    {
        skip();
        const qsizetype start = m_i;
        if (m_i < m_s.size() && (m_s[m_i] == u'-' || m_s[m_i] == u'+'))
            ++m_i;
        bool dot = false;
        while (m_i < m_s.size()) {
            const QChar c = m_s[m_i];
            if (c >= u'0' && c <= u'9') {
                ++m_i;
            } else if (c == u'.' && !dot) {
                dot = true;
                ++m_i;
            } else if (c == u'e' || c == u'E') {
                ++m_i;
                if (m_i < m_s.size() && (m_s[m_i] == u'-' || m_s[m_i] == u'+'))
                    ++m_i;
            } else {
                break;
            }
        }
        const QByteArray text = m_s.mid(start, m_i - start).toLatin1();
        char* end = nullptr;
        const double value = text.isEmpty() ? 0 : std::strtod(text.constData(), &end);
        // The whole text must convert; an overflow to infinity is no number either.
        if (text.isEmpty() || end != text.constData() + text.size() || !std::isfinite(value)) {
            m_i = start;
            return std::nullopt;
        }
        return value;
    }

    std::optional<bool> flag()
    {
        skip();
        if (m_i < m_s.size() && (m_s[m_i] == u'0' || m_s[m_i] == u'1'))
            return m_s[m_i++] == u'1';
        return std::nullopt;
    }

private:
    const QString& m_s;
    qsizetype m_i = 0;
};

void arc(QPainterPath& path, QPointF from, double rx, double ry, double angle, bool large, bool sweep, QPointF to)
{
    if (from == to)
        return;
    if (rx == 0 || ry == 0 || std::isnan(rx) || std::isnan(ry)) {
        path.lineTo(to);
        return;
    }
    const double phi = angle * std::numbers::pi / 180;
    const double c = std::cos(phi), s = std::sin(phi);
    rx = std::abs(rx);
    ry = std::abs(ry);
    const double dx = (from.x() - to.x()) / 2, dy = (from.y() - to.y()) / 2;
    const double xp = c * dx + s * dy, yp = -s * dx + c * dy;
    const double lambda = xp * xp / (rx * rx) + yp * yp / (ry * ry);
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double den = rx * rx * yp * yp + ry * ry * xp * xp;
    double k = den == 0 ? 0 : std::sqrt(std::max(0.0, (rx * rx * ry * ry - rx * rx * yp * yp - ry * ry * xp * xp) / den));
    if (large == sweep)
        k = -k;
    const double cxp = k * rx * yp / ry, cyp = -k * ry * xp / rx;
    const double cx = c * cxp - s * cyp + (from.x() + to.x()) / 2;
    const double cy = s * cxp + c * cyp + (from.y() + to.y()) / 2;
    const double ux = (xp - cxp) / rx, uy = (yp - cyp) / ry;
    const double vx = (-xp - cxp) / rx, vy = (-yp - cyp) / ry;
    const double theta1 = std::atan2(uy, ux);
    double delta = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    if (!sweep && delta > 0)
        delta -= 2 * std::numbers::pi;
    else if (sweep && delta < 0)
        delta += 2 * std::numbers::pi;
    // Numbers near the edge of double precision leave no finite geometry: draw nothing
    // rather than loop over an endless segment count.
    const double count = std::ceil(std::abs(delta) / (std::numbers::pi / 2) - 0.001);
    if (!std::isfinite(count) || !std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(rx * ry))
        return;
    const int n = std::max(1, int(count));
    const double step = delta / n;
    const double t = 4.0 / 3.0 * std::tan(step / 4);
    auto map = [&](double p, double q) { return QPointF(cx + c * rx * p - s * ry * q, cy + s * rx * p + c * ry * q); };
    double a = theta1;
    for (int i = 0; i < n; ++i) {
        const double b = a + step;
        path.cubicTo(map(std::cos(a) - t * std::sin(a), std::sin(a) + t * std::cos(a)),
                     map(std::cos(b) + t * std::sin(b), std::sin(b) - t * std::cos(b)), map(std::cos(b), std::sin(b)));
        a = b;
    }
}

} // namespace

QPainterPath parseSvgPath(const QString& data)
{
    QPainterPath path;
    Tokens tokens(data);
    QPointF current, start;
    std::optional<QPointF> cubicControl, quadControl;
    std::optional<QChar> command = tokens.nextCommand(u'M');
    while (command) {
        const QChar letter = *command;
        const bool relative = letter.isLower();
        const QChar kind = letter.toUpper();
        const QPointF origin = relative ? current : QPointF();
        auto point = [&]() -> std::optional<QPointF> {
            auto x = tokens.number();
            if (!x)
                return std::nullopt;
            auto y = tokens.number();
            if (!y)
                return std::nullopt;
            return QPointF(*x, *y) + origin;
        };
        std::optional<QPointF> nextCubic, nextQuad;
        switch (kind.unicode()) {
        case u'M': {
            auto p = point();
            if (!p)
                return path;
            path.moveTo(*p);
            current = start = *p;
            break;
        }
        case u'L': {
            auto p = point();
            if (!p)
                return path;
            path.lineTo(*p);
            current = *p;
            break;
        }
        case u'H': {
            auto x = tokens.number();
            if (!x)
                return path;
            current.setX(*x + origin.x());
            path.lineTo(current);
            break;
        }
        case u'V': {
            auto y = tokens.number();
            if (!y)
                return path;
            current.setY(*y + origin.y());
            path.lineTo(current);
            break;
        }
        case u'C': {
            auto c1 = point();
            auto c2 = c1 ? point() : std::nullopt;
            auto p = c2 ? point() : std::nullopt;
            if (!p)
                return path;
            path.cubicTo(*c1, *c2, *p);
            nextCubic = *c2;
            current = *p;
            break;
        }
        case u'S': {
            auto c2 = point();
            auto p = c2 ? point() : std::nullopt;
            if (!p)
                return path;
            const QPointF c1 = cubicControl ? current * 2 - *cubicControl : current;
            path.cubicTo(c1, *c2, *p);
            nextCubic = *c2;
            current = *p;
            break;
        }
        case u'Q': {
            auto c1 = point();
            auto p = c1 ? point() : std::nullopt;
            if (!p)
                return path;
            path.quadTo(*c1, *p);
            nextQuad = *c1;
            current = *p;
            break;
        }
        case u'T': {
            auto p = point();
            if (!p)
                return path;
            const QPointF c1 = quadControl ? current * 2 - *quadControl : current;
            path.quadTo(c1, *p);
            nextQuad = c1;
            current = *p;
            break;
        }
        case u'A': {
            auto rx = tokens.number();
            auto ry = rx ? tokens.number() : std::nullopt;
            auto angle = ry ? tokens.number() : std::nullopt;
            auto large = angle ? tokens.flag() : std::nullopt;
            auto sweep = large ? tokens.flag() : std::nullopt;
            auto end = sweep ? point() : std::nullopt;
            if (!end)
                return path;
            arc(path, current, *rx, *ry, *angle, *large, *sweep, *end);
            current = *end;
            break;
        }
        case u'Z':
            path.closeSubpath();
            current = start;
            break;
        default:
            return path;
        }
        cubicControl = nextCubic;
        quadControl = nextQuad;
        if (kind == u'Z') {
            // A closepath takes no numbers: only a new command letter goes on.
            tokens.skip();
            auto next = tokens.nextCommand(QChar());
            if (!next || next->isNull())
                return path;
            command = next;
            continue;
        }
        const QChar repeat = letter == u'M' ? QChar(u'L') : letter == u'm' ? QChar(u'l') : letter;
        command = tokens.nextCommand(repeat);
    }
    return path;
}

} // namespace tovik::ui
