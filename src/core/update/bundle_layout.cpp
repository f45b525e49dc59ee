#include "core/update/bundle_layout.h"

#include "core/brand/user_folders.h"

namespace tovik::BundleLayout {

QString applicationsFolder()
{
    return UserFolders::home() + QStringLiteral("/.local/opt");
}

} // namespace tovik::BundleLayout
