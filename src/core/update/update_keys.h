#pragma once

#include <QByteArray>

namespace tovik::AppUpdate {

// The public keys an update is checked against: the signing key (every release is signed
// with it) and the release key (its second signature, given only to published releases).
// A build made without a release key counts as a developer build: it takes the update
// test overrides, and its own releases are never countersigned.
struct Keys {
    QByteArray signing; // raw 32 bytes; empty when the build carries none
    QByteArray release; // raw 32 bytes; empty in a developer build

    bool hasReleaseKey() const { return !release.isEmpty(); }

    // The keys built into this program.
    static const Keys& builtIn();
};

} // namespace tovik::AppUpdate
