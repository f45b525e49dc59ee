#include "core/command/command_context.h"

namespace tovik {

namespace {
bool present(const std::optional<QString>& text)
{
    return text && !text->trimmed().isEmpty();
}
} // namespace

std::optional<CommandContext> CommandContext::read(const std::optional<QString>& selection, const std::optional<QString>& screen,
                                                   const std::optional<QString>& draft, const std::optional<QString>& clipboard)
{
    if (present(selection))
        return CommandContext{*selection, Source::selection};
    if (present(screen) && present(draft))
        return CommandContext{*screen + QStringLiteral("\n\n") + *draft, Source::screenAndDraft};
    if (present(screen))
        return CommandContext{*screen, Source::screen};
    if (present(draft))
        return CommandContext{*draft, Source::draft};
    if (present(clipboard))
        return CommandContext{*clipboard, Source::clipboard};
    return std::nullopt;
}

QString CommandContext::rawValue(Source source)
{
    switch (source) {
    case Source::selection:
        return QStringLiteral("selection");
    case Source::screen:
        return QStringLiteral("screen");
    case Source::clipboard:
        return QStringLiteral("clipboard");
    case Source::draft:
        return QStringLiteral("draft");
    case Source::screenAndDraft:
        return QStringLiteral("screenAndDraft");
    }
    return {};
}

} // namespace tovik
