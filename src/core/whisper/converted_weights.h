#pragma once

#include "core/whisper/kernels.h"
#include "core/whisper/mapped_file.h"
#include "core/whisper/whisper_config.h"

#include <QString>

#include <memory>
#include <vector>

namespace tovik::whisper {

class SafetensorsFile;

// The decoder's per-token weights in half precision (halfTensorNames' order), in a file of
// our own made once from model.safetensors and mapped at load. The file is named after the
// source's header, size and modification time, so a changed model.safetensors gets a new
// one; it is written under a temporary name and renamed, and one that does not check out
// (cut, another layout, another source) is made again.
class ConvertedWeights {
public:
    // Maps the folder's converted file for `source`, making it first when it is missing or
    // damaged. With no folder, or one that cannot be written, the conversion is held in memory.
    // Throws WhisperError only for a source it cannot convert.
    static std::unique_ptr<ConvertedWeights> open(const QString& folder, const SafetensorsFile& source,
                                                  const WhisperConfig& config);
    ~ConvertedWeights();

    const kernels::Half* tensor(int index) const { return m_tensors[std::size_t(index)]; }
    // The file mapped, or empty when the conversion is held in memory.
    QString path() const { return m_mapping ? m_mapping->path() : QString(); }
    // The file's bytes as mapped, or none when the conversion is held in memory.
    std::span<const std::byte> mapped() const { return m_mapping ? m_mapping->bytes() : std::span<const std::byte>(); }
    // Whether this load made the file (or the conversion in memory).
    bool converted() const { return m_converted; }

    // The name of the converted file for a source (for tests and the cleanup of old files).
    static QString fileName(const SafetensorsFile& source);

private:
    ConvertedWeights() = default;
    void point(const std::byte* base, const std::vector<std::uint64_t>& offsets);

    std::unique_ptr<MappedFile> m_mapping;
    std::unique_ptr<std::byte[]> m_memory;
    std::vector<const kernels::Half*> m_tensors;
    bool m_converted = false;
};

} // namespace tovik::whisper
