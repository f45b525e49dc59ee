#include "app/history_page/audio_save.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tovik {

std::optional<QString> saveAudioCopy(const QString& source, const QString& destination)
{
    if (QFileInfo(destination).isDir())
        return QStringLiteral("a folder has that name");
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return in.errorString();
    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly))
        return out.errorString();
    constexpr qint64 chunk = 1 << 16;
    while (!in.atEnd()) {
        const QByteArray bytes = in.read(chunk);
        if (bytes.isEmpty() && in.error() != QFileDevice::NoError) {
            out.cancelWriting();
            return in.errorString();
        }
        if (out.write(bytes) != bytes.size()) {
            const QString error = out.errorString();
            out.cancelWriting();
            return error;
        }
    }
    if (!out.commit())
        return out.errorString();
    return std::nullopt;
}

} // namespace tovik
