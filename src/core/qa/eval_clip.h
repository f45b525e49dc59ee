#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace tovik {

// One labelled test recording: what was said, what was meant, which prompt was read and
// what the live engine heard. Stored as "<id>.json" beside its WAV file.
struct EvalClip {
    QString id;
    std::optional<QString> promptID;
    QString category;
    QString language;
    std::optional<QString> spoken;
    QString intended;
    QString audioFile;
    QDateTime recordedAt;
    double duration = 0; // seconds
    std::optional<QString> liveTranscript;
    std::optional<QString> liveProvider;
    std::optional<QString> appBundleID;
    std::optional<QString> notes;

    bool operator==(const EvalClip&) const = default;
};

namespace EvalClipJSON {

// Pretty-printed, keys sorted, absent optionals left out, the date as "2026-03-05T14:07:09Z".
QByteArray encode(const EvalClip& clip);
// None when a required key is missing or mistyped, the date does not read, or the id or
// audio file is not a plain file name (a record must never point out of its folder).
// Unknown keys are ignored.
std::optional<EvalClip> decode(const QByteArray& json);

// A name that stays inside the folder it is joined to: not empty, not "." or "..", and
// without "/", "\" or NUL.
bool isPlainFileName(const QString& name);

} // namespace EvalClipJSON

} // namespace tovik
