#pragma once

#include "core/whisper/mapped_file.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

namespace tovik::whisper {

enum class Dtype { f64, f32, f16, bf16, i64, i32, i16, i8, u8, boolean, f8e4m3, f8e5m2 };

std::size_t dtypeBytes(Dtype dtype);
const char* dtypeName(Dtype dtype);

struct TensorEntry {
    Dtype dtype = Dtype::f32;
    std::vector<std::int64_t> shape;
    // Bytes from the start of the data buffer.
    std::uint64_t begin = 0;
    std::uint64_t end = 0;

    std::uint64_t elements() const;
};

// A tensor the checkpoint must hold: its name (without the optional "model." prefix) and shape.
struct ExpectedTensor {
    QString name;
    std::vector<std::int64_t> shape;
};

// The header of a safetensors file, checked against the file's bytes: a bounded header
// length, a JSON object, a known dtype, a shape and offsets for every tensor, each tensor's
// bytes inside the buffer, of the size its shape and dtype give, and no two overlapping.
class SafetensorsIndex {
public:
    // The header longer than this is refused before it is read (the largest checkpoints'
    // headers are a few hundred kilobytes).
    static constexpr std::uint64_t maxHeaderBytes = 100ull << 20;

    // Throws WhisperError naming `file` when any check fails.
    static SafetensorsIndex parse(std::span<const std::byte> bytes, const QString& file);

    // The tensors the table names, each present with its shape and a float dtype (F32 or F16),
    // named with or without the "model." prefix. Throws WhisperError naming the file; the first
    // fault found is the one named.
    void require(std::span<const ExpectedTensor> table) const;

    // The entry of a tensor by its name without the prefix, or null.
    const TensorEntry* find(const QString& name) const;
    const std::map<QString, TensorEntry>& tensors() const { return m_tensors; }
    // The header's JSON as it is in the file (what the converted weights are named after).
    std::span<const std::byte> header() const { return m_header; }
    // Where the data buffer starts in the file.
    std::uint64_t dataStart() const { return m_dataStart; }
    const QString& file() const { return m_file; }

private:
    QString m_file;
    QString m_prefix;
    std::map<QString, TensorEntry> m_tensors;
    std::span<const std::byte> m_header;
    std::uint64_t m_dataStart = 0;
};

// A safetensors file mapped in place, its header checked.
class SafetensorsFile {
public:
    // Throws WhisperError naming the file.
    explicit SafetensorsFile(const QString& path);

    const SafetensorsIndex& index() const { return m_index; }
    const MappedFile& mapping() const { return m_mapping; }
    // The first byte of a tensor (inside the mapping).
    const std::byte* data(const TensorEntry& entry) const;

private:
    MappedFile m_mapping;
    SafetensorsIndex m_index;
};

} // namespace tovik::whisper
