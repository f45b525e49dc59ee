#pragma once

#include "core/cleanup/app_context.h"
#include "core/cleanup/cleanup_provider.h"
#include "core/text/dictation_style.h"

#include <QString>
#include <optional>

namespace tovik {

// The cleanup provider the dictation cleaner uses for a chosen id; none when no model
// can be reached (the cleaner then formats with local rules).
CleanupProviderPtr makeDictationCleanup(const QString& providerID);

// The dictation style for the front application, from the user's settings: the tone of
// the application's kind of place (none where no place applies) and the cleanup level.
DictationStyle::Choice dictationStyleFor(const AppContext& context);

} // namespace tovik
