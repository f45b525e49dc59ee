#include "core/command/command_extras.h"

#include "core/command/command_request.h"

namespace tovik {

namespace {

QString untrusted(const QString& tag, const QString& text)
{
    return QLatin1Char('<') + tag + QStringLiteral(" untrusted=\"true\">\n") + CommandRequest::neutralized(text)
        + QStringLiteral("\n</") + tag + QLatin1Char('>');
}

} // namespace

QStringList CommandExtras::leading() const
{
    QStringList blocks;
    if (preferences)
        blocks.append(*preferences);
    if (previous)
        blocks.append(QStringLiteral("<previous>") + CommandRequest::neutralized(*previous) + QStringLiteral("</previous>"));
    if (panel)
        blocks.append(QStringLiteral("<panel/>"));
    return blocks;
}

QStringList CommandExtras::trailing() const
{
    QStringList blocks;
    if (!earlier.isEmpty()) {
        QStringList rendered;
        for (const Exchange& exchange : earlier.mid(std::max<qsizetype>(0, earlier.size() - earlierLimit)))
            rendered.append(QStringLiteral("Q: ") + exchange.question + QStringLiteral("\nA: ")
                            + CommandRequest::capped(exchange.answer, earlierAnswerWords).value_or(QString()));
        // Neutralized as a whole: the rendering adds no tags of its own.
        blocks.append(untrusted(QStringLiteral("earlier"), rendered.join(QStringLiteral("\n\n"))));
    }
    if (draft)
        blocks.append(untrusted(QStringLiteral("draft"), *draft));
    if (clipboard)
        blocks.append(untrusted(QStringLiteral("clipboard"), *clipboard));
    if (screen)
        blocks.append(untrusted(QStringLiteral("screen"), *screen));
    else if (screenUnread)
        blocks.append(QStringLiteral("<screen-unread/>"));
    return blocks;
}

} // namespace tovik
