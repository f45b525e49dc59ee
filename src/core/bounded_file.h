#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

// Reading a file whose path someone else may have put anything at. Every read refuses what is
// no regular file (a FIFO would block it for ever, a device such as /dev/zero never ends) and a
// file larger than the bound, without reading a byte of it, and never holds more than the
// bound in memory.
namespace tovik::BoundedFile {

struct Rules {
    qint64 maxBytes = 0;
    // False: a link at the path is refused instead of followed.
    bool followLinks = true;
    // The file must be this user's own.
    bool ownedByUser = false;
    // No one but the owner may write to it (a file whose words are acted on).
    bool closedToOthers = false;
};

enum class Outcome { read, missing, refused, failed };

struct Result {
    Outcome outcome = Outcome::failed;
    QByteArray bytes;    // what was read (Outcome::read)
    struct stat info {}; // the open file's, so that it belongs to the bytes (read, refused)
    QString why;         // refused or failed: a short reason ("it is not a regular file")
    bool isRead() const { return outcome == Outcome::read; }
};

// Opens the path without blocking, checks what the open file is against the rules and reads
// it whole, stopping at the bound should it grow meanwhile.
Result read(const QString& path, const Rules& rules);

// "it is larger than 32 MB": the reason a file over the bound is refused.
QString largerThan(qint64 maxBytes);

} // namespace tovik::BoundedFile
