#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

namespace tovik {

// The five first things to try that the first-run card offers; the raw value is the
// chip's title.
enum class FirstRunUse { message, email, ai, note, command };

namespace FirstRunUses {

const QList<FirstRunUse>& allCases();
QString rawValue(FirstRunUse use);
std::optional<FirstRunUse> fromRawValue(const QString& raw);

// Where "Try it now" sends the user: the first installed of a list of applications
// (desktop-file ids here, beside the other platform's ids they stand for), else a page or a
// link in its default application.
struct Destination {
    QStringList applications;
    std::optional<QUrl> url; // opened when none of the applications is installed
};
Destination destination(FirstRunUse use);

// The desktop the card opens things on; the program's finds .desktop files and launches
// them through gio, and opens links with the desktop's handler.
struct Desktop {
    std::function<std::optional<QString>(const QString& id)> find; // the desktop file's path
    std::function<bool(const QString& path)> launch;
    std::function<bool(const QUrl& url)> open;
};
Desktop systemDesktop();

// Opens the use's destination: true when something was started.
bool tryUse(FirstRunUse use, const Desktop& desktop);
// What the window says when nothing could be opened.
QString nothingOpened(FirstRunUse use);

} // namespace FirstRunUses
} // namespace tovik
