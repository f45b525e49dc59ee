#include "core/model_hub/hub_cache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tovik::hub {

namespace {

// The hub's own limit on a repository's name.
constexpr qsizetype maxNameLength = 96;
// Far above any file name a model repository uses; a bound on what reaches the file system.
constexpr qsizetype maxPathLength = 1024;

QString variable(const char* name)
{
    return qEnvironmentVariable(name).trimmed();
}

QString expandHome(const QString& path)
{
    if (path == u"~" || path.startsWith(u"~/"))
        return QDir::homePath() + path.mid(1);
    return path;
}

bool isNameCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.' || c == u'_'
        || c == u'-';
}

// One piece of a name: at least one safe character, not starting with a dot (so neither "."
// nor ".." nor a hidden file).
bool isSafePiece(QStringView piece)
{
    if (piece.isEmpty() || piece.startsWith(u'.'))
        return false;
    return std::all_of(piece.begin(), piece.end(), isNameCharacter);
}

bool isSafePath(const QString& path)
{
    if (path.isEmpty() || path.size() > maxPathLength)
        return false;
    const auto pieces = QStringView(path).split(u'/');
    return std::all_of(pieces.begin(), pieces.end(), isSafePiece);
}

// The first line of a small file, or none when it is missing, not a file or too large to be a ref.
std::optional<QString> readRef(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(256);
    if (!file.atEnd())
        return std::nullopt;
    return QString::fromLatin1(bytes).trimmed();
}

// A file in a snapshot: a regular file, or a link whose end is a regular file inside blobs/.
bool isPresent(const QString& path, const QString& blobs)
{
    const QFileInfo entry(path);
    if (!entry.isSymLink())
        return entry.isFile();
    const QString target = entry.canonicalFilePath();
    return !blobs.isEmpty() && target.startsWith(blobs + u'/') && QFileInfo(target).isFile();
}

} // namespace

QString endpoint()
{
    QString address = variable("HF_ENDPOINT");
    while (address.endsWith(u'/'))
        address.chop(1);
    return address.isEmpty() ? QStringLiteral("https://huggingface.co") : address;
}

QString cacheRoot()
{
    if (const QString hub = variable("HF_HUB_CACHE"); !hub.isEmpty())
        return expandHome(hub);
    if (const QString home = variable("HF_HOME"); !home.isEmpty())
        return expandHome(home) + QStringLiteral("/hub");
    if (const QString cache = variable("XDG_CACHE_HOME"); !cache.isEmpty())
        return expandHome(cache) + QStringLiteral("/huggingface/hub");
    return QDir::homePath() + QStringLiteral("/.cache/huggingface/hub");
}

bool isValidRepo(const QString& repo)
{
    const auto pieces = QStringView(repo).split(u'/');
    if (pieces.size() != 2)
        return false;
    for (const QStringView piece : pieces) {
        // "--" would make two repositories share a folder of the cache.
        if (piece.size() > maxNameLength || !isSafePiece(piece) || piece.contains(u"--") || piece.contains(u".."))
            return false;
    }
    return true;
}

bool isValidFileName(const QString& file)
{
    return isSafePath(file);
}

bool isValidRevision(const QString& revision)
{
    return isSafePath(revision);
}

bool isCommitHash(const QString& text)
{
    return text.size() == 40
        && std::all_of(text.begin(), text.end(), [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); });
}

QString repoFolder(const QString& cacheRoot, const QString& repo)
{
    if (!isValidRepo(repo))
        return {};
    return cacheRoot + QStringLiteral("/models--") + QString(repo).replace(u'/', QStringLiteral("--"));
}

std::optional<QString> cachedCommit(const QString& cacheRoot, const QString& repo, const QString& revision)
{
    if (!isValidRepo(repo) || !isValidRevision(revision))
        return std::nullopt;
    if (isCommitHash(revision))
        return revision;
    const std::optional<QString> commit = readRef(repoFolder(cacheRoot, repo) + QStringLiteral("/refs/") + revision);
    if (!commit || !isCommitHash(*commit))
        return std::nullopt;
    return commit;
}

std::optional<QString> cachedSnapshot(const QString& cacheRoot, const QString& repo, const QStringList& files,
                                      const QString& revision)
{
    if (!std::all_of(files.begin(), files.end(), isValidFileName))
        return std::nullopt;
    const std::optional<QString> commit = cachedCommit(cacheRoot, repo, revision);
    if (!commit)
        return std::nullopt;
    const QString folder = repoFolder(cacheRoot, repo);
    const QString snapshot = folder + QStringLiteral("/snapshots/") + *commit;
    const QString blobs = QFileInfo(folder + QStringLiteral("/blobs")).canonicalFilePath();
    for (const QString& file : files) {
        if (!isPresent(snapshot + u'/' + file, blobs))
            return std::nullopt;
    }
    return snapshot;
}

} // namespace tovik::hub
