#pragma once

#include <QDir>

namespace tovik::CommandSnapshots {

// The command surfaces over sample data: the Keep/Undo notes, the answer cards and the
// notices of command mode, one PNG each.
void notes(const QDir& folder);
// The Command Mode page in its telling states, the whole window over the sample history,
// in a scratch settings store; returns false when the sample history cannot be made.
bool page(const QDir& folder);
// The "--render-command" run: writes the files and prints its closing line.
void render(const QDir& folder);

} // namespace tovik::CommandSnapshots
