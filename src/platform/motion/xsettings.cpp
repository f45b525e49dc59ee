#include "platform/motion/xsettings.h"

#include <cstdint>

namespace tovik::platform {

namespace {

// Reads the block in the byte order its first byte names; every read is bounds-checked, as
// the block comes from another program.
class Reader {
public:
    explicit Reader(const QByteArray& block) : m_data(block), m_bigEndian(!block.isEmpty() && block[0] == 1) {}

    bool skip(qsizetype n)
    {
        if (n < 0 || m_data.size() - m_at < n)
            return false;
        m_at += n;
        return true;
    }
    std::optional<uint32_t> card(int bytes)
    {
        if (m_data.size() - m_at < bytes)
            return std::nullopt;
        uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) {
            const auto byte = uint32_t(uint8_t(m_data[m_at + (m_bigEndian ? i : bytes - 1 - i)]));
            v = (v << 8) | byte;
        }
        m_at += bytes;
        return v;
    }
    std::optional<QByteArray> bytes(qsizetype n)
    {
        if (n < 0 || m_data.size() - m_at < n)
            return std::nullopt;
        QByteArray out = m_data.mid(m_at, n);
        m_at += n;
        return out;
    }

private:
    const QByteArray& m_data;
    bool m_bigEndian;
    qsizetype m_at = 0;
};

qsizetype padded(qsizetype n) { return (n + 3) & ~qsizetype(3); }

enum Type : uint32_t { integer = 0, string = 1, color = 2 };

} // namespace

std::optional<int> xsettingsInteger(const QByteArray& block, const QByteArray& name)
{
    Reader r(block);
    if (!r.skip(4) || !r.card(4)) // byte order, padding, serial
        return std::nullopt;
    const std::optional<uint32_t> count = r.card(4);
    if (!count)
        return std::nullopt;
    for (uint32_t i = 0; i < *count; ++i) {
        const auto type = r.card(1);
        if (!type || !r.skip(1))
            return std::nullopt;
        const auto nameLength = r.card(2);
        if (!nameLength)
            return std::nullopt;
        const auto key = r.bytes(*nameLength);
        if (!key || !r.skip(padded(*nameLength) - *nameLength) || !r.card(4)) // last-change serial
            return std::nullopt;
        switch (*type) {
        case integer: {
            const auto value = r.card(4);
            if (!value)
                return std::nullopt;
            if (*key == name)
                return int(int32_t(*value));
            break;
        }
        case string: {
            const auto length = r.card(4);
            if (!length || !r.skip(padded(qsizetype(*length))))
                return std::nullopt;
            break;
        }
        case color:
            if (!r.skip(8))
                return std::nullopt;
            break;
        default:
            return std::nullopt; // an unknown type has an unknown length
        }
    }
    return std::nullopt;
}

} // namespace tovik::platform
