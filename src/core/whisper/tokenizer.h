#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace tovik::whisper {

// The ids of the special tokens a checkpoint defines, read by name from its added tokens.
struct SpecialTokens {
    int endOfText = -1;         // "<|endoftext|>"
    int startOfTranscript = -1; // "<|startoftranscript|>"
    int translate = -1;         // "<|translate|>"
    int transcribe = -1;        // "<|transcribe|>"
    int startOfLM = -1;         // "<|startoflm|>"
    int startOfPrevious = -1;   // "<|startofprev|>"
    int noSpeech = -1;          // "<|nospeech|>" (older checkpoints: "<|nocaptions|>")
    int noTimestamps = -1;      // "<|notimestamps|>"
    int firstTimestamp = -1;    // "<|0.00|>"

    bool operator==(const SpecialTokens&) const = default;
};

// The byte-level BPE tokenizer of the openai/whisper-* checkpoints (GPT-2's byte table),
// read from vocab.json, added_tokens.json and merges.txt. Ids to text needs only the
// vocabulary; text to ids (a prompt of favoured phrases) needs the merges too.
class Tokenizer {
public:
    // Reads the three files from a model folder. Throws WhisperError naming the file
    // that is missing, too large or malformed. merges.txt may be absent (encode() then
    // returns nothing).
    static Tokenizer load(const QString& folder);
    // The same from bytes already read (tests, the fuzz target). Throws WhisperError.
    static Tokenizer fromData(QByteArrayView vocabJson, QByteArrayView addedTokensJson, QByteArrayView merges);

    // The text of the ids, special tokens (ids from end-of-text on) left out; byte
    // sequences that are not valid UTF-8 become U+FFFD, as the reference decodes them.
    QString decode(std::span<const int> ids) const;
    // One token's bytes (for the compression check and tests); empty for unknown ids.
    QByteArray bytes(int id) const;
    // The ids of the text, by the BPE merges (no special tokens). Empty without merges.
    std::vector<int> encode(const QString& text) const;
    // The id of a token given by its text ("<|en|>"), if the vocabulary has it.
    std::optional<int> tokenId(QStringView token) const;

    // Every id the model can emit: the vocabulary and the added tokens.
    int size() const;
    const SpecialTokens& specials() const;
    // Whether the checkpoint takes a language token (the multilingual ones).
    bool multilingual() const;
    // The language codes ("en", "de", ...) the checkpoint knows, in token order; {"en"}
    // for the English-only checkpoints.
    QStringList languages() const;
    // The id of a language's token ("de" -> "<|de|>"), if the checkpoint has one.
    std::optional<int> languageToken(const QString& code) const;

private:
    struct Data;
    std::shared_ptr<const Data> m_data;
};

} // namespace tovik::whisper
