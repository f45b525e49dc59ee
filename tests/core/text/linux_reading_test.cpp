#include "core/text/linux_reading.h"

#include <gtest/gtest.h>

namespace tovik {
namespace {

TEST(LinuxReading, NamesWhatStandsInForTheMac)
{
    const struct {
        const char* mac;
        const char* here;
    } cases[] = {
        {"Recovered dictation · Copied ⌘V", "Recovered dictation · Copied Ctrl+V"},
        {"Press ⌘Z in the app to take it back.", "Press Ctrl+Z in the app to take it back."},
        {"⌥⇧⌘K", "Alt+Shift+Ctrl+K"},
        {"Typed on your Mac, without enhanced accuracy.", "Typed on your computer, without enhanced accuracy."},
        {"It holds your account, your Macs (as one-way", "It holds your account, your computers (as one-way"},
        {"kept in your Mac's Keychain;", "kept in your computer's keyring;"},
        {"they stay on this Mac when history is deleted.", "they stay on this computer when history is deleted."},
        {"Choose the Mac’s own mic for quicker starts.", "Choose the computer’s own mic for quicker starts."},
        {"The Mac's language", "The computer's language"},
        {"Allow it in System Settings.", "Allow it in Settings."},
        {"Apple speech (on this Mac)", "On-device speech"},
        {"Fn (🌐)", "Right Super"},
        {"Right ⌥", "Right Alt"},
        {"Hold right option.", "Hold Right Alt."},
        {"iMessage · Today 9:14 AM", "Message · Today 9:14 AM"},
        {"after I pressed Esc in Safari.", "after I pressed Esc in Firefox."},
        // Whole words only; the rest of a text stays word for word.
        {"the Machine, Macintosh and iMac", "the Machine, Macintosh and iMac"},
        {"Hold down fn.", "Hold down fn."},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinuxReading::of(QString::fromUtf8(c.mac)), QString::fromUtf8(c.here)) << c.mac;
}

TEST(LinuxReading, ReadingTwiceChangesNothingMore)
{
    for (const auto& entry : LinuxReading::table()) {
        const QString once = LinuxReading::of(entry.mac.toString());
        EXPECT_EQ(LinuxReading::of(once), once) << entry.mac.toString().toStdString();
    }
}

} // namespace
} // namespace tovik
