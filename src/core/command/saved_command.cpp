#include "core/command/saved_command.h"

#include "core/command/command_request.h"
#include "core/text/icu_regex.h"
#include "core/text/unicode_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tovik {

namespace {

const char* const prefixes[] = {
    "um ", "uh ", "eh ", "ok ", "okay ", "please ", "run ", "do ", "use ", "apply ", "saved command ",
    "make it into an ", "make it into a ", "make it an ", "make it a ", "make this an ", "make this a ",
    "turn it into an ", "turn it into a ", "turn this into an ", "turn this into a ", "turn it into ",
    "turn this into ", "make it ", "make this ", "hazlo un ", "hazlo una ", "convierte esto en un ",
    "convierte esto en una ",
};
const char* const suffixes[] = {" please", " por favor", " now"};

QString spokenKey(const QString& spoken)
{
    static const auto other = IcuRegex::compile(QStringLiteral("[^a-z0-9 ]"));
    static const auto spaces = IcuRegex::compile(QStringLiteral("\\s+"));
    QString key = spaces->replaceAll(other->replaceAll(CommandRequest::folded(spoken), u" "), u" ").trimmed();
    bool stripped = true;
    while (stripped) {
        stripped = false;
        for (const char* prefix : prefixes)
            if (key.startsWith(QLatin1String(prefix))) {
                key.remove(0, qsizetype(qstrlen(prefix)));
                stripped = true;
            }
        for (const char* suffix : suffixes)
            if (key.endsWith(QLatin1String(suffix))) {
                key.chop(qsizetype(qstrlen(suffix)));
                stripped = true;
            }
    }
    return key.remove(QLatin1Char(' '));
}

QString nameKey(const QString& name)
{
    static const auto other = IcuRegex::compile(QStringLiteral("[^a-z0-9]"));
    return other->replaceAll(CommandRequest::folded(name), u"");
}

} // namespace

const QList<SavedCommand>& SavedCommand::starters()
{
    static const QList<SavedCommand> list{
        {QStringLiteral("starter.linkedin"), QStringLiteral("LinkedIn post"),
         QStringLiteral("Turn it into a short, warm LinkedIn post with one emoji."), true},
        {QStringLiteral("starter.bullets"), QStringLiteral("Bullet points"),
         QStringLiteral("Make it a tidy list of bullet points."), true},
        {QStringLiteral("starter.politeNo"), QStringLiteral("Polite no"),
         QStringLiteral("Turn it into a kind, clear no, with thanks."), true},
        {QStringLiteral("starter.grammar"), QStringLiteral("Fix grammar"),
         QStringLiteral("Fix spelling and grammar. Change nothing else."), true},
        {QStringLiteral("starter.shortPost"), QStringLiteral("Short post"),
         QStringLiteral("Make it one post under 280 characters."), true},
        {QStringLiteral("starter.notes"), QStringLiteral("Meeting notes"),
         QStringLiteral("Turn it into notes: decisions, owners, next steps."), true},
    };
    return list;
}

std::optional<SavedCommand> SavedCommand::match(const QString& spoken, const QList<SavedCommand>& list)
{
    const QString key = spokenKey(spoken);
    if (key.isEmpty())
        return std::nullopt;
    for (const SavedCommand& command : list)
        if (nameKey(command.name) == key && !unicode::trimmedWhiteSpace(command.does).isEmpty())
            return command;
    return std::nullopt;
}

QByteArray SavedCommand::encode(const QList<SavedCommand>& list)
{
    QJsonArray array;
    for (const SavedCommand& command : list)
        array.append(QJsonObject{{QStringLiteral("id"), command.id},
                                 {QStringLiteral("name"), command.name},
                                 {QStringLiteral("does"), command.does},
                                 {QStringLiteral("starter"), command.starter}});
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<QList<SavedCommand>> SavedCommand::decode(const QByteArray& data)
{
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (!document.isArray())
        return std::nullopt;
    QList<SavedCommand> list;
    for (const QJsonValue& value : document.array()) {
        const QJsonObject object = value.toObject();
        const QJsonValue id = object.value(QStringLiteral("id"));
        const QJsonValue name = object.value(QStringLiteral("name"));
        const QJsonValue does = object.value(QStringLiteral("does"));
        const QJsonValue starter = object.value(QStringLiteral("starter"));
        if (!id.isString() || !name.isString() || !does.isString() || !starter.isBool())
            return std::nullopt;
        list.append({id.toString(), name.toString(), does.toString(), starter.toBool()});
    }
    return list;
}

} // namespace tovik
