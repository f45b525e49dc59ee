#pragma once

#include "app/practice/practice_lesson.h"
#include "app/practice/practice_text.h"
#include "ui/view/view.h"

#include <QStringList>
#include <optional>

namespace tovik {

// A lesson's mock application (an e-mail, a chat channel, a text conversation, a note)
// drawn around one real practice box. Fixed colours: the same in both appearances. A click
// anywhere in the box's area gives it the keyboard.
struct PracticeCardSpec {
    PracticeChrome chrome;
    ui::Binding<QString> text;
    PracticeTextHandle* handle = nullptr;
    std::optional<QString> placeholder; // the e-mail body's grey prompt
};
ui::View PracticeCard(const PracticeCardSpec& spec);

// The one-line instruction under a card: a lead, the key caps joined by "+", a tail.
struct PracticeInstructionSpec {
    QString lead;
    QStringList keys;
    QString tail;
};
ui::View PracticeInstruction(const PracticeInstructionSpec& spec);

// A line of the cards' text in the system font.
ui::View practiceLabel(const QString& text, double size, ui::FontWeight weight, const ui::Color& color);

// A key cap set in a line of text.
ui::View InlineKey(const QString& label);

} // namespace tovik
