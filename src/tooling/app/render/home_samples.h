#pragma once

#include <memory>

namespace tovik {
class DictationStore;
}

namespace tovik::render {

// The Home renders' two made-up users, in fresh in-memory stores filled by a seeded
// generator, so that only the date and time of the run change them. None when the store
// cannot be made.
// A regular user: most days from the first of the month two months back up to today.
std::shared_ptr<DictationStore> homeSampleStore();
// A new user: 91 dictations and 2,043 words over the five days before today, none today.
std::shared_ptr<DictationStore> todayStore();

} // namespace tovik::render
