#include "core/cleanup/write_prompt.h"

#include "core/command/command_prompt.h"
#include "core/text/icu_regex.h"

namespace tovik::WritePrompt {

QString user(const QString& instruction, const std::optional<AppContext>& context, const QStringList& dictionary,
             const CommandExtras& extras)
{
    return CommandPrompt::user(instruction, std::nullopt, context, dictionary, extras);
}

qint64 maxOutputTokens(const QString& instruction)
{
    return CommandPrompt::outputBudget(instruction, CommandPrompt::writeMinOutputTokens);
}

bool asksForSelection(const QString& answer)
{
    static const auto marker = IcuRegex::compile(QStringLiteral(R"(<\s*/?\s*needs[-_ ]?selection\s*/?\s*>)"),
                                                 IcuRegex::CaseInsensitive);
    return marker && marker->search(answer);
}

} // namespace tovik::WritePrompt
