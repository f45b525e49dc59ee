#pragma once

namespace tovik::ui {

// Forgets the identities this thread's layouts found again by their parent's (their paths
// are the identities of every view laid out since): for when no window shows, so that a
// closed window's paths do not stay spread over the heap.
void forgetKnownIdentities();

} // namespace tovik::ui
