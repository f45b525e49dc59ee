#pragma once

#include "platform/accessibility/ax_element.h"

#include <QList>
#include <QString>
#include <optional>

namespace tovik {

// The field a paste went to, as far as it can be told: the application and its focused
// element, or, in a terminal that shows none (xterm, foot), the terminal's window title.
struct PastedField {
    qint32 pid = 0;
    platform::AXElementRef element;
    std::optional<QString> title;

    bool sameAs(const PastedField& other) const;
};

// The text Tovik itself pasted last into each field, and when. Where the text before the
// caret cannot be read (a terminal, a field that shows no text), it stands in for it, so
// that two dictations in a row into that field still get the space between them, even
// with a dictation into another application in between; another field gets none of it.
class LastInsertion {
public:
    // How long a paste is trusted to still end the line the caret is on.
    static constexpr double keptFor = 45;
    // How many fields are remembered at once.
    static constexpr qsizetype fieldsKept = 8;

    void remember(const PastedField& field, const QString& text, double at);
    // The last paste into that field, when it is recent enough.
    std::optional<QString> before(const PastedField& field, double now) const;
    void forget() { m_pastes.clear(); }

private:
    struct Paste {
        PastedField field;
        QString text;
        double at = 0;
    };
    // The newest last.
    QList<Paste> m_pastes;
};

} // namespace tovik
