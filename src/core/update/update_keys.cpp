#include "core/update/update_keys.h"

// Hex texts given by the build; a test build makes its own signing key when configured.
#ifndef TOVIK_SIGNING_PUBLIC_KEY
#define TOVIK_SIGNING_PUBLIC_KEY ""
#endif
#ifndef TOVIK_RELEASE_PUBLIC_KEY
#define TOVIK_RELEASE_PUBLIC_KEY ""
#endif

namespace tovik::AppUpdate {

namespace {

QByteArray rawKey(const char* hex)
{
    const QByteArray key = QByteArray::fromHex(QByteArray(hex));
    return key.size() == 32 ? key : QByteArray();
}

} // namespace

const Keys& Keys::builtIn()
{
    static const Keys keys{rawKey(TOVIK_SIGNING_PUBLIC_KEY), rawKey(TOVIK_RELEASE_PUBLIC_KEY)};
    return keys;
}

} // namespace tovik::AppUpdate
