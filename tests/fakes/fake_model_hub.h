#pragma once

// The model hub on 127.0.0.1, as its resolve URLs answer the hub's own client, with a second
// server for the CDN that large files are fetched from.
//
//   fakes::FakeModelHub hub;
//   hub.publish(u"openai/whisper-tiny"_s, u"config.json"_s, "{}");                 // small: ETag = git hash
//   hub.publish(u"openai/whisper-tiny"_s, u"model.safetensors"_s, bytes, true);    // large: 302 to the CDN
//   ... HF_ENDPOINT = hub.endpoint() ...
//   hub.hub().requests(); hub.cdn().requests();
//
// A small file answers HEAD and GET with 200, `ETag: "<git blob sha1>"` and `X-Repo-Commit`.
// A large one answers with 302 to the CDN, `X-Linked-Etag: "<sha256>"`, `X-Linked-Size` and
// `X-Repo-Commit`; the CDN serves its bytes, honouring `Range: bytes=N-` with a 206. Files
// are found at the revision "main" and at the commit. Unknown paths give 404 with
// `X-Error-Code: EntryNotFound`. Faults are set per file.

#include "fakes/fake_http_server.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace tovik::fakes {

class FakeModelHub {
public:
    FakeModelHub();
    ~FakeModelHub();
    FakeModelHub(const FakeModelHub&) = delete;
    FakeModelHub& operator=(const FakeModelHub&) = delete;

    // "http://127.0.0.1:<port>": what HF_ENDPOINT names.
    QString endpoint() const;
    // The commit a repository's files are at (made from its name).
    static QString commit(const QString& repo);
    static QString gitBlobHash(const QByteArray& content);
    static QString sha256(const QByteArray& content);

    void publish(const QString& repo, const QString& file, QByteArray content, bool large = false);
    // The repository answers at another name too, by a redirect to a path of the hub (as a
    // renamed repository does).
    void alias(const QString& oldRepo, const QString& repo);

    // The HEAD (and GET) of the file answers with this status, and X-Error-Code when given.
    void failWith(const QString& repo, const QString& file, int status, QByteArray errorCode = {});
    // The next `times` GETs of the content send up to byte `cutAt` of the file, then drop the
    // connection.
    void cutAt(const QString& repo, const QString& file, qint64 cutAt, int times = 1);
    // The CDN answers a Range with the whole file and a 200, as some servers do.
    void ignoreRanges(const QString& repo, const QString& file);
    // The content served differs from what the etag and size announce (same size).
    void corrupt(const QString& repo, const QString& file);
    // The HEAD announces this size and etag instead of the file's own.
    void announce(const QString& repo, const QString& file, qint64 size, QByteArray etag = {});
    // Each GET of the content waits this long between its pieces of 64 KiB (large files only).
    void slowDown(const QString& repo, const QString& file, int pauseMs);

    FakeHttpServer& hub();
    FakeHttpServer& cdn();

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace tovik::fakes
