#include "core/seals/badge_book.h"

namespace tovik {

BadgeBook BadgeBook::load(const DefaultsStore&)
{
    return {};
}

} // namespace tovik
