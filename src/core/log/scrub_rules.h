#pragma once

#include <QStringView>

#include <span>

namespace tovik::LogScrub {

// One replacement of the scrubber: an ICU pattern, compiled case-insensitive, and its
// replacement template ("$1" is the first group). `accepts`, when set, tells a real match from
// a look-alike (a card number passes the Luhn check); a match it refuses stays as it is.
struct Rule {
    const char16_t* pattern;
    const char16_t* replacement;
    bool (*accepts)(QStringView match) = nullptr;
};

// The rules in the order they apply, each to the output of the one before. Every pattern runs
// in time linear in the text: a run of like characters is entered at its start only (a
// look-behind refuses the middle), and no scan outlasts the next opening of its kind.
std::span<const Rule> rules();

// Leading folders that name the user, each with what replaces it at the start of a path.
std::span<const Rule> homeFolders();

} // namespace tovik::LogScrub
