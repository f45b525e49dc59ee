#pragma once

#include "core/store/command_record.h"
#include "core/store/dictation_record.h"
#include "core/store/dictionary_candidate.h"
#include "core/store/record_coding.h"

namespace tovik {

// The column of every field of the three history records, in declaration order.
const RecordCoding<DictationRecord>& dictationCoding();
const RecordCoding<CommandRecord>& commandCoding();
const RecordCoding<DictionaryCandidate>& dictionaryCandidateCoding();
// The dictation columns the insights, Home facts and seals read (the timed words only
// where the languages column names none); the rest stay unread.
const RecordCoding<DictationRecord>& dictationInsightsCoding();
// The dictation columns the seals and the celebration facts read; the timed words only
// where the languages column names none.
const RecordCoding<DictationRecord>& dictationSealsCoding();

} // namespace tovik
