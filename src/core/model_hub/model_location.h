#pragma once

#include "core/whisper/transcriber.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace tovik::hub {

// The language the on-device engine hears, as every part that picks or looks for its checkpoint
// reads it: the setting "localLanguage", else the system's (the onboarding's language step shows
// the same), else English where the system names none (the C locale).
QString onDeviceLanguage(const std::optional<QString>& stored, const QLocale& system);
QString onDeviceLanguage();

// Where the on-device engine's checkpoint is looked for, in this order; the first that is
// set is the only one tried, so a folder the user named is never swapped silently for another:
// TOVIK_ON_DEVICE_MODEL (an absolute folder, or a hub repository id looked up in the hub's
// cache), then the setting "onDeviceModelFolder", then the setting "onDeviceModel" (else the
// default checkpoint for the language) in the hub's cache.
struct ModelLookup {
    std::optional<QString> folder; // holds every file the engine reads
    // Why there is none, for the log: a folder the user or the environment named that lacks
    // files, or a name that is not one; empty when the checkpoint is simply not downloaded.
    QString problem;
};
ModelLookup lookUpOnDeviceModel(const QString& localLanguage);

// The files of the engine a folder lacks (every one when it is not a folder), in the
// catalogue's order.
QStringList missingModelFiles(const QString& folder);

// Where the converted weights of every checkpoint are kept: <cache home>/Tovik/whisper.
QString convertedModelsFolder();

// The folder to load, as the engine takes it; none when no checkpoint is here (the problem,
// if any, is logged once, not at every look-up that meets it again).
std::optional<whisper::ModelFolder> locateOnDeviceModel(const QString& localLanguage);

// The same answer, kept while nothing it depends on changes: the variable, the settings and
// the language are compared at each call; a change of the hub's cache or of the chosen
// model made by this program is told by noteOnDeviceModelsChanged(); one made by another
// program is seen within `recheckSeconds`. The recognizer asks on every supportedLocales()
// and each press, and a look-up stats every file of the model.
inline constexpr double recheckSeconds = 30;
std::optional<whisper::ModelFolder> knownOnDeviceModel(const QString& localLanguage);
void noteOnDeviceModelsChanged();

} // namespace tovik::hub
