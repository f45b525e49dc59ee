#pragma once

#include "app/pipeline/controller_fixture.h"
#include "core/concurrency/main_timer.h"
#include "core/concurrency/clock.h"
#include "platform/accessibility/ax_names.h"

#include <QStringList>

namespace tovik::test {

// The fixture's field as an editor would behave: Control-V replaces the selection with the
// clipboard's text, Control-Z and Control-Shift-Z step through its history (an undone paste
// selects again what it had replaced), Control-C puts the selection on the clipboard. Its
// text, selection and length are what accessibility reads.
class FakeEditor {
public:
    explicit FakeEditor(ControllerFixture& f, QString initial = {})
        : m_f(f)
    {
        m_undo.append(std::move(initial));
        m_f.field->setSettable(platform::AXNames::selectedTextRange);
        m_f.field->setOnSet([this](platform::FakeAXElement&, const QString& name, const platform::AXValue& value) {
            if (name != platform::AXNames::selectedTextRange)
                return false;
            m_selection = std::get<platform::TextRange>(value);
            publish();
            return true;
        });
        m_f.field->setParameterized([this](const QString& name, const platform::AXValue& value) -> std::optional<platform::AXValue> {
            if (name != platform::AXNames::stringForRange)
                return std::nullopt;
            const auto range = std::get<platform::TextRange>(value);
            return text().mid(range.location, range.length);
        });
        m_f.poster.setOnPost([this](const platform::KeyStroke& stroke) { key(stroke); });
        m_selection = {0, 0};
        publish();
    }

    QString text() const { return m_undo[m_at]; }
    void select(qint64 from, qint64 length)
    {
        m_selection = {from, length};
        publish();
    }
    void selectAll() { select(0, text().size()); }
    // Keys this editor does not act on (the application ignores them).
    bool deaf = false;
    // Seconds the application takes to answer a copy.
    double copyDelay = 0;
    // When each paste arrived (uptime).
    QList<double> pastedAt;

private:
    void key(const platform::KeyStroke& stroke)
    {
        if (deaf || !stroke.modifiers.testFlag(platform::KeyModifier::Control))
            return;
        const bool shift = stroke.modifiers.testFlag(platform::KeyModifier::Shift);
        if (stroke.keyCode == 55) { // v
            const QString pasted = m_f.clipboard.plainText().value_or(QString());
            QString next = text();
            next.replace(m_selection.location, m_selection.length, pasted);
            m_undo = m_undo.mid(0, m_at + 1);
            m_undo.append(next);
            m_replaced = m_replaced.mid(0, m_at);
            m_replaced.append(m_selection);
            ++m_at;
            m_selection = {m_selection.location + pasted.size(), 0};
            pastedAt.append(Clock::current().uptime());
        } else if (stroke.keyCode == 52 && !shift && m_at > 0) { // z
            --m_at;
            m_selection = m_replaced[m_at];
        } else if (stroke.keyCode == 52 && shift && m_at + 1 < m_undo.size()) {
            ++m_at;
            m_selection = {text().size(), 0};
        } else if (stroke.keyCode == 54 && m_selection.length > 0) { // c
            const QByteArray copied = text().mid(m_selection.location, m_selection.length).toUtf8();
            const auto answer = [this, copied] {
                m_f.clipboard.write({platform::ClipboardItem{{platform::ClipboardTypes::plainText, copied}}});
            };
            if (copyDelay > 0)
                MainTimer::after(copyDelay, answer);
            else
                answer();
        }
        publish();
    }
    void publish()
    {
        m_f.field->set(platform::AXNames::value, text());
        m_f.field->set(platform::AXNames::numberOfCharacters, qint64(text().size()));
        m_f.field->set(platform::AXNames::selectedTextRange, m_selection);
        m_f.field->set(platform::AXNames::selectedText, text().mid(m_selection.location, m_selection.length));
    }

    ControllerFixture& m_f;
    QStringList m_undo;
    QList<platform::TextRange> m_replaced; // what each step's paste replaced
    qsizetype m_at = 0;
    platform::TextRange m_selection;
};

} // namespace tovik::test
