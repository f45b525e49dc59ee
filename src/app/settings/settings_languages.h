#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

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

} // namespace tovik::SettingsLanguages
