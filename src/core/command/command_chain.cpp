#include "core/command/command_chain.h"

#include "core/command/command_prompt.h"
#include "core/command/command_request.h"
#include "core/text/icu_regex.h"
#include "core/text/unicode_text.h"

namespace tovik {

namespace {

std::optional<QString> rewriteTitle(const QString& instruction)
{
    static const auto punctuation = IcuRegex::compile(QStringLiteral("[.!?,]+$"));
    static const auto fillers = IcuRegex::compile(QStringLiteral("^((um|uh|eh|ok|okay|please|can you|could you)[, ]+)+"));
    static const auto translate = IcuRegex::compile(QStringLiteral("^translate (it |this |the text |that )?(to|into) ([a-z]+)$"));
    static const auto fix = IcuRegex::compile(QStringLiteral("^fix (the |its |my )?(grammar|spelling|typos|punctuation|it|this)"));
    static const auto makeIt = IcuRegex::compile(QStringLiteral("^make (it|this|that|the text|this text) "));
    static const auto degree = IcuRegex::compile(
        QStringLiteral("^(a (lot|bit|little) )?(shorter|longer|simpler|clearer|warmer|friendlier|funnier|nicer|more [a-z]+|"
                       "less [a-z]+)$"));
    QString text = fillers->replaceFirst(punctuation->replaceAll(CommandRequest::folded(instruction), u""), u"");
    if (translate->search(text)) {
        const QString language = text.split(QLatin1Char(' ')).last();
        return QStringLiteral("Translated to ") + unicode::capitalizeFirst(language);
    }
    if (fix->search(text))
        return QStringLiteral("Fixed it");
    if (makeIt->search(text)) {
        const QString rest = makeIt->replaceFirst(text, u"");
        if (rest.isEmpty())
            return std::nullopt;
        return QStringLiteral("Made it ") + rest;
    }
    if (degree->search(text))
        return QStringLiteral("Made it ") + text;
    return std::nullopt;
}

} // namespace

CommandChain::CommandChain(Kind kind, std::optional<QString> original, const QString& instruction, QString latest,
                           QString placed)
    : kind(kind)
    , original(std::move(original))
    , instructions{instruction}
    , latest(std::move(latest))
    , placed(std::move(placed))
{
}

QString CommandChain::rawValue(Kind kind)
{
    switch (kind) {
    case Kind::rewrite:
        return QStringLiteral("rewrite");
    case Kind::after:
        return QStringLiteral("after");
    case Kind::write:
        return QStringLiteral("write");
    }
    return {};
}

std::optional<CommandChain::Kind> CommandChain::kindOf(const QString& raw)
{
    for (const Kind kind : {Kind::rewrite, Kind::after, Kind::write})
        if (rawValue(kind) == raw)
            return kind;
    return std::nullopt;
}

void CommandChain::followed(const QString& instruction, const QString& newLatest, const QString& newPlaced,
                            bool overPrevious)
{
    instructions.append(instruction);
    latest = newLatest;
    placed = newPlaced;
    if (overPrevious)
        ++pastes;
}

QString CommandChain::placement(const QString& text) const
{
    switch (kind) {
    case Kind::rewrite:
        return CommandPrompt::Split(original.value_or(QString())).replacement(text);
    case Kind::after:
        return CommandPrompt::joined(text, original.value_or(QString()));
    case Kind::write:
        return text;
    }
    return text;
}

QString CommandChain::title(const QString& instruction, Kind kind)
{
    if (kind == Kind::write)
        return QStringLiteral("Wrote it");
    if (kind == Kind::after)
        return QStringLiteral("Added below");
    const auto named = rewriteTitle(instruction);
    return named && named->size() < 35 ? *named : QStringLiteral("Changed it");
}

} // namespace tovik
