#pragma once

#include <QRectF>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <variant>

#include "core/insights/milestones.h"
#include "core/seals/moment.h"
#include "ui/view/view.h"

namespace tovik {

// What a moment's card says: the occasion, a title, a sentence, an emphasised fact, the
// main button, and the picture beside the words.
struct MomentNoteContent {
    struct SealObject {
        QString id;
        bool operator==(const SealObject&) const = default;
    };
    struct BookObject {
        Milestone book;
        bool operator==(const BookObject&) const = default;
    };
    struct MapDot {
        bool operator==(const MapDot&) const = default;
    };
    struct AppIcon {
        bool operator==(const AppIcon&) const = default;
    };
    using Object = std::variant<SealObject, BookObject, MapDot, AppIcon>;
    using Fact = std::pair<QString, QString>; // strong, rest

    QString eyebrow;
    QString title;
    QString line;
    std::optional<Fact> last;
    QString button;
    Object object = MapDot{};

    // `words`: the all-time word count when known; `sealFact`: the fact offered for a
    // seals moment.
    static MomentNoteContent of(const Moment& moment, std::optional<qint64> words, std::optional<Fact> sealFact);
    // The last word of a person's name.
    static QString surname(const QString& name);
    bool operator==(const MomentNoteContent&) const = default;
};

// The card of one moment at `t` seconds since it was shown; `closing` counts the seconds
// since its close began (doubled for a fast close). Only the two buttons take clicks.
struct MomentNote {
    MomentNoteContent content;
    double t = 0;
    std::optional<double> closing;
    bool reduced = false;
    std::function<void()> onAction;
    std::function<void()> onClose;
    // Reports where each button stands after layout (0: the main button, 1: "Later").
    std::function<void(int, const QRectF&)> onTarget;

    // The card's own motion: how far up it has risen, faded in and grown.
    struct Motion {
        double opacity = 1;
        double offset = 0;
        double scale = 1;
        double blur = 0;
    };
    static Motion motion(double t, std::optional<double> closing, bool reduced);
    ui::View body() const;

    // The shadows blurred for the cards shown (about 2.7 MB each): a card may not come
    // again for days, so they are dropped once none is up. Main thread only.
    static void forgetShadows();
    static qsizetype shadowsKept();
};

} // namespace tovik
