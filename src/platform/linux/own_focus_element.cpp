#include "platform/linux/own_focus_element.h"

#include "platform/accessibility/ax_names.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

namespace tovik::platform {

namespace N = AXNames;

namespace {

// One focused field of our own; every read goes back to the live object, which may have
// gone by then (the read is then absent, as a failed call is elsewhere).
class OwnFocusElement final : public AXElement {
public:
    explicit OwnFocusElement(QObject* object) : m_object(object) {}

    std::optional<AXValue> attribute(const QString& name) const override
    {
        QAccessibleInterface* a = iface();
        if (!a)
            return std::nullopt;
        QAccessibleTextInterface* text = a->textInterface();
        const QAccessible::State state = a->state();
        if (name == N::role)
            return AXValue(state.multiLine ? N::textArea : N::textField);
        if (name == N::subrole)
            return state.passwordEdit ? std::optional<AXValue>(N::secureTextField) : std::nullopt;
        if (name == N::editable)
            return AXValue(bool(state.editable) && !state.readOnly);
        if (name == N::title || name == N::description)
            return AXValue(a->text(QAccessible::Name));
        if (!text || state.passwordEdit)
            return std::nullopt;
        if (name == N::value)
            return AXValue(text->text(0, text->characterCount()));
        if (name == N::numberOfCharacters)
            return AXValue(qint64(text->characterCount()));
        if (name == N::selectedTextRange) {
            int start = 0, end = 0;
            if (text->selectionCount() > 0)
                text->selection(0, &start, &end);
            else
                start = end = text->cursorPosition();
            return AXValue(TextRange{start, end - start});
        }
        if (name == N::selectedText) {
            if (text->selectionCount() == 0)
                return AXValue(QString());
            int start = 0, end = 0;
            text->selection(0, &start, &end);
            return AXValue(text->text(start, end));
        }
        return std::nullopt;
    }

    std::optional<AXValue> parameterizedAttribute(const QString& name, const AXValue& parameter) const override
    {
        QAccessibleInterface* a = iface();
        QAccessibleTextInterface* text = a ? a->textInterface() : nullptr;
        const auto* range = std::get_if<TextRange>(&parameter);
        if (!text || !range || name != N::stringForRange || a->state().passwordEdit)
            return std::nullopt;
        return AXValue(text->text(int(range->location), int(range->end())));
    }

    std::optional<bool> isSettable(const QString& name) const override
    {
        QAccessibleInterface* a = iface();
        if (!a)
            return std::nullopt;
        const bool editable = a->state().editable && !a->state().readOnly;
        return (name == N::value || name == N::selectedTextRange) && editable;
    }

    // The paste key is how text reaches the field, as for any other application's.
    bool setAttribute(const QString&, const AXValue&) override { return false; }

    bool equals(const AXElement& other) const override
    {
        const auto* own = dynamic_cast<const OwnFocusElement*>(&other);
        return own && own->m_object == m_object;
    }

    void setMessagingTimeout(double) override {}

private:
    QAccessibleInterface* iface() const { return m_object ? QAccessible::queryAccessibleInterface(m_object) : nullptr; }

    QPointer<QObject> m_object;
};

} // namespace

AXElementRef ownFocusedElement()
{
    const QWindow* window = QGuiApplication::focusWindow();
    QObject* focus = QGuiApplication::focusObject();
    if (!window || !window->isActive() || !focus)
        return nullptr;
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(focus);
    if (!a || a->role() != QAccessible::EditableText)
        return nullptr;
    return std::make_shared<OwnFocusElement>(focus);
}

} // namespace tovik::platform
