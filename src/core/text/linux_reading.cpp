#include "core/text/linux_reading.h"

namespace tovik::LinuxReading {

const QList<Entry>& table()
{
    // The trigger keys are those of platform/keys/trigger_keys: the stored "fn" is the
    // right Super key, "rightOption" the right Alt key.
    // clang-format off
    static const QList<Entry> entries = {
        {u"Apple speech (on this Mac)", u"On-device speech"},
        {u"Fn (🌐)",                    u"Right Super"},
        {u"Right ⌥",                    u"Right Alt"},
        {u"Right Option",               u"Right Alt"},
        {u"right option",               u"Right Alt"},
        {u"⌘",                          u"Ctrl+"},
        {u"⌃",                          u"Ctrl+"},
        {u"⌥",                          u"Alt+"},
        {u"⇧",                          u"Shift+"},
        {u"your Mac",                   u"your computer"}, // also "your Macs", "your Mac's"
        {u"this Mac",                   u"this computer"},
        {u"on a Mac",                   u"on a computer"},
        {u"the Mac",                    u"the computer"},
        {u"The Mac",                    u"The computer"},
        {u"Macs new to",                u"computers new to"},
        {u"System Settings",            u"Settings"},
        {u"Show in Finder",             u"Show in File Manager"},
        {u"Keychain",                   u"keyring"},
        {u"iMessage",                   u"Message"},
        {u"Safari",                     u"Firefox"},
        // The release key's second signature stands in for Apple's notarization.
        {u"Apple hasn't notarized the update", u"The release key hasn't countersigned the update"},
        {u"so macOS remembers",         u"so your desktop remembers"},
        // The permissions page: no keyboard setting to make here, and a button, not a switch.
        {u"Three permissions, one keyboard setting.", u"Three permissions."},
        {u"If a switch is on but",      u"If a permission is on but"},
    };
    // clang-format on
    return entries;
}

namespace {

bool letterAt(const QString& text, qsizetype i)
{
    return i >= 0 && i < text.size() && text.at(i).isLetter();
}

// A phrase that starts or ends with a letter is read only as whole words ("the Mac", not
// "the Machine"); a plural "s" after it still counts as its end ("your Macs").
bool wholeWordsAt(const QString& text, qsizetype at, QStringView phrase)
{
    if (phrase.front().isLetter() && letterAt(text, at - 1))
        return false;
    const qsizetype end = at + phrase.size();
    if (!phrase.back().isLetter() || !letterAt(text, end))
        return true;
    return text.at(end) == u's' && !letterAt(text, end + 1);
}

} // namespace

QString of(const QString& text)
{
    QString out = text;
    for (const Entry& entry : table()) {
        qsizetype from = 0;
        while ((from = out.indexOf(entry.mac, from)) >= 0) {
            if (!wholeWordsAt(out, from, entry.mac)) {
                from += entry.mac.size();
                continue;
            }
            out.replace(from, entry.mac.size(), entry.here.data(), entry.here.size());
            from += entry.here.size();
        }
    }
    return out;
}

} // namespace tovik::LinuxReading
