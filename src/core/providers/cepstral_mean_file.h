#pragma once

#include <QString>
#include <map>
#include <utility>
#include <vector>

namespace tovik {

// The cepstral mean the last live take of each locale and microphone ended with, kept on
// disk so that the first dictation after a start begins where the last one ended (a
// voice through a microphone changes little from one run to the next). A small JSON file:
// {"means": [{"locale": "en-US", "microphone": "default", "mean": [13 numbers]}, ...]}.
namespace CepstralMeanFile {

// (locale, microphone) -> mean.
using Means = std::map<std::pair<QString, QString>, std::vector<float>>;

// What the file holds; nothing when it is missing or unreadable, and an entry that is not
// a list of numbers is left out.
Means read(const QString& path);
// Replaces the file as a whole (a new file renamed over the old), so that a crash or a
// full disk leaves the last good one. Returns whether it was written.
bool write(const QString& path, const Means& means);

} // namespace CepstralMeanFile

} // namespace tovik
