#pragma once

namespace tovik::ui::frame_log {

// TOVIK_FRAME_LOG=1: each frame's steps on standard error, timed from the input that came
// before it (a press, and its release), for a look at where a switch spends its time.
// Read once; off, each call is one test of a flag.
bool on();
// An input arrived: the steps after it are timed from here.
void input(const char* what);
// A step ended (its name, and the time since the step before).
void step(const char* name);
// The frame is on the window: the line is written.
void shown();

} // namespace tovik::ui::frame_log
