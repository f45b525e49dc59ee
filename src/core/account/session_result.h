#pragma once

#include "core/providers/server_session.h"

#include <optional>

namespace tovik {

// The session function's answer: credentials granted, or the fair-use limit reached.
struct SessionResult {
    enum class Kind { active, fairUse };

    Kind kind = Kind::fairUse;
    std::optional<ServerCredentials> credentials; // set exactly for active

    static SessionResult active(ServerCredentials credentials) { return {Kind::active, std::move(credentials)}; }
    static SessionResult fairUse() { return {Kind::fairUse, std::nullopt}; }

    bool operator==(const SessionResult&) const = default;
};

} // namespace tovik
