#include "app/qa/qa_audio.h"

#include "core/concurrency/clock.h"
#include "core/brand/qa_harness.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    if (name.isEmpty())
        return std::nullopt;
    const QString path = QFileInfo(name).isAbsolute() ? name : dir.filePath(name);
    QFile consumed(dir.filePath(QStringLiteral("consumed.log")));
    if (consumed.open(QIODevice::Append))
        consumed.write((Clock::current().now().toString(Qt::ISODate) + QStringLiteral(" ") + name + QStringLiteral("\n")).toUtf8());
    return path;
}

qint64 QAAudioPacer::due(double elapsed)
{
    const qint64 total = qint64(std::floor(std::max(0.0, elapsed * sampleRate)));
    const qint64 now = std::max<qint64>(0, total - delivered);
    delivered += now;
    return now;
}

} // namespace tovik
