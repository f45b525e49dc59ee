#pragma once

#include <QList>
#include <QString>

namespace tovik {

// A short lesson in what command mode can do, acted out by a TrickDemo. The catalogue is
// fixed; the Home page's card deck shows it by index.
struct CommandTrick {
    QString short_;
    QString title;      // the words between asterisks are the emphasised ones
    QString lineFormat; // may hold "{key}", the trigger key's name
    QString phrase;     // what the user says
    QString app;        // the app and place the demo text sits in
    QString before;     // empty: nothing selected
    QString after;
    QString done;

    bool operator==(const CommandTrick&) const = default;

    // The seven tricks, in their order.
    static const QList<CommandTrick>& all();
    // The instructions with the trigger key's name in place of "{key}".
    QString line(const QString& keyName) const;
};

} // namespace tovik
