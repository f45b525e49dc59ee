#include "core/command/command_settings.h"

#include <QJsonDocument>

namespace tovik::TovikSettings {

QByteArray encodePersonalization(const CommandPersonalization& value) { return value.encode(); }
CommandPersonalization decodePersonalization(const QByteArray& data)
{
    return QJsonDocument::fromJson(data).isObject() ? CommandPersonalization::decode(data) : CommandPersonalization::standard();
}
QByteArray encodeSavedCommands(const QList<SavedCommand>& value) { return SavedCommand::encode(value); }
QList<SavedCommand> decodeSavedCommands(const QByteArray& data)
{
    return SavedCommand::decode(data).value_or(SavedCommand::starters());
}

void setCommandPersonalization(const CommandPersonalization& value) { commandPersonalization.write(value); }
void setSavedCommands(const QList<SavedCommand>& value) { savedCommands.write(value); }

} // namespace tovik::TovikSettings
