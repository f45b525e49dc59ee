#include <QFile>
#include <QStringDecoder>

#include "core/text/dictionary_import.h"

// Turning an import file's bytes into text: UTF-16 by mark or by zero bytes, UTF-8, or
// Windows-1252 as older editors saved it.
namespace tovik::DictionaryImport {

namespace {

std::optional<QString> utf16(QByteArrayView bytes, bool littleEndian)
{
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto lo = uchar(bytes[2 * i + (littleEndian ? 0 : 1)]);
        const auto hi = uchar(bytes[2 * i + (littleEndian ? 1 : 0)]);
        text[i] = QChar(char16_t(hi << 8 | lo));
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate()) {
            if (i + 1 >= text.size() || !text[i + 1].isLowSurrogate())
                return std::nullopt;
            ++i;
        } else if (text[i].isLowSurrogate()) {
            return std::nullopt;
        }
    }
    return text;
}

std::optional<QString> utf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    if (text.startsWith(u'\uFEFF'))
        text.remove(0, 1);
    return text;
}

// Bytes 0x80..0x9F of code page 1252; 0 marks the five that it leaves undefined.
constexpr char16_t cp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

std::optional<QString> windows1252(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto b = uchar(byte);
        if (b >= 0x80 && b < 0xA0) {
            if (cp1252High[b - 0x80] == 0)
                return std::nullopt;
            text.append(QChar(cp1252High[b - 0x80]));
        } else {
            text.append(QChar(char16_t(b)));
        }
    }
    return text;
}

} // namespace

std::variant<QByteArray, Failure> readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failure::unreadable;
    QByteArray data = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return Failure::unreadable;
    return data;
}

std::optional<QString> decode(const QByteArray& data)
{
    const QByteArrayView bytes(data);
    if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE)
        return utf16(bytes.sliced(2), true);
    if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFE && uchar(bytes[1]) == 0xFF)
        return utf16(bytes.sliced(2), false);
    qsizetype zerosOdd = 0;
    qsizetype zerosEven = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\0')
            ++(i % 2 ? zerosOdd : zerosEven);
    if (zerosOdd + zerosEven == 0) {
        if (auto text = utf8(bytes))
            return text;
        return windows1252(bytes);
    }
    auto text = utf16(bytes, zerosOdd >= zerosEven);
    if (!text || text->contains(QChar(u'\0')))
        return std::nullopt;
    return text;
}

} // namespace tovik::DictionaryImport
