#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace tovik::SettingsLanguages {

// One language offered for dictation on this computer.
struct Choice {
    QString code;
    QString name;   // in English
    QString native; // in the language itself
};

// The seven languages, in the order the language modal lists them.
const QList<Choice>& choices();
// The entry of exactly this code (case-sensitive), if any.
std::optional<Choice> find(const QString& code);
// The language picked when "Automatic" is switched off: the first preferred language when
// listed, else the first listed one of the same two letters, else "en-US".
QString pickFor(const QStringList& preferredLanguages);

// The locales the on-device engine has a model for on this computer.
QStringList onDeviceLocales();
// Whether the on-device engine speaks the language here: a model of the same language
// (the code's first two letters) is installed.
bool spokenOnDevice(const QString& code, const QStringList& installed);
// What a language's tile says of where it is heard: its own name when it differs, and
// whether it works offline or needs online dictation.
QString reach(const Choice& choice, const QStringList& installed);
// The language modal's message: which languages the on-device engine speaks here.
QString onDeviceMessage(const QStringList& installed);
// Said once per language and run when a dictation in it met only the on-device engine,
// which does not speak it: the title and detail of the notice, none when it speaks it.
std::optional<std::pair<QString, QString>> unheardNotice(const QString& code, const QStringList& installed);

} // namespace tovik::SettingsLanguages
