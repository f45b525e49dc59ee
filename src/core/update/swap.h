#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace tovik::AppUpdate {

// The system calls of a swap, replaceable so that tests can make one fail. Each returns 0
// or an error number.
struct SwapCalls {
    std::function<int(const QString& a, const QString& b)> exchange; // renameat2 RENAME_EXCHANGE
    std::function<int(const QString& from, const QString& to)> rename;

    static SwapCalls system();
};

// Why the running copy cannot be replaced where it lies, or none.
std::optional<QString> replaceBlocker(const QString& bundle);

// The hidden sibling ".<name>-<tag>.app" beside an installed folder "<name>.app".
QString sibling(const QString& bundle, const QString& tag);

// The device the item lies on, or none when it cannot be read.
std::optional<unsigned long> volume(const QString& path);

// Exchanges the new folder with the installed one in one step, copying it beside the
// installed one first when it lies on another device. `check` runs on exactly the folder
// about to go in. Falls back to two renames with a rollback where the file system cannot
// exchange. Returns where the old folder lies afterwards; throws Failure.
QString swap(const QString& newBundle, const QString& installed, const std::function<void(const QString&)>& check,
             const SwapCalls& calls = SwapCalls::system());
QString swap(const QString& newBundle, const QString& installed, bool copying,
             const std::function<void(const QString&)>& check, const SwapCalls& calls = SwapCalls::system());

// Removes the siblings an earlier install left; the "previous" one only while the
// installed folder exists (it may be the only complete copy).
void removeLeftovers(const QString& installed);

// Whether an exchange's error means the file system cannot exchange at all.
bool exchangeUnsupported(int error);

} // namespace tovik::AppUpdate
