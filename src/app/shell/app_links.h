#pragma once

#include <QStringList>
#include <QUrl>
#include <functional>

namespace tovik {

// Hands every URL of the program's own scheme ("tovik", letter case as written) to
// `handle`, in the order given; other URLs are dropped without a word.
void routeLinks(const QStringList& urls, const std::function<void(const QUrl&)>& handle);

// Whether a link must be confirmed by the user before the account acts on it: an invite is
// claimed at once while signed in and right after the next sign-in while signed out, and a
// page can open such a link without the user meaning to.
bool needsConfirmation(const QUrl& url);

} // namespace tovik
