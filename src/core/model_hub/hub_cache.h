#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tovik::hub {

// The model hub's address: $HF_ENDPOINT, else https://huggingface.co.
QString endpoint();
// The hub's cache as its own client keeps it: $HF_HUB_CACHE, else $HF_HOME/hub, else
// $XDG_CACHE_HOME/huggingface/hub, else ~/.cache/huggingface/hub.
QString cacheRoot();

// What may name a repository ("org/name": letters, digits, '.', '_' and '-', no "--" or "..",
// no leading dot), a file in it (such names joined by '/', none starting with a dot) and a
// revision (a branch, a tag or a commit: a file-like name). Checked before a name reaches a path
// or a URL.
bool isValidRepo(const QString& repo);
bool isValidFileName(const QString& file);
bool isValidRevision(const QString& revision);
// Forty lower-case hex digits: a commit of the hub's git repositories.
bool isCommitHash(const QString& text);

// A repository's place in the cache: models--{org}--{name}, with blobs/, refs/ and snapshots/;
// empty for an invalid repository id.
QString repoFolder(const QString& cacheRoot, const QString& repo);

// The commit a revision names: itself when it is one, else what refs/{revision} holds (when
// that is a commit hash), else none.
std::optional<QString> cachedCommit(const QString& cacheRoot, const QString& repo, const QString& revision);

// The snapshot folder of a repository's revision in which every named file is present (a
// file or a link to its blob), or none. What a user's transformers or huggingface_hub
// already downloaded is found here, with no download.
std::optional<QString> cachedSnapshot(const QString& cacheRoot, const QString& repo, const QStringList& files,
                                      const QString& revision = QStringLiteral("main"));

} // namespace tovik::hub
