#include "core/pipeline/dictation_cleanup.h"

#include "core/cleanup/cleanup_registry.h"
#include "core/cleanup/routed_cleanup.h"

namespace tovik {

CleanupProviderPtr dictationCleanup(const QString& providerID)
{
    return std::make_shared<RoutedCleanup>(Providers::cleanup(providerID), ServerCleanup(ServerCleanup::Mode::cleanup));
}

} // namespace tovik
