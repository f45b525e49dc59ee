#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tovik::whisper {

// A language a checkpoint speaks, named by the code of its token.
struct Language {
    QString code;   // "de", as the checkpoint spells it
    QString name;   // "German", in English
    QString locale; // "de-DE", as the app's language settings spell locales

    bool operator==(const Language&) const = default;
};

// The language of a checkpoint's code; nothing for a code no locale knows.
std::optional<Language> language(const QString& code);
// The app's locales of the codes, in their order; codes no locale knows are left out.
QStringList locales(const QStringList& codes);

} // namespace tovik::whisper
