#include "core/log/scrub_rules.h"

#include "core/luhn.h"

#include <QString>

namespace tovik::LogScrub {

namespace {

QString digitsOf(QStringView text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits += c;
    }
    return digits;
}

bool isCardNumber(QStringView match)
{
    const QString digits = digitsOf(match);
    return digits.size() >= 13 && digits.size() <= 19 && passesLuhn(digits);
}

// With its country code: at least 8 digits, at most the 15 of the international plan.
bool isInternationalPhone(QStringView match)
{
    const qsizetype count = digitsOf(match).size();
    return count >= 8 && count <= 15;
}

// A national number dialled with its leading 0: 10 or 11 digits ("06 12 34 56 78",
// "020 7946 0958"); fewer are a date or a count.
bool isNationalPhone(QStringView match)
{
    const qsizetype count = digitsOf(match).size();
    return count == 10 || count == 11;
}

// Quoted material goes first, so an address inside quotes becomes "[text]" rather than
// "[email]"; "key=value" secrets before the addresses and tokens that could take a part of the
// value; paths before the base64 rule, which would take a path for a key.
const Rule scrubRules[] = {
    {u"\"[^\"]*\"", u"[text]"},
    // An opening curly quote ends the search for a closing one: an opening quote that never
    // closes would otherwise scan to the end of the text once for every later opening quote.
    {u"\u201c[^\u201c\u201d]*\u201d", u"[text]"},
    {u"\u2018[^\u2018\u2019]*\u2019", u"[text]"},
    {u"`[^`]*`", u"[text]"},
    {u"(?<![A-Za-z])'[^']{2,}'(?![A-Za-z])", u"[text]"},
    {u"\\{[^{}]*\\}", u"{\u2026}"},
    // "password=", "client_secret=", "access_token=" and their like: the value goes.
    {u"(?<![A-Za-z0-9_\\-])([A-Za-z0-9_\\-]*(?:password|passwd|secret|token))[ \\t]*=[ \\t]*[^\\s&;,]+",
     u"$1=[secret]"},
    {u"(?<![A-Z0-9._%+-])[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,}", u"[email]"},
    // A JSON web token: its header and payload are readable by anyone.
    {u"(?<![A-Za-z0-9_\\-])eyJ[A-Za-z0-9_\\-]+\\.eyJ[A-Za-z0-9_\\-]+(\\.[A-Za-z0-9_\\-]*)?", u"[token]"},
    // Web and WebSocket addresses: a "?token=" query goes with the path.
    {u"((https?|wss?)://[^/\\s?#]+)[^\\s]*", u"$1/\u2026"},
    // Folders that name the user (homes, and removable disks under /media). A folder may
    // hold single spaces ("My Documents/"); the file name may too when it ends in an
    // extension ("take one.wav"), unless a word before it already ends in one. The path ends
    // where its name does: a full stop, comma, colon or bracket after it, and the words
    // after it, stay. Possessive words keep every try bounded by a few words.
    {u"(?:file://|/Users/|/home/|/var/home/|/root/|/run/media/|/media/|~/)"
     u"(?:[^\\s/]*+(?:[ ][^\\s/]++){0,3}/)*+"
     u"(?:(?:(?![^\\s/]*\\.[A-Za-z][A-Za-z0-9]{0,7}[ ])[^\\s/]*[^\\s/.,:;!?)\\]}'\"][ ]){1,4}"
     u"[^\\s/]*\\.[A-Za-z][A-Za-z0-9]{0,7}(?=$|[\\s.,:;!?)\\]}'\"])"
     u"|[^\\s/]*[^\\s/.,:;!?)\\]}'\"])?",
     u"[path]"},
    // Standard base64 (with "+" or "/"): 20 or more characters mixing capitals, small letters
    // and digits, padding included. A run that starts with "/" is a path.
    {u"(?-i)(?<![A-Za-z0-9+/])(?=[A-Za-z0-9+/]*[+/])(?=[A-Za-z0-9+/]*[0-9])(?=[A-Za-z0-9+/]*[A-Z])"
     u"(?=[A-Za-z0-9+/]*[a-z])[A-Za-z0-9+][A-Za-z0-9+/]{19,}={0,2}",
     u"[token]"},
    {u"(?<![A-Za-z0-9_\\-])[A-Za-z0-9_\\-]{32,}", u"[token]"},
    // Shorter keys: a whole run of 16 to 31 such characters holding both letters and digits.
    {u"(?<![A-Za-z0-9_\\-])(?=[A-Za-z0-9_\\-]*[0-9])(?=[A-Za-z0-9_\\-]*[A-Za-z])[A-Za-z0-9_\\-]{16,31}(?![A-Za-z0-9_\\-])",
     u"[token]"},
    // Card numbers: 13 to 19 digits whole, or in the printed groups (4-4-4-4, 4-6-5), passing
    // the Luhn check; the issuers' numbers start with 2 to 6 (a time in milliseconds with 1).
    {u"(?<![0-9])[2-6](?:[0-9]{12,18}|[0-9]{3}(?:[ -][0-9]{4}){3}|[0-9]{3}[ -][0-9]{6}[ -][0-9]{5})(?![0-9])",
     u"[card]", &isCardNumber},
    // Telephone numbers: with "+" and the country code; North American (555) 123-4567,
    // 555-123-4567 or 555.123.4567; a national number with its leading 0 in groups.
    {u"(?<![0-9A-Za-z+])\\+[0-9][0-9 ().-]{6,22}[0-9](?![0-9])", u"[phone]", &isInternationalPhone},
    {u"(?<![0-9A-Za-z.])(?:\\([0-9]{3}\\) ?[0-9]{3}-|[0-9]{3}-[0-9]{3}-|[0-9]{3}\\.[0-9]{3}\\.)[0-9]{4}(?![0-9.])",
     u"[phone]"},
    {u"(?<![0-9A-Za-z.:])0[0-9]{1,4}(?:[ -][0-9]{2,4}){2,4}(?![0-9.:])", u"[phone]", &isNationalPhone},
};

const Rule homeRules[] = {
    {u"^/(?:Users|home|var/home)/[^/]+", u"~"},
    {u"^(/run)?/media/[^/]+", u"$1/media/[user]"},
};

} // namespace

std::span<const Rule> rules()
{
    return scrubRules;
}

std::span<const Rule> homeFolders()
{
    return homeRules;
}

} // namespace tovik::LogScrub
