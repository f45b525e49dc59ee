#pragma once

#include "core/error.h"

#include <QString>
#include <cstdint>
#include <exception>

namespace tovik::AppUpdate {

// What every update step throws for what it checks itself; the text is shown to the user
// and written to the log as it stands.
class Failure final : public Error {
public:
    enum class Kind { download, tooLarge, unzip, wrongApp, notNewer, signature, notNotarized, cantReplace, checksum, notAnApp };

    static Failure download(const QString& detail) { return {Kind::download, detail, 0}; }
    static Failure tooLarge(int64_t limit) { return {Kind::tooLarge, {}, limit}; }
    static Failure unzip(const QString& detail) { return {Kind::unzip, detail, 0}; }
    static Failure wrongApp(const QString& identifier) { return {Kind::wrongApp, identifier, 0}; }
    static Failure notNewer(int64_t build) { return {Kind::notNewer, {}, build}; }
    static Failure signature(const QString& detail) { return {Kind::signature, detail, 0}; }
    static Failure notNotarized(const QString& detail) { return {Kind::notNotarized, detail, 0}; }
    static Failure cantReplace(const QString& detail) { return {Kind::cantReplace, detail, 0}; }
    static Failure checksum() { return {Kind::checksum, {}, 0}; }
    static Failure notAnApp() { return {Kind::notAnApp, {}, 0}; }

    Kind kind() const { return m_kind; }
    // Whether it says that this copy can't replace itself, as opposed to a release that
    // was refused: only then may the user be sent to the download page.
    bool cantUpdateItself() const { return m_kind == Kind::cantReplace; }
    const QString& detail() const { return m_detail; }
    int64_t number() const { return m_number; }

    bool operator==(const Failure& other) const
    {
        return m_kind == other.m_kind && m_detail == other.m_detail && m_number == other.m_number;
    }

private:
    Failure(Kind kind, QString detail, int64_t number);
    static QString text(Kind kind, const QString& detail, int64_t number);

    Kind m_kind;
    QString m_detail;
    int64_t m_number;
};

// Failure::cantUpdateItself for any error; false for every other kind of error.
bool cantUpdateItself(std::exception_ptr error);

} // namespace tovik::AppUpdate
