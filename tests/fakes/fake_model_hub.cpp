#include "fakes/fake_model_hub.h"

#include <QCryptographicHash>

#include <map>
#include <mutex>

namespace tovik::fakes {

namespace {

constexpr qsizetype pieceBytes = 64 * 1024;

QString key(const QString& repo, const QString& file)
{
    return repo + u'\n' + file;
}

QByteArray quoted(const QString& text)
{
    return '"' + text.toLatin1() + '"';
}

// "bytes=N-" gives N; anything else, 0.
qint64 rangeOffset(const RecordedRequest& request)
{
    const QByteArray range = request.header("Range");
    if (!range.startsWith("bytes=") || !range.endsWith('-'))
        return 0;
    return range.mid(6, range.size() - 7).toLongLong();
}

} // namespace

struct FakeModelHub::State {
    struct Entry {
        QString repo;
        QString file;
        QByteArray content;
        bool large = false;
        int status = 0;
        QByteArray errorCode;
        qint64 cutAt = 0;
        int cuts = 0;
        bool corrupt = false;
        bool ignoreRanges = false;
        qint64 announcedSize = -1;
        QByteArray announcedEtag;
        int pauseMs = 0;
    };

    std::mutex mutex;
    std::map<QString, Entry> files;
    // Last, so that the servers (and the handlers they run) stop before what they read goes.
    FakeHttpServer hub;
    FakeHttpServer cdn;

    Entry entry(const QString& name)
    {
        std::lock_guard lock(mutex);
        return files.at(name);
    }

    // The content from the Range's offset, in pieces; cut short while cuts are left.
    Reply content(const QString& name, const RecordedRequest& request)
    {
        Entry file;
        {
            std::lock_guard lock(mutex);
            Entry& stored = files.at(name);
            file = stored;
            if (stored.cuts > 0)
                --stored.cuts;
        }
        QByteArray bytes = file.content;
        if (file.corrupt && !bytes.isEmpty())
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x5a);
        const qint64 offset = file.ignoreRanges ? 0 : rangeOffset(request);
        Reply reply;
        reply.contentType = "application/octet-stream";
        reply.streamed = true;
        reply.status = offset > 0 ? 206 : 200;
        if (offset > 0)
            reply.headers.append({"Content-Range", "bytes " + QByteArray::number(offset) + '-'
                                                       + QByteArray::number(bytes.size() - 1) + '/'
                                                       + QByteArray::number(bytes.size())});
        QByteArray rest = bytes.mid(offset);
        if (file.cuts > 0) {
            rest.truncate(std::max<qint64>(file.cutAt - offset, 0));
            reply.dropMidStream = true;
        }
        for (qsizetype at = 0; at < rest.size(); at += pieceBytes)
            reply.chunks.append({rest.mid(at, pieceBytes), file.pauseMs});
        return reply;
    }

    Reply resolve(const QString& name, const RecordedRequest& request)
    {
        const Entry file = entry(name);
        if (file.status != 0) {
            Reply reply = Reply::text("refused", file.status);
            if (!file.errorCode.isEmpty())
                reply.headers.append({"X-Error-Code", file.errorCode});
            return reply;
        }
        const QByteArray commitHeader = FakeModelHub::commit(file.repo).toLatin1();
        const qint64 size = file.announcedSize >= 0 ? file.announcedSize : file.content.size();
        if (file.large) {
            const QString sha = FakeModelHub::sha256(file.content);
            Reply reply = Reply::bytes({}, 302);
            const QByteArray location = cdn.url(QStringLiteral("/lfs/") + sha).toEncoded() + "?Expires=9&Signature=s3cr3t";
            reply.headers = {{"Location", location},
                             {"X-Repo-Commit", commitHeader},
                             {"X-Linked-Etag", file.announcedEtag.isEmpty() ? quoted(sha) : file.announcedEtag},
                             {"X-Linked-Size", QByteArray::number(size)},
                             {"ETag", "W/\"pointer-file\""}};
            return reply;
        }
        const QList<Header> headers{{"X-Repo-Commit", commitHeader},
                                    {"ETag", file.announcedEtag.isEmpty() ? quoted(FakeModelHub::gitBlobHash(file.content))
                                                                          : file.announcedEtag}};
        if (request.method == "HEAD") {
            // A HEAD's Content-Length is the size of the body it would have had.
            Reply reply = Reply::bytes(file.announcedSize >= 0 ? QByteArray(size, 'x') : file.content);
            reply.headers = headers;
            return reply;
        }
        Reply reply = content(name, request);
        reply.headers += headers;
        return reply;
    }

