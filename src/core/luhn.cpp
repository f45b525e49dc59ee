#include "core/luhn.h"

#include <QList>

namespace tovik {

bool passesLuhn(const QString& digits)
{
    const QList<uint> scalars = digits.toUcs4();
    int sum = 0;
    bool doubled = false;
    for (auto it = scalars.rbegin(); it != scalars.rend(); ++it) {
        int value = QChar::digitValue(char32_t(*it));
        if (value < 0)
            return false;
        if (doubled) {
            value *= 2;
            if (value > 9)
                value -= 9;
        }
        sum += value;
        doubled = !doubled;
    }
    return sum % 10 == 0;
}

} // namespace tovik
