#pragma once

#include "core/account/referral_info.h"

#include <optional>

namespace tovik {

// How far the invite sheet got with the user's invite details.
struct InviteLoad {
    enum class Kind { loaded, loading, failed, signedOut };
    Kind kind = Kind::loading;
    std::optional<ReferralInfo> info; // set exactly for loaded

    static InviteLoad loaded(ReferralInfo info) { return {Kind::loaded, std::move(info)}; }
    static InviteLoad loading() { return {Kind::loading, std::nullopt}; }
    static InviteLoad failed() { return {Kind::failed, std::nullopt}; }
    static InviteLoad signedOut() { return {Kind::signedOut, std::nullopt}; }
    bool operator==(const InviteLoad&) const = default;
};

// The invite sheet's two faces: the invite itself, and the administrators' report list.
enum class InvitePage { invite, reports };

} // namespace tovik
