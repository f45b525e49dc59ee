#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>
#include <variant>

namespace tovik::platform {

// A range of text in UTF-16 code units.
struct TextRange {
    qint64 location = 0;
    qint64 length = 0;

    qint64 end() const { return location + length; }
    bool operator==(const TextRange&) const = default;
};

class AXElement;
using AXElementRef = std::shared_ptr<AXElement>;

// The value of one accessibility attribute.
using AXValue = std::variant<bool, qint64, QString, QUrl, TextRange, QPointF, QSizeF, AXElementRef,
                             QList<AXElementRef>>;

// One element of another application's accessibility tree, addressed by the attribute
// names of the accessibility interface the controllers were written against ("AXRole",
// "AXValue", ...). Each implementation maps them onto its own interface; a failed call,
// a missing attribute and a time-out all read as an absent value.
class AXElement {
public:
    virtual ~AXElement() = default;

    virtual std::optional<AXValue> attribute(const QString& name) const = 0;
    virtual std::optional<AXValue> parameterizedAttribute(const QString& name, const AXValue& parameter) const = 0;
    // Absent when the question itself failed.
    virtual std::optional<bool> isSettable(const QString& name) const = 0;
    virtual bool setAttribute(const QString& name, const AXValue& value) = 0;
    // The same element of the same application.
    virtual bool equals(const AXElement& other) const = 0;
    // Bounds every later call on this element and the elements reached from it.
    virtual void setMessagingTimeout(double seconds) = 0;
};

// The accessibility interface of the session.
class Accessibility {
public:
    virtual ~Accessibility() = default;

    // The element that has keyboard focus anywhere in the session, or none.
    virtual AXElementRef focusedElement() = 0;
    // Whether the last focusedElement() gave none because the answers did not come in time (a
    // busy application, a loaded machine), not because nothing has the focus.
    virtual bool focusReadLate() const { return false; }
    // The element of a running application, or none when it exposes no tree.
    virtual AXElementRef applicationElement(qint32 pid) = 0;
    // Whether an application that exposes a tree leaves a question of its own unanswered
    // now (stopped, or its main thread busy); false for one that answers or has no tree.
    virtual bool isUnresponsive(qint32 pid) = 0;
    // Whether this process may use the accessibility interface at all.
    virtual bool isTrusted() = 0;
};

} // namespace tovik::platform
