#pragma once

// The offer, at start, to move a copy started from a download folder into the user's
// applications folder (~/.local/opt/Tovik.app). Every answer ends the process.
namespace tovik::MoveToApplications {

// Whether the running copy should offer it.
bool needed();
// Shows the offer and acts on it; main thread; ends with the application quitting.
void ask();

} // namespace tovik::MoveToApplications
