#!/usr/bin/env bash
# Makes the QA harness's recordings: the read speech of Debian's pocketsphinx-testdata and
# synthesised speech from espeak-ng, each as a 16 kHz mono WAV file, with "clips.tsv"
# listing every file and the words it says.
# Usage: make_qa_clips.sh <folder>
set -euo pipefail
out="${1:?usage: make_qa_clips.sh <folder>}"
data=/usr/share/pocketsphinx/test/data
for tool in ffmpeg espeak-ng; do
  command -v "$tool" >/dev/null || { echo "make_qa_clips: $tool is missing (run scripts/setup.sh)" >&2; exit 1; }
done
[[ -d "$data/librivox" ]] || { echo "make_qa_clips: $data is missing (pocketsphinx-testdata)" >&2; exit 1; }
mkdir -p "$out"
manifest="$out/clips.tsv"
: >"$manifest"

# Read speech: the transcription lines are "<s> words </s> (id)".
while IFS= read -r line; do
  id="${line##*(}"
  id="${id%)}"
  words="$(sed -e 's/<s>//; s/<\/s>.*//' <<<"$line" | xargs)"
  ffmpeg -nostdin -loglevel error -y -i "$data/librivox/$id.wav" -ar 16000 -ac 1 -sample_fmt s16 "$out/$id.wav"
  printf '%s\t%s\n' "$id.wav" "$words" >>"$manifest"
done <"$data/librivox/transcription"

# Synthesised speech: sentences a user might dictate, at an ordinary pace.
sentences=(
  "please send the report to the team before friday"
  "the meeting moved to three in the afternoon"
  "thank you for the quick reply"
  "we need two more days to finish the review"
  "call me when you get home tonight"
)
n=1
for words in "${sentences[@]}"; do
  name="espeak-$n"
  espeak-ng -v en-us -s 150 -w "$out/$name.raw.wav" "$words"
  # A little room tone before and after, as a person pressing a key leaves.
  ffmpeg -nostdin -loglevel error -y -i "$out/$name.raw.wav" -af "adelay=300,apad=pad_dur=0.3" -ar 16000 -ac 1 \
    -sample_fmt s16 "$out/$name.wav"
  rm -f "$out/$name.raw.wav"
  printf '%s\t%s\n' "$name.wav" "$words" >>"$manifest"
  n=$((n + 1))
done
echo "make_qa_clips: $(wc -l <"$manifest") clips in $out"
