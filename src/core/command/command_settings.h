#pragma once

#include "core/command/command_personalization.h"
#include "core/command/saved_command.h"
#include "core/settings/setting_keys.h"
#include "core/settings/setting_kinds.h"

// The command-mode settings whose values are command kinds: the writing preferences (the
// standard ones when absent or unreadable) and the saved commands (the starters when
// absent or unreadable). They join the catalogue (tovik_settings.h), which does not know
// these kinds.
namespace tovik::TovikSettings {

QByteArray encodePersonalization(const CommandPersonalization& value);
CommandPersonalization decodePersonalization(const QByteArray& data);
QByteArray encodeSavedCommands(const QList<SavedCommand>& value);
QList<SavedCommand> decodeSavedCommands(const QByteArray& data);

inline constexpr DocumentSetting<CommandPersonalization, &encodePersonalization, &decodePersonalization>
    commandPersonalization{SettingKeys::commandPersonalization};
void setCommandPersonalization(const CommandPersonalization& value);
inline constexpr DocumentSetting<QList<SavedCommand>, &encodeSavedCommands, &decodeSavedCommands> savedCommands{
    SettingKeys::savedCommands};
void setSavedCommands(const QList<SavedCommand>& value);

} // namespace tovik::TovikSettings
