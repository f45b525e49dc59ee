#include "app/pill/serious_timing.h"
#include "app/design/typography.h"
#include "app/design/type_scale.h"
#include "app/pill/pill_easing.h"
#include "app/pill/pill_state.h"

#include <QFontMetricsF>
#include <cmath>
#include <limits>

namespace tovik::SeriousMotion {

namespace {

QFont namedOr(const QString& face, ui::FontWeight weight)
{
    if (ui::fonts::hasFace(face))
        return ui::Font::custom(face, design::TypeScale::pillText).qfont();
    return ui::Font::system(design::TypeScale::pillText, weight).qfont();
}

QString trimmed(QString s, bool newlinesToo)
{
    auto isSpace = [&](QChar c) {
        return newlinesToo ? c.isSpace() : (c.isSpace() && c != u'\n' && c != u'\r' && c != QChar(0x2028));
    };
    int a = 0, b = int(s.size());
    while (a < b && isSpace(s[a]))
        ++a;
    while (b > a && isSpace(s[b - 1]))
        --b;
    return s.mid(a, b - a);
}

} // namespace

QFont messageFont()
{
    static const QFont font = namedOr(QStringLiteral("Satoshi-Medium"), ui::FontWeight::Medium);
    return font;
}

double textWidth(const QString& text, const std::optional<QFont>& font)
{
    return std::ceil(QFontMetricsF(font ? *font : messageFont()).horizontalAdvance(text));
}

std::optional<QString> micLabel(const std::optional<QString>& mic)
{
    if (!mic)
        return std::nullopt;
    QString name = trimmed(*mic, true);
    if (name.isEmpty())
        return std::nullopt;
    if (textWidth(name) <= 150)
        return name;
    const QString ellipsis = QStringLiteral("…");
    while (!name.isEmpty()) {
        if (textWidth(trimmed(name, false) + ellipsis) <= 150)
            break;
        name.chop(1);
    }
    const int space = int(name.lastIndexOf(u' '));
    if (space >= 0 && name.size() <= 2 * space)
        name = name.left(space);
    // Trim white space and punctuation from both ends.
    int a = 0, b = int(name.size());
    auto loose = [](QChar c) { return c.isSpace() || c.isPunct(); };
    while (a < b && loose(name[a]))
        ++a;
    while (b > a && loose(name[b - 1]))
        --b;
    return name.mid(a, b - a) + ellipsis;
}

QString copiedKeys(const QString& pasteKey)
{
    return PillState::pasteKeyShown(pasteKey);
}

QFont keyCapFont()
{
    static const QFont font = design::Fonts::pillKeyCap().qfont();
    return font;
}

double keyCapWidth(const QString& keys)
{
    return std::max(26.0, textWidth(keys, keyCapFont()) + 10);
}

double messageWidth(const SeriousClock::Message& message)
{
    using K = SeriousClock::Message::Kind;
    switch (message.kind) {
    case K::text: return std::clamp(textWidth(message.text) + 32, 73.0, 300.0);
    case K::note: return 73;
    case K::noSpeech: {
        double w = textWidth(QStringLiteral("No speech heard")) + 32;
        if (const auto label = micLabel(message.mic))
            w += textWidth(*label) + 21;
        return w;
    }
    case K::copied:
        return textWidth(QStringLiteral("Copied to clipboard")) + 32 + keyCapWidth(copiedKeys(message.text));
    case K::cancelled:
        return textWidth(QStringLiteral("Transcript cancelled")) + 16 + 10 + textWidth(QStringLiteral("Undo")) + 18 + 5;
    }
    return 73;
}

NoteGeometry noteGeometry(const PillNote::Note& note, double rise, QPointF center)
{
    static const QFont detailFont = namedOr(QStringLiteral("Satoshi-Regular"), ui::FontWeight::Regular);
    const double titleW = textWidth(note.title);
    const double detailW = textWidth(note.detail, detailFont);
    double chipW = 0;
    if (note.action)
        chipW = textWidth(*note.action == PillNote::Action::signIn ? QStringLiteral("Sign in") : QStringLiteral("Settings")) + 18;
    const double anchorY = center.y() - 21 + 5 * (1 - rise);
    const double w = std::max(titleW, detailW) + 14 + (note.action ? chipW + 18 : 0) + 14;
    NoteGeometry g;
    g.card = QRectF(center.x() - w / 2, anchorY - 54, w, 54);
    g.anchor = QPointF(center.x(), anchorY);
    g.scale = 0.97 + 0.03 * rise;
    if (note.action)
        g.chip = QRectF(g.card.right() - 12 - chipW, g.card.center().y() - 11, chipW, 22);
    return g;
}

double introEnd(PillIntro intro)
{
    switch (intro) {
    case PillIntro::rises: return 0.40;
    case PillIntro::meets: return 0.42;
    case PillIntro::draws: return 0.38;
    case PillIntro::none: return 0;
    }
    return 0;
}

double lineOpeningEnd(PillIntro intro)
{
    switch (intro) {
    case PillIntro::rises: return 0.76;
    case PillIntro::meets: return 0.78;
    case PillIntro::draws: return 0.74;
    case PillIntro::none: return 0.46;
    }
    return 0.46;
}

double openingEnd(const SeriousClock& clock)
{
    if (clock.cold)
        return 0;
    return clock.wait == PillWait::line ? lineOpeningEnd(clock.intro) : introEnd(clock.intro);
}

namespace {
bool heard(const SeriousClock& c) { return c.voice && (!c.release || *c.voice <= *c.release); }
} // namespace

double startOfFinish(const SeriousClock& clock, const SeriousClock::Ending& kind, double at)
{
    if (kind.kind != SeriousClock::Ending::Kind::error)
        return at;
    const double other = heard(clock) || clock.cold ? clock.release.value_or(at) + 0.25 : openingEnd(clock);
    return std::max(at, other);
}

std::optional<double> messageStart(const SeriousClock& clock)
{
    using EK = SeriousClock::Ending::Kind;
    if (clock.message && clock.ending) {
        const auto& e = *clock.ending;
        switch (e.kind) {
        case EK::error:
            return startOfFinish(clock, e, e.at) + (clock.message->kind == SeriousClock::Message::Kind::note ? 0.8 : 0.95);
        case EK::cancel: return e.at + 0.35;
        default: return e.at + 0.2;
        }
    }
    return clock.messageAt;
}

double end(const SeriousClock& clock)
{
    using EK = SeriousClock::Ending::Kind;
    if (clock.blank)
        return 0;
    if (clock.goneAt)
        return *clock.goneAt + (clock.message && clock.message->kind == SeriousClock::Message::Kind::note ? 0.35 : 0.3);
    if (clock.ending && !clock.message) {
        const auto& e = *clock.ending;
        const double s = startOfFinish(clock, e, e.at);
        switch (e.kind) {
        case EK::success:
            switch (e.finish) {
            case PillFinish::inSync: return s + 0.62;
            case PillFinish::quickFold: return s + 0.38;
            case PillFinish::none: return s + 0.18;
            }
            return s + 0.62;
        case EK::error: return s + 1.25;
        default: return e.at + 0.5;
        }
    }
    return std::numeric_limits<double>::infinity();
}

double morph(double dt, bool reduced)
{
    if (dt <= 0)
        return 0;
    if (reduced)
        return Ease::easeInOutCubic(Ease::clamp01(dt / 0.15));
    static const CubicBezier curve{0.05, 0.6, 0.4, 0.95};
    return curve(Ease::clamp01(dt / 0.1));
}

} // namespace tovik::SeriousMotion
