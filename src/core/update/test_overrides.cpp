#include "core/update/test_overrides.h"

#include "core/net/url_policy.h"

namespace tovik::AppUpdate {

TestOverrides::TestOverrides(const QProcessEnvironment& environment, const Notarization& runningCopy, const Keys& keys)
{
    if (runningCopy.kind != Notarization::Kind::notNotarized || keys.hasReleaseKey())
        return;
    const QUrl url(environment.value(QStringLiteral("TOVIK_UPDATE_MANIFEST")), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !Net::isLoopbackHost(url.host()))
        return;
    manifest = url;
    if (environment.contains(QStringLiteral("TOVIK_UPDATE_CACHE")))
        cache = environment.value(QStringLiteral("TOVIK_UPDATE_CACHE"));
    if (environment.contains(QStringLiteral("TOVIK_UPDATE_REPORT")))
        report = environment.value(QStringLiteral("TOVIK_UPDATE_REPORT"));
    bool ok = false;
    const double limit = environment.value(QStringLiteral("TOVIK_UPDATE_QUIT_LIMIT")).toDouble(&ok);
    if (ok)
        quitLimit = limit;
    allowUnnotarized = environment.value(QStringLiteral("TOVIK_UPDATE_ALLOW_UNNOTARIZED")) == QStringLiteral("1");
}

bool isPackageManaged(const QString& bundle)
{
    for (const char* prefix : {"/usr/", "/opt/", "/snap/", "/nix/", "/var/lib/flatpak/"}) {
        if (bundle.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

std::optional<QString> selfUpdateBlocker(const Notarization& runningCopy, const TestOverrides& overrides,
                                         const QString& bundle)
{
    if (isPackageManaged(bundle))
        return QStringLiteral("it was installed by the system's package manager, which updates it");
    switch (runningCopy.kind) {
    case Notarization::Kind::notarized:
        return std::nullopt;
    case Notarization::Kind::unknown:
        return QStringLiteral("couldn't tell whether this copy is notarized (") + runningCopy.detail + QLatin1Char(')');
    case Notarization::Kind::notNotarized:
        break;
    }
    if (overrides.manifest)
        return std::nullopt;
    return QStringLiteral("this copy isn't notarized (a developer build), so a release doesn't replace it");
}

} // namespace tovik::AppUpdate
