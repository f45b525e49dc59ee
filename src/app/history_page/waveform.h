#pragma once

#include "core/store/dictation_record.h"

#include <QByteArray>
#include <vector>

namespace tovik::Waveform {

// The loudness of a recording in `count` bars, in recording order, each from 0.1 to 1.0
// (the loudest 1.0; square-rooted so quiet speech shows), or none when the record has no
// readable WAVE file or fewer than two samples a bar. Reads the file: keep it off the
// main thread. Safe from any thread.
std::vector<double> bars(const DictationRecord& record, int count);
// The same over the bytes of a WAVE file.
std::vector<double> bars(const QByteArray& wav, int count);

// Which bar column i of `columns` draws, from `n` bars.
inline int barFor(int column, int columns, int n)
{
    return std::min(int(qint64(column) * n / columns), n - 1);
}

} // namespace tovik::Waveform
