#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace tovik {

// A named instruction: the user says the name and command mode sends `does` instead.
struct SavedCommand {
    QString id;
    QString name;
    QString does;
    bool starter = false;

    // The six commands a new user starts with.
    static const QList<SavedCommand>& starters();
    // The first command whose name the spoken instruction says (lead-ins such as "run" or
    // "make it a" and trailing "please" left aside) and whose instruction is not blank.
    static std::optional<SavedCommand> match(const QString& spoken, const QList<SavedCommand>& list);

    // The stored form: a JSON array of {"id", "name", "does", "starter"}, all four required.
    static QByteArray encode(const QList<SavedCommand>& list);
    // None when the data is not such an array.
    static std::optional<QList<SavedCommand>> decode(const QByteArray& data);

    bool operator==(const SavedCommand&) const = default;
};

} // namespace tovik
