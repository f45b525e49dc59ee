#pragma once

#include <QString>

namespace tovik::Speak {

// English words for 0...99 ("fifty seven"); digits with the locale's grouping otherwise.
QString number(qint64 n);
// A recorded length said aloud: "Ninety seconds", "One minute and five seconds".
QString duration(double seconds);

} // namespace tovik::Speak
