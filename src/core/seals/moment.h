#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QStringList>
#include <optional>
#include <variant>

#include "core/insights/calendar.h"
#include "core/insights/milestones.h"
#include "core/seals/badges.h"
#include "core/settings/setting_enums.h"

namespace tovik {

// The kinds of moment, in their declared order.
enum class MomentKind { profileMoved, book, seals, wrapped, update, profileReady };

// One piece of good news waiting to be celebrated with a pop-up card.
struct Moment {
    // The talker profile moved to the edition that opens at `words`.
    struct ProfileMoved {
        qint64 words = 0;
        bool operator==(const ProfileMoved&) const = default;
    };
    // The user's all-time words passed the shelf book of `words` words.
    struct Book {
        qint64 words = 0;
        // The shelf's book of exactly that length (read moments always have one).
        std::optional<Milestone> milestone() const;
        bool operator==(const Book&) const = default;
    };
    // Newly earned seals, by id, in the order given.
    struct Seals {
        QStringList ids;
        // The catalogue's seals of those ids, in order; unknown ids are left out.
        QList<Badge> badges() const;
        bool operator==(const Seals&) const = default;
    };
    // A month's recap; `month` is an instant inside that month.
    struct Wrapped {
        QDateTime month;
        qint64 words = 0;
        qint64 days = 0;
        bool operator==(const Wrapped&) const = default;
    };
    // A newer build is ready to install.
    struct Update {
        qint64 build = 0;
        bool operator==(const Update&) const = default;
    };
    // The talker profile became available and was not yet revealed.
    struct ProfileReady {
        bool operator==(const ProfileReady&) const = default;
    };

    // The alternatives follow MomentKind's order.
    std::variant<ProfileMoved, Book, Seals, Wrapped, Update, ProfileReady> value;

    MomentKind kind() const { return MomentKind(value.index()); }

    static Moment profileMoved(qint64 words) { return {ProfileMoved{words}}; }
    static Moment book(qint64 words) { return {Book{words}}; }
    static Moment book(const Milestone& book) { return {Book{book.words}}; }
    static Moment seals(QStringList ids) { return {Seals{std::move(ids)}}; }
    static Moment seals(const QList<Badge>& badges);
    static Moment wrapped(QDateTime month, qint64 words, qint64 days) { return {Wrapped{std::move(month), words, days}}; }
    static Moment update(qint64 build) { return {Update{build}}; }
    static Moment profileReady() { return {ProfileReady{}}; }

    // The same case; two recaps only of the same month instant. Payloads otherwise differ freely.
    bool sameKind(const Moment& other) const;
    // Whether the settings let it be shown: a seals moment unless seal moments are off,
    // any other when celebrations are on.
    bool isOn(bool celebrations, SealMoments seals) const;

    bool operator==(const Moment&) const = default;
};

// {"kind": ..., and the case's own keys}: "profileMoved" {words}, "book" {words},
// "seals" {seals: [ids]}, "wrapped" {month, words, days}, "update" {build}, "profile".
// Dates are seconds since 2001-01-01 UTC. Reading fails on an unknown kind, a missing or
// mistyped key the kind needs, a book that is not on the shelf, or seals none of which the
// catalogue knows (unknown ids are dropped); keys a kind does not use are ignored.
QJsonObject toJson(const Moment& moment);
std::optional<Moment> momentFromJson(const QJsonObject& object);

namespace Celebrations {
// "2026-03": the year and month of the date in the calendar.
QString monthID(const QDateTime& date, const Calendar& calendar);
} // namespace Celebrations

} // namespace tovik
