#include "platform/wayland/sway_binding_record.h"

#include "core/bounded_file.h"
#include "core/keys/private_file.h"
#include "core/lock/handover_socket.h"
#include "core/log/log.h"

#include <QCryptographicHash>

#include <algorithm>
#include <array>

namespace tovik::platform::SwayBindingRecord {

namespace {

// Far more than the few dozen bindings we ever hold.
constexpr qint64 maxRecordBytes = 64 * 1024;
constexpr qsizetype maxKeyLength = 64;

const std::array<QStringView, 4> ourWords{u"tovik-down", u"tovik-up", u"tovik-escape", u"tovik-tap"};

// A key as our bindings name it ("Super_R", "Mod4+Escape"): nothing sway could read as a
// command separator, a quote, a variable or an option.
bool isKeyName(QStringView key)
{
    if (key.isEmpty() || key.size() > maxKeyLength)
        return false;
    return std::all_of(key.begin(), key.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'+' || u == u'_';
    });
}

} // namespace

QString path(const QString& swaySocket)
{
    // The hand-over socket's folder: the user's own, closed to everyone else.
    const QString folder = Handover::folder();
    if (folder.isEmpty())
        return {};
    const QByteArray tag = QCryptographicHash::hash(swaySocket.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return folder + QStringLiteral("/tovik-sway-bindings-") + QString::fromLatin1(tag);
}

std::optional<QByteArray> read(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    BoundedFile::Rules rules;
    rules.maxBytes = maxRecordBytes;
    rules.followLinks = false;
    rules.ownedByUser = true;
    rules.closedToOthers = true;
    BoundedFile::Result result = BoundedFile::read(path, rules);
    if (result.outcome == BoundedFile::Outcome::refused || result.outcome == BoundedFile::Outcome::failed)
        Log::error(QStringLiteral("sway bindings record not read (%1): %2").arg(result.why, path));
    if (!result.isRead())
        return std::nullopt;
    return std::move(result.bytes);
}

bool write(const QString& path, const QStringList& binds)
{
    if (path.isEmpty())
        return false;
    // A new 0600 file renamed over the record: a reader never sees half of one.
    if (writePrivateFile(path, binds.join(u'\n').toUtf8() + '\n'))
        return true;
    Log::error(QStringLiteral("sway bindings record not written: ") + path);
    return false;
}

std::optional<QString> unbindOf(QStringView bind)
{
    const QList<QStringView> words = bind.split(u' ', Qt::SkipEmptyParts);
    if (words.size() < 4 || words.front() != u"bindsym")
        return std::nullopt;
    bool release = false;
    qsizetype at = 1;
    for (; at < words.size() && words[at].startsWith(u"--"); ++at) {
        if (words[at] == u"--release")
            release = true;
        else if (words[at] != u"--no-repeat")
            return std::nullopt;
    }
    if (words.size() - at != 3 || !isKeyName(words[at]) || words[at + 1] != u"nop"
        || std::find(ourWords.begin(), ourWords.end(), words[at + 2]) == ourWords.end())
        return std::nullopt;
    // "bindsym --release --no-repeat K nop w" is taken back by "unbindsym --release K".
    return (release ? QStringLiteral("unbindsym --release ") : QStringLiteral("unbindsym ")) + words[at].toString();
}

QStringList unbindsOf(const QByteArray& record)
{
    QStringList unbinds;
    const QString text = QString::fromUtf8(record);
    for (const QStringView line : QStringView(text).split(u'\n', Qt::SkipEmptyParts))
        if (const auto unbind = unbindOf(line); unbind && !unbinds.contains(*unbind))
            unbinds.append(*unbind);
    return unbinds;
}

} // namespace tovik::platform::SwayBindingRecord
