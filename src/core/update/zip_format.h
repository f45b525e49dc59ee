#pragma once

#include <QByteArray>
#include <cstdint>

// The few records of the zip format that the extractor and the release writer use
// (no zip64: an update is far below 4 GB).
namespace tovik::ZipFormat {

inline constexpr uint32_t localSignature = 0x04034b50;
inline constexpr uint32_t centralSignature = 0x02014b50;
inline constexpr uint32_t endSignature = 0x06054b50;
inline constexpr int localHeaderSize = 30;
inline constexpr int centralHeaderSize = 46;
inline constexpr int endRecordSize = 22;
inline constexpr uint16_t stored = 0;
inline constexpr uint16_t deflated = 8;
inline constexpr uint16_t unixHost = 3;

inline uint16_t read16(const QByteArray& b, qsizetype at)
{
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}
inline uint32_t read32(const QByteArray& b, qsizetype at)
{
    return uint32_t(read16(b, at)) | uint32_t(read16(b, at + 2)) << 16;
}
inline void put16(QByteArray& b, uint16_t v)
{
    b.append(char(v & 0xff)).append(char(v >> 8));
}
inline void put32(QByteArray& b, uint32_t v)
{
    put16(b, uint16_t(v & 0xffff));
    put16(b, uint16_t(v >> 16));
}

} // namespace tovik::ZipFormat
