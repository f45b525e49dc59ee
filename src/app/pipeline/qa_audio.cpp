#include "app/pipeline/qa_audio.h"

#include "core/concurrency/clock.h"
#include "core/brand/qa_harness.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cmath>

namespace tovik {

std::optional<QString> QAHarness::audioDirectory(const QProcessEnvironment& env)
{
    if (!suite(env))
        return std::nullopt;
    const QString folder = env.value(QStringLiteral("TOVIK_QA_AUDIO_DIR"));
    if (folder.trimmed().isEmpty())
        return std::nullopt;
    return folder;
}

QAAudioQueue::QAAudioQueue(QString directory)
    : m_directory(std::move(directory))
{
}

std::optional<QString> QAAudioQueue::takeNext()
{
    const QDir dir(m_directory);
    QFile next(dir.filePath(QStringLiteral("next.txt")));
    if (!next.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString name = QString::fromUtf8(next.readAll()).trimmed();
    next.close();
    next.remove();
    // Every taken entry is noted, an empty one as "-"; the log only grows.
    const double seconds = double(Clock::current().now().toMSecsSinceEpoch()) / 1000.0;
    QFile consumed(dir.filePath(QStringLiteral("consumed.log")));
    if (consumed.open(QIODevice::Append))
        consumed.write((QString::number(seconds, 'g', 17) + QStringLiteral(" ") + (name.isEmpty() ? QStringLiteral("-") : name)
                        + QStringLiteral("\n"))
                           .toUtf8());
    if (name.isEmpty())
        return std::nullopt;
    QString path = name;
    if (path == QStringLiteral("~") || path.startsWith(QStringLiteral("~/")))
        path = QDir::homePath() + path.mid(1);
    return QFileInfo(path).isAbsolute() ? path : dir.filePath(path);
}

std::optional<QString> QAAudioQueue::enqueue(const QString& path) const
{
    if (!QDir().mkpath(m_directory))
        return QStringLiteral("could not create ") + m_directory;
    QSaveFile next(QDir(m_directory).filePath(QStringLiteral("next.txt")));
    if (!next.open(QIODevice::WriteOnly))
        return next.errorString();
    next.write(path.toUtf8());
    if (!next.commit())
        return next.errorString();
    return std::nullopt;
}

void QAAudioQueue::clear() const
{
    QFile::remove(QDir(m_directory).filePath(QStringLiteral("next.txt")));
}

qint64 QAAudioPacer::due(double elapsed)
{
    const qint64 total = qint64(std::floor(std::max(0.0, elapsed * sampleRate)));
    const qint64 now = std::max<qint64>(0, total - delivered);
    delivered += now;
    return now;
}

} // namespace tovik
