#pragma once

// The application's quit with the updater in it: a staged update goes in before the
// process ends (waiting up to the quit limit), and the instance lock says the copy is
// quitting, so that the copy started after the update waits for it. The shell's quit
// action and the hand-over's quit message call it.
namespace tovik::UpdateQuit {

void quit();

} // namespace tovik::UpdateQuit
