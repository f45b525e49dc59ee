// The updater's two readers of what a release server hands out: the manifest
// ("latest.json") and the signed file list ("release.json"). Both read the same input.
#include "fuzz_support.h"

#include "core/update/file_list.h"
#include "core/update/manifest.h"

#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tovik;
    const QByteArray input = fuzz::bytes(data, size);

    const QUrl at(QStringLiteral("https://backend.example/storage/v1/object/public/downloads/latest.json"));
    if (const auto manifest = AppUpdate::Manifest::parse(input, at)) {
        fuzz::require(manifest->build >= 1);
        fuzz::require(!manifest->sha256 || *manifest->sha256 == manifest->sha256->toLower());
        fuzz::require(manifest->zipURL.path().endsWith(QStringLiteral("/Tovik-") + QString::number(manifest->build)
                                                       + QStringLiteral(".zip")));
    }

    if (const auto list = FileList::parse(input)) {
        // What reads is written and read back alike (the written form sorts its entries).
        const QByteArray written = list->toJson();
        const auto again = FileList::parse(written);
        fuzz::require(again && again->toJson() == written);
        fuzz::require(again->contentSize() == list->contentSize());
        if (const auto total = list->contentSize())
            fuzz::require(*total >= 0);
        (void)AppUpdate::parseBuild(list->build);
    }
    (void)AppUpdate::parseBuild(QString::fromUtf8(input));
    return 0;
}
