// tovik-fetch-model <repo> [--cache DIR] [--revision REV] [--file NAME]...
// Fetches the files the on-device engine reads from a model hub repository into the hub's
// cache (DIR, else the one HF_HUB_CACHE / HF_HOME name), from the hub HF_ENDPOINT names, as
// the program itself does; a checkpoint already there is used with no request. Prints the
// snapshot folder. --file adds a file to the engine's own (the tests read the reference's
// filter bank from preprocessor_config.json).
#include "core/model_hub/hub_cache.h"
#include "core/model_hub/hub_download.h"
#include "core/model_hub/whisper_models.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: tovik-fetch-model <repo> [--cache DIR] [--revision REV] [--file NAME]...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    tovik::hub::HubDownloadRequest request;
    request.files = tovik::hub::whisperFiles();
    request.cacheRoot = tovik::hub::cacheRoot();
    request.endpoint = tovik::hub::endpoint();
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        if ((arg == u"--cache" || arg == u"--revision" || arg == u"--file") && !args.isEmpty()) {
            const QString value = args.takeFirst();
            if (arg == u"--cache")
                request.cacheRoot = QDir(value).absolutePath();
            else if (arg == u"--file")
                request.files.append(value);
            else
                request.revision = value;
        } else if (!arg.startsWith(u'-') && request.repo.isEmpty()) {
            request.repo = arg;
        } else {
            return usage();
        }
    }
    if (request.repo.isEmpty())
        return usage();

    qint64 shownPercent = -10;
    const auto progress = [&shownPercent](const tovik::hub::DownloadProgress& now) {
        const qint64 percent = now.total > 0 ? now.received * 100 / now.total : 0;
        if (percent / 10 != shownPercent / 10) {
            std::fprintf(stderr, "tovik-fetch-model: %lld%% of %lld bytes\n", static_cast<long long>(percent),
                         static_cast<long long>(now.total));
            shownPercent = percent;
        }
    };
    try {
        const QString snapshot = tovik::hub::download(request, tovik::CancelToken(), progress);
        std::printf("%s\n", qPrintable(snapshot));
        return 0;
    } catch (const tovik::Error& error) {
        std::fprintf(stderr, "tovik-fetch-model: %s\n", error.what());
        return 1;
    }
}
