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

// A repository's place in the cache: models--{org}--{name}, with blobs/, refs/ and snapshots/.
QString repoFolder(const QString& cacheRoot, const QString& repo);

// The snapshot folder of a repository's revision in which every named file is present (a
// file or a link to its blob), or none. What a user's transformers or huggingface_hub
// already downloaded is found here, with no download.
std::optional<QString> cachedSnapshot(const QString& cacheRoot, const QString& repo, const QStringList& files,
                                      const QString& revision = QStringLiteral("main"));

} // namespace tovik::hub
