#pragma once

#include <QIcon>
#include <QString>

namespace tovik {

// The small mint dot on the status item that says a seal waits to be seen (where seal
// cards show only inside the program and its window is not in front).
namespace SealWaitingDot {

inline const QString id = QStringLiteral("sealWaitingDot");
inline const QString label = QStringLiteral("A new seal is waiting");

// The icon with the dot in its top-right corner: 6 points across, its top 3 points below
// the top edge and its right edge 1 point inside, in every size the icon has (18-point
// units).
QIcon drawn(const QIcon& icon);

} // namespace SealWaitingDot

} // namespace tovik