    void route(const QString& repo, const QString& name, const QString& file)
    {
        for (const QString& revision : {QStringLiteral("main"), FakeModelHub::commit(repo)})
            hub.on("*", u'/' + repo + QStringLiteral("/resolve/") + revision + u'/' + file,
                   [this, name](const RecordedRequest& request) { return resolve(name, request); });
    }
};

FakeModelHub::FakeModelHub()
    : m_state(std::make_shared<State>())
{
}

FakeModelHub::~FakeModelHub() = default;

QString FakeModelHub::endpoint() const
{
    return m_state->hub.url(QString()).toString();
}

QString FakeModelHub::commit(const QString& repo)
{
    return QString::fromLatin1(QCryptographicHash::hash(repo.toUtf8(), QCryptographicHash::Sha1).toHex());
}

QString FakeModelHub::gitBlobHash(const QByteArray& content)
{
    const QByteArray object = "blob " + QByteArray::number(content.size()) + '\0' + content;
    return QString::fromLatin1(QCryptographicHash::hash(object, QCryptographicHash::Sha1).toHex());
}

QString FakeModelHub::sha256(const QByteArray& content)
{
    return QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
}

void FakeModelHub::publish(const QString& repo, const QString& file, QByteArray content, bool large)
{
    const QString name = key(repo, file);
    const QString sha = sha256(content);
    {
        std::lock_guard lock(m_state->mutex);
        State::Entry entry;
        entry.repo = repo;
        entry.file = file;
        entry.content = std::move(content);
        entry.large = large;
        m_state->files[name] = std::move(entry);
    }
    m_state->route(repo, name, file);
    if (large)
        m_state->cdn.on("GET", QStringLiteral("/lfs/") + sha,
                        [state = m_state.get(), name](const RecordedRequest& request) { return state->content(name, request); });
}

void FakeModelHub::alias(const QString& oldRepo, const QString& repo)
{
    std::lock_guard lock(m_state->mutex);
    for (const auto& [name, entry] : m_state->files) {
        if (entry.repo != repo)
            continue;
        for (const QString& revision : {QStringLiteral("main"), commit(repo)}) {
            const QString path = QStringLiteral("/resolve/") + revision + u'/' + entry.file;
            Reply reply = Reply::bytes({}, 307);
            reply.headers = {{"Location", (u'/' + repo + path).toUtf8()}};
            m_state->hub.on("*", u'/' + oldRepo + path, reply);
        }
    }
}

void FakeModelHub::failWith(const QString& repo, const QString& file, int status, QByteArray errorCode)
{
    std::lock_guard lock(m_state->mutex);
    auto& entry = m_state->files.at(key(repo, file));
    entry.status = status;
    entry.errorCode = std::move(errorCode);
}

void FakeModelHub::cutAt(const QString& repo, const QString& file, qint64 cutAt, int times)
{
    std::lock_guard lock(m_state->mutex);
    auto& entry = m_state->files.at(key(repo, file));
    entry.cutAt = cutAt;
    entry.cuts = times;
}

void FakeModelHub::ignoreRanges(const QString& repo, const QString& file)
{
    std::lock_guard lock(m_state->mutex);
    m_state->files.at(key(repo, file)).ignoreRanges = true;
}

void FakeModelHub::corrupt(const QString& repo, const QString& file)
{
    std::lock_guard lock(m_state->mutex);
    m_state->files.at(key(repo, file)).corrupt = true;
}

void FakeModelHub::announce(const QString& repo, const QString& file, qint64 size, QByteArray etag)
{
    std::lock_guard lock(m_state->mutex);
    auto& entry = m_state->files.at(key(repo, file));
    entry.announcedSize = size;
    entry.announcedEtag = std::move(etag);
}

void FakeModelHub::slowDown(const QString& repo, const QString& file, int pauseMs)
{
    std::lock_guard lock(m_state->mutex);
    m_state->files.at(key(repo, file)).pauseMs = pauseMs;
}

FakeHttpServer& FakeModelHub::hub()
{
    return m_state->hub;
}

FakeHttpServer& FakeModelHub::cdn()
{
    return m_state->cdn;
}

} // namespace tovik::fakes
