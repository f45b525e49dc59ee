#include "app/pipeline/command_selection.h"

#include <QSet>

namespace tovik {

namespace {

bool isLineBreak(uint c)
{
    return c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x85 || c == 0x2028 || c == 0x2029;
}

} // namespace

bool CommandSelection::blank(const QString& text)
{
    static const QSet<uint> invisible{0x200B, 0x200C, 0x200D, 0x2060, 0xFEFF};
    for (uint c : text.toUcs4())
        if (!QChar::isSpace(c) && !invisible.contains(c))
            return false;
    return true;
}

bool CommandSelection::shouldCopy(const std::optional<QString>& ax, Inserter::Target::Verdict field,
                                  const std::function<bool()>& webContent, bool terminal)
{
    if (ax && !blank(*ax))
        return false;
    if (terminal)
        return true;
    switch (field) {
    case Inserter::Target::Verdict::editable:
        return ax ? (webContent && webContent()) : true;
    case Inserter::Target::Verdict::uncertain:
        return true;
    case Inserter::Target::Verdict::notEditable:
        return false;
    }
    return false;
}

CommandSelection::Decision CommandSelection::decide(const std::optional<QString>& ax, const std::optional<Copy>& copy,
                                                    bool copiesLine)
{
    using Kind = Decision::Kind;
    if (!copy) {
        if (ax && !blank(*ax))
            return {Kind::rewrite, *ax};
        return {Kind::write, {}};
    }
    switch (copy->kind) {
    case Copy::Kind::notText:
    case Copy::Kind::unknown:
        return {Kind::unsure, {}};
    case Copy::Kind::nothing:
        return {Kind::write, {}};
    case Copy::Kind::text:
        break;
    }
    if (copiesLine) {
        const std::optional<bool> whole = EditorCopy::isWholeLineCopy(copy->text, copy->fromEmptySelection);
        if (!whole)
            return {Kind::unsure, {}};
        if (*whole)
            return {Kind::write, {}};
    }
    if (!blank(copy->text))
        return {Kind::rewrite, copy->text};
    return {Kind::unsure, {}};
}

bool EditorCopy::copiesLineWithoutSelection(const std::optional<QString>& bundleID)
{
    if (!bundleID)
        return false;
    // The macOS identifiers, and the WM_CLASS names and desktop-file ids of the same editors
    // on Linux (Android Studio's WM_CLASS is "jetbrains-studio").
    static const QSet<QString> editors{
        QStringLiteral("com.microsoft.VSCode"), QStringLiteral("com.microsoft.VSCodeInsiders"), QStringLiteral("com.vscodium"),
        QStringLiteral("com.todesktop.230313mzl4w4u92"), QStringLiteral("com.exafunction.windsurf"), QStringLiteral("Code"),
        QStringLiteral("Code - OSS"), QStringLiteral("Code - Insiders"), QStringLiteral("VSCodium"), QStringLiteral("Cursor"),
        QStringLiteral("Windsurf"), QStringLiteral("code"), QStringLiteral("code-oss"), QStringLiteral("code-insiders"),
        QStringLiteral("com.visualstudio.code"), QStringLiteral("codium"), QStringLiteral("com.vscodium.codium"),
        QStringLiteral("cursor"), QStringLiteral("windsurf")};
    static const QStringList prefixes{QStringLiteral("com.jetbrains."), QStringLiteral("com.google.android.studio"),
                                      QStringLiteral("com.sublimetext."), QStringLiteral("jetbrains-"),
                                      QStringLiteral("Sublime_text"), QStringLiteral("sublime_text")};
    if (editors.contains(*bundleID))
        return true;
    for (const QString& prefix : prefixes)
        if (bundleID->startsWith(prefix))
            return true;
    return false;
}

std::optional<bool> EditorCopy::isWholeLineCopy(const QString& text, std::optional<bool> fromEmptySelection)
{
    if (fromEmptySelection)
        return fromEmptySelection;
    if (text.isEmpty())
        return false;
    QList<uint> chars = text.toUcs4();
    // A CR LF pair is one line break.
    if (chars.size() >= 2 && chars.last() == 0x0A && chars[chars.size() - 2] == 0x0D)
        chars.removeLast();
    if (!isLineBreak(chars.last()))
        return false;
    for (qsizetype i = 0; i + 1 < chars.size(); ++i) {
        if (isLineBreak(chars[i]) && !(chars[i] == 0x0D && i + 1 < chars.size() && chars[i + 1] == 0x0A))
            return false;
    }
    return std::nullopt;
}

bool CommandSelection::reselected(const std::optional<QString>& now, const std::optional<QString>& was)
{
    if (!now)
        return false;
    const auto normal = [](const std::optional<QString>& text) { return !text || blank(*text) ? QString() : *text; };
    return normal(now) != normal(was);
}

} // namespace tovik
