#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QStringList>
#include <optional>
#include <variant>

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
    // The user's all-time words passed the book milestone of `words` words.
    struct Book {
        qint64 words = 0;
        bool operator==(const Book&) const = default;
    };
    // Newly earned seals, by id, in the order given.
    struct Seals {
        QStringList ids;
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
    static Moment seals(QStringList ids) { return {Seals{std::move(ids)}}; }
    static Moment wrapped(QDateTime month, qint64 words, qint64 days) { return {Wrapped{std::move(month), words, days}}; }
    static Moment update(qint64 build) { return {Update{build}}; }
    static Moment profileReady() { return {ProfileReady{}}; }

    bool operator==(const Moment&) const = default;
};

// {"kind": ..., and the case's own keys}: "profileMoved" {words}, "book" {words},
// "seals" {seals: [ids]}, "wrapped" {month, words, days}, "update" {build}, "profile".
// Dates are seconds since 2001-01-01 UTC. Reading fails on an unknown kind or a
// missing or mistyped key the kind needs; keys a kind does not use are ignored.
QJsonObject toJson(const Moment& moment);
std::optional<Moment> momentFromJson(const QJsonObject& object);

} // namespace tovik
