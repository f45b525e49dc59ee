#include "app/insertion/editor_copy.h"

#include <QString>

namespace tovik::EditorCopy {

namespace {
std::optional<bool> flagIn(QString text)
{
    text.remove(u' ');
    if (text.contains(u"\"isFromEmptySelection\":true"))
        return true;
    if (text.contains(u"\"isFromEmptySelection\":false"))
        return false;
    return std::nullopt;
}
} // namespace

std::optional<bool> fromEmptySelection(const QByteArray& data)
{
    QString utf16;
    utf16.reserve(data.size() / 2);
    for (qsizetype i = 0; i + 1 < data.size(); i += 2)
        utf16.append(QChar(char16_t(quint8(data[i]) | (quint8(data[i + 1]) << 8))));
    // Unpaired surrogates are repaired the way a decoder would: replaced.
    for (qsizetype i = 0; i < utf16.size(); ++i) {
        const QChar c = utf16[i];
        if (c.isHighSurrogate() && i + 1 < utf16.size() && utf16[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            utf16[i] = QChar::ReplacementCharacter;
    }
    if (const auto flag = flagIn(utf16))
        return flag;
    return flagIn(QString::fromUtf8(data));
}

} // namespace tovik::EditorCopy
