#pragma once

#include <QString>
#include <optional>

namespace tovik {

// The text a command read besides its instruction, and where it came from; handed to the
// product data with the saved command.
struct CommandContext {
    enum class Source { selection, screen, clipboard, draft, screenAndDraft };

    QString text;
    Source source = Source::selection;

    // The first of the texts that is not blank: the selection; the screen and the draft
    // together, the screen alone or the draft alone; the clipboard. None when all are blank.
    static std::optional<CommandContext> read(const std::optional<QString>& selection, const std::optional<QString>& screen,
                                              const std::optional<QString>& draft, const std::optional<QString>& clipboard);
    static QString rawValue(Source source);

    bool operator==(const CommandContext&) const = default;
};

} // namespace tovik
