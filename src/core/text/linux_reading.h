#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// How a text shown to the user reads on this desktop when it was written for the Mac:
// a Mac key, the Mac itself or a macOS-only thing is named by what stands in for it
// here; every other word stays as written. Only shown texts go through it: log lines,
// stored ids, settings keys and wire formats keep the Mac's names.
namespace tovik::LinuxReading {

struct Entry {
    QStringView mac;
    QStringView here;
};

// The readings, tried in this order (longer phrases before the words inside them).
const QList<Entry>& table();

// The text with every reading of the table applied.
QString of(const QString& text);

} // namespace tovik::LinuxReading
