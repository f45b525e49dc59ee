// Choosing the export folder and writing every file into it.
#include "core/export/data_export.h"

#include "core/brand/user_folders.h"
#include "core/log/log.h"
#include "core/store/kept_audio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QSaveFile>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace tovik::DataExport {

namespace {

constexpr int maxFolderNumber = 999;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

class Writer {
public:
    Writer(QString folder)
        : m_folder(std::move(folder))
    {
    }

    // Written under a temporary name and moved into place, so no half-written file is
    // ever left under its final name.
    void write(const QString& relative, const QByteArray& bytes)
    {
        QSaveFile file(path(relative));
        if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(ownerOnly) || file.write(bytes) != bytes.size()
            || !file.commit())
            throw Failure(QStringLiteral("Couldn't write %1: %2").arg(relative, file.errorString()));
        m_files.append(relative);
    }

    void writeJson(const QString& relative, const QJsonValue& value) { write(relative, json(value)); }

    void copy(const QString& source, const QString& relative)
    {
        const QString target = path(relative);
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            throw Failure(QStringLiteral("Couldn't create the folder for %1").arg(relative));
        QFile file(source);
        if (!file.copy(target) || !QFile::setPermissions(target, ownerOnly))
            throw Failure(QStringLiteral("Couldn't copy %1 to %2: %3").arg(source, relative, file.errorString()));
        m_files.append(relative);
    }

    const QStringList& files() const { return m_files; }

private:
    // The user's own data: readable by the user alone, like the folder that holds it.
    static constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

    QString path(const QString& relative) const { return m_folder + QLatin1Char('/') + relative; }

    QString m_folder;
    QStringList m_files;
};

template <class T, class Fn>
QJsonArray arrayOf(const QList<T>& items, Fn&& encode)
{
    QJsonArray array;
    for (const auto& item : items)
        array.append(encode(item));
    return array;
}

} // namespace

QString freshFolder(const QString& parent, const QDateTime& at)
{
    // A destination that has to be made holds nothing but the user's data: it is the
    // owner's alone, as the data folder is.
    if (!UserFolders::makePrivateFolder(parent))
        throw Failure(QStringLiteral("Couldn't create the folder %1").arg(parent));
    const QString base = QStringLiteral("Tovik data ") + at.toLocalTime().toString(QStringLiteral("yyyy-MM-dd 'at' HH.mm"));
    for (int n = 1; n <= maxFolderNumber; ++n) {
        const QString name = n == 1 ? base : base + QStringLiteral(" (%1)").arg(n);
        const QString path = QDir(parent).filePath(name);
        if (::mkdir(QFile::encodeName(path).constData(), 0700) == 0)
            return path;
        if (errno != EEXIST)
            throw Failure(QStringLiteral("Couldn't create the folder %1: %2").arg(path, systemError(errno)));
    }
    throw Failure(QStringLiteral("Couldn't create an export folder in %1: %2").arg(parent, systemError(EEXIST)));
}

Result write(const Input& input, const QString& parent)
{
    const QString folder = freshFolder(parent, input.exportedAt);
    Writer out(folder);

    QSet<QString> failedPaths;
    for (const QString& source : input.failedDictations) {
        const QFileInfo info(source);
        if (!info.exists())
            continue;
        out.copy(source, QStringLiteral("failed-dictations/") + info.fileName());
        failedPaths.insert(info.canonicalFilePath());
    }

    // Kept audio is copied only from the support folder's own audio folders: a foreign or
    // damaged history must not make the export copy the user's other files.
    QHash<qint64, QString> audioFiles;
    for (const DictationRecord& record : input.records) {
        if (!record.id || !record.audioPath || !QFileInfo::exists(*record.audioPath))
            continue;
        const QString own = KeptAudio::resolvedOwnFile(*record.audioPath);
        if (own.isEmpty()) {
            Log::info(QStringLiteral("Export: left out audio outside Tovik's audio folders: ") + *record.audioPath);
            continue;
        }
        const QFileInfo info(own);
        if (failedPaths.contains(own)) {
            audioFiles.insert(*record.id, QStringLiteral("failed-dictations/") + info.fileName());
            continue;
        }
        const QString extension = info.suffix().isEmpty() ? QStringLiteral("wav") : info.suffix();
        const QString relative = QStringLiteral("audio/%1.%2").arg(*record.id).arg(extension);
        out.copy(own, relative);
        audioFiles.insert(*record.id, relative);
    }

    out.writeJson(QStringLiteral("history.json"), arrayOf(input.records, [&](const DictationRecord& r) {
                      const auto audio = r.id && audioFiles.contains(*r.id) ? std::optional(audioFiles.value(*r.id))
                                                                              : std::nullopt;
                      return toJson(dictation(r, audio));
                  }));
    out.write(QStringLiteral("history.csv"), csvData(input.records));
    out.writeJson(QStringLiteral("commands.json"),
                  arrayOf(input.commands, [](const CommandRecord& c) { return toJson(command(c)); }));
    out.writeJson(QStringLiteral("corrections.json"),
                  arrayOf(input.corrections, [](const DictionaryCandidate& c) { return toJson(correction(c)); }));
    out.writeJson(QStringLiteral("dictionary.json"), QJsonArray::fromStringList(input.dictionary));
    out.writeJson(QStringLiteral("fix-rules.json"),
                  arrayOf(input.fixRules, [](const FixRule& rule) { return toJson(fixRow(rule)); }));
    QStringList learned = input.learnedWords;
    learned.sort();
    out.writeJson(QStringLiteral("learned-words.json"), QJsonArray::fromStringList(learned));
    out.writeJson(QStringLiteral("snippets.json"),
                  arrayOf(input.snippets, [](const Snippet& s) { return toExportJson(s); }));
    QJsonObject settings;
    for (auto it = input.settings.begin(); it != input.settings.end(); ++it)
        settings.insert(it.key(), it.value());
    out.writeJson(QStringLiteral("settings.json"), settings);
    out.writeJson(QStringLiteral("seals.json"), arrayOf(seals(input.seals), [](const Seal& s) { return toJson(s); }));
    if (input.server)
        out.write(QStringLiteral("server.json"), pretty(*input.server));
    if (input.log && QFileInfo::exists(*input.log))
        out.copy(*input.log, QStringLiteral("tovik.log"));
    for (const QString& source : input.testRecordings) {
        const QFileInfo info(source);
        if (info.exists())
            out.copy(source, QStringLiteral("test-recordings/") + info.fileName());
    }

    int audioCount = 0;
    for (const QString& relative : audioFiles)
        audioCount += relative.startsWith(QStringLiteral("audio/")) ? 1 : 0;
    const int failedCount = int(std::count_if(input.failedDictations.begin(), input.failedDictations.end(),
                                              [](const QString& path) { return QFileInfo(path).suffix() == u"json"; }));
    const int testCount = int(std::count_if(out.files().begin(), out.files().end(), [](const QString& relative) {
        return relative.startsWith(QStringLiteral("test-recordings/")) && relative.endsWith(QStringLiteral(".json"));
    }));
    const bool hasLog = out.files().contains(QStringLiteral("tovik.log"));
    out.write(QStringLiteral("README.txt"), readme(input, audioCount, failedCount, testCount, hasLog).toUtf8());
    return Result{folder, out.files()};
}

} // namespace tovik::DataExport
