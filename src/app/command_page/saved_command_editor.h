#pragma once

#include "core/command/saved_command.h"
#include "ui/view/view.h"

#include <QString>
#include <functional>

namespace tovik {

// The modal card in which one saved command is made or changed. It edits a copy of the
// command, kept while the card shows; "Save" hands the trimmed copy to `onSave` (storing
// it is the page's), every other way out drops it.
struct SavedCommandEditor {
    SavedCommand command;
    bool isNew = false;
    std::function<void(const SavedCommand&)> onSave;

    ui::View body() const;

    static constexpr double width = 520;
    static QString title(bool isNew);
    // The hint under the title, naming the user's trigger key.
    static QString message(const QString& keyName);
    // Both fields hold text: the name apart from spaces and tabs, the instruction apart
    // from white space and line breaks.
    static bool valid(const SavedCommand& command);
    // The command as saved: both texts without white space or line breaks at either end.
    static SavedCommand finished(const SavedCommand& command);
    // What a field keeps of a typed or pasted text (60 and 600 user-perceived characters).
    static QString cutName(const QString& text);
    static QString cutDoes(const QString& text);
    static const QString& doesPlaceholder();
};

} // namespace tovik
