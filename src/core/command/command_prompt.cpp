#include "core/command/command_prompt.h"

#include "core/cleanup/prompt_text.h"
#include "core/command/command_request.h"
#include "core/text/icu_regex.h"
#include "core/text/unicode_text.h"

#include <QStringView>
#include <algorithm>
#include <cmath>

namespace tovik::CommandPrompt {

namespace {

QString tagged(const QString& tag, const QString& content)
{
    return QLatin1Char('<') + tag + QLatin1Char('>') + content + QStringLiteral("</") + tag + QLatin1Char('>');
}

struct ScalarRange {
    char32_t first;
    char32_t last;
};

// Scripts whose characters each cost about a token.
constexpr ScalarRange wideRanges[] = {
    {0x0E00, 0x0EFF}, {0x1000, 0x109F}, {0x1100, 0x11FF}, {0x1780, 0x17FF},
    {0x2E80, 0x9FFF}, {0xAC00, 0xD7AF}, {0xF900, 0xFAFF}, {0xFF00, 0xFFEF},
};

double scalarCost(char32_t scalar)
{
    if (scalar < 0x80)
        return 0.25;
    if (scalar > 0xFFFF)
        return 1.0;
    for (const auto& range : wideRanges)
        if (scalar >= range.first && scalar <= range.last)
            return 1.0;
    return 0.5;
}

// Only a closing selection tag is changed ("</selection>" -> "‹/selection>"); the rest of the
// selection stays byte for byte.
QString withoutSelectionClose(const QString& selection)
{
    static const auto close = IcuRegex::compile(QStringLiteral("<(?=\\s*/\\s*selection)"), IcuRegex::CaseInsensitive);
    return close->replaceAll(selection, u"\u2039");
}

} // namespace

QString user(const QString& instruction, const std::optional<QString>& selection,
             const std::optional<AppContext>& context, const QStringList& dictionary, const CommandExtras& extras)
{
    QStringList blocks;
    if (context && context->appName)
        blocks.append(QStringLiteral("<app>") + PromptText::tagSafe(*context->appName) + QStringLiteral(" (")
                      + AppContext::rawValue(context->style()) + QStringLiteral(")</app>"));
    if (!dictionary.isEmpty())
        blocks.append(tagged(QStringLiteral("dictionary"), PromptText::tagSafeList(dictionary)));
    blocks.append(extras.leading());
    blocks.append(tagged(QStringLiteral("instruction"), unicode::trimmedWhiteSpace(instruction)));
    if (const auto language = CommandRequest::spokenLanguage(extras.spoken.value_or(instruction)))
        blocks.append(tagged(QStringLiteral("asked-in"), *language));
    // The selection is sent as it is, except that it cannot end its own block early: a
    // closing selection tag inside it would let the rest pass for instructions.
    if (selection)
        blocks.append(tagged(QStringLiteral("selection"), withoutSelectionClose(*selection)));
    blocks.append(extras.trailing());
    return blocks.join(QLatin1Char('\n'));
}

qint64 words(const QString& message)
{
    const QString open = QStringLiteral("<instruction>");
    const qsizetype start = message.indexOf(open);
    if (start < 0)
        return 0;
    const qsizetype from = start + open.size();
    const qsizetype end = message.indexOf(QStringLiteral("</instruction>"), from);
    if (end < 0)
        return 0;
    return unicode::splitWhere(QStringView(message).mid(from, end - from), unicode::isWhiteSpace).size();
}

double estimatedTokens(const QString& text)
{
    double total = 0;
    for (const char32_t scalar : text.toUcs4())
        total += scalarCost(scalar);
    return total;
}

qint64 outputBudget(const QString& text, qint64 floor)
{
    const auto wanted = qint64(std::ceil(estimatedTokens(text) * 3)) + 256;
    return std::min(std::max(wanted, floor), outputCeiling);
}

} // namespace tovik::CommandPrompt
