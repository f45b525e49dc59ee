#pragma once

#include <QRectF>
#include <QString>
#include <functional>
#include <optional>

#include "ui/time/animation.h"
#include "ui/view/view.h"

namespace tovik::ui {

class Runtime;
struct Placed;

// A handle on the scroll view around a ScrollViewReader, to bring one of the reader's views
// (known by its id()) into sight from code: a detail that opens below the fold, a row picked
// elsewhere.
class ScrollProxy {
public:
    ScrollProxy() = default;
    ScrollProxy(Runtime* runtime, QString reader) : m_runtime(runtime), m_reader(std::move(reader)) {}

    // Scrolls the enclosing scroll view as little as needed for the view with that id to be
    // visible (its top when it is taller than the scroll view), along the animation's curve
    // when one is given. The view is looked for where the next pass places it, so a change
    // made together with the call (a detail that grows) is taken into account. Nothing
    // happens outside a scroll view, in an offscreen render, or when no view has that id;
    // a wheel turned while it moves stops it.
    void scrollTo(const QString& id, std::optional<Animation> animation = std::nullopt) const;

private:
    Runtime* m_runtime = nullptr;
    QString m_reader;
};

// A view whose content gets a proxy for the scroll view it is placed in.
View ScrollViewReader(std::function<View(const ScrollProxy&)> content);

// In a still render, the scroll views around the view scroll as little as they must to show
// it, so that a state forced on it (a hover) is drawn where it can be seen. Live, and where
// it is in sight already, it changes nothing.
View KeptInSight(View view);
// A page that a still render draws whole rather than in a scroll view: moved up as little as
// it must for a view kept in sight inside it to show within its frame.
View ScrolledIntoSight(View page);
// Where the first view kept in sight under `node` was placed (root points), if any.
std::optional<QRectF> keptInSightFrame(const Placed& node);

// Set by a scroll view while it places its content: where the content's scroll offset is
// kept, the scroll view's frame (root points) and how far it scrolls.
class EnclosingScroll {
public:
    struct Scope {
        QString offsetKey;
        QRectF frame;
        double maxOffset = 0;
    };
    EnclosingScroll(const Runtime& runtime, Scope scope);
    ~EnclosingScroll();
    EnclosingScroll(const EnclosingScroll&) = delete;
    EnclosingScroll& operator=(const EnclosingScroll&) = delete;

    // The innermost scroll view placing its content in this runtime now, if any.
    static std::optional<Scope> current(const Runtime& runtime);

private:
    const Runtime* m_runtime;
};

} // namespace tovik::ui
