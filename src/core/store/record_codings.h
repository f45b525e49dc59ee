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
// The columns a list of the history shows for each entry (when, where, its text); the
// whole record is read when the entry is opened. The cleaned and raw texts are read only
// where the inserted text may be blank, as the list then shows one of them.
const RecordCoding<DictationRecord>& dictationListCoding();
const RecordCoding<CommandRecord>& commandListCoding();

} // namespace tovik
