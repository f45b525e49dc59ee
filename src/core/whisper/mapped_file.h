#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace tovik::whisper {

// A regular file mapped read-only. Opening never blocks (a FIFO or a device in the model's
// place is refused, not waited on). Its pages are left in the page cache when the program's
// cold pages are given back. Throws WhisperError naming the file.
class MappedFile {
public:
    explicit MappedFile(const QString& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const QString& path() const { return m_path; }
    std::span<const std::byte> bytes() const { return {m_data, m_size}; }
    // What tells one version of the file from the next: its size and modification time.
    std::uint64_t size() const { return m_size; }
    std::int64_t modifiedNanoseconds() const { return m_modified; }

private:
    QString m_path;
    const std::byte* m_data = nullptr;
    std::size_t m_size = 0;
    std::int64_t m_modified = 0;
    std::shared_ptr<const void> m_kept;
};

} // namespace tovik::whisper
