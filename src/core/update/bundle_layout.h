#pragma once

#include <QString>

// The installed program is a folder, "Tovik.app", in the user's applications folder
// (~/.local/opt). Inside: the executable, and a file list that names every file with its
// SHA-256, the program's identifier and its build, signed twice: by the signing key (the
// code signature) and by the release key (the release's second signature).
namespace tovik::BundleLayout {

inline QString bundleName() { return QStringLiteral("Tovik.app"); }
inline QString executable() { return QStringLiteral("bin/tovik"); }
inline QString fileList() { return QStringLiteral("release.json"); }
inline QString signature() { return QStringLiteral("release.sig"); }
inline QString releaseSignature() { return QStringLiteral("release.notary.sig"); }

// ~/.local/opt: where the program installs itself for this user.
QString applicationsFolder();

} // namespace tovik::BundleLayout
