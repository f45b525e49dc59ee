#!/usr/bin/env bash
# Makes the speech engine's golden clips (16 kHz mono 16-bit WAV, plain 44-byte header) in
# tests/core/whisper/clips/ from Debian packages only: the recordings of pocketsphinx-testdata,
# sentences spoken by espeak-ng, and low pink noise from ffmpeg. Also writes manifest.tsv
# (file, language, words spoken) for the reference dump and the word error rate.
# The same package versions give the same bytes; the clips are committed because the goldens
# hold their samples' hashes, so run this only to replace the clip set, then make_goldens.sh.
# Usage: bench/whisper_reference/make_clips.sh [output folder]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="${1:-$here/../../tests/core/whisper/clips}"
data=/usr/share/pocketsphinx/test/data
for tool in espeak-ng ffmpeg; do
  command -v "$tool" >/dev/null || { echo "make clips: $tool is missing (run scripts/setup.sh)" >&2; exit 1; }
done
[[ -d $data/librivox ]] || { echo "make clips: pocketsphinx-testdata is missing (run scripts/setup.sh)" >&2; exit 1; }

mkdir -p "$out"
work="$(mktemp -d "${TMPDIR:-/tmp}/tovik-clips.XXXXXX")"
trap 'rm -rf "$work"' EXIT
manifest="$work/manifest.tsv"
printf 'file\tlanguage\treference\n' >"$manifest"

# ffmpeg with -bitexact writes no encoder tag or LIST chunk: a plain RIFF header, then the data.
to_wav() { # input [ffmpeg input options...] -- output
  local input="$1" output
  shift
  local opts=()
  while [[ $1 != -- ]]; do opts+=("$1"); shift; done
  output="$2"
  ffmpeg -nostdin -loglevel error -y "${opts[@]}" -i "$input" -map_metadata -1 -fflags +bitexact \
    -flags:a +bitexact -ar 16000 -ac 1 -c:a pcm_s16le "$output"
}

# The recordings, with the words their transcription files give.
for id in 0870 0880 0890 0920 0930; do
  name="ps_librivox_$id.wav"
  to_wav "$data/librivox/sense_and_sensibility_01_austen_64kb-$id.wav" -- "$out/$name"
  words="$(sed -n "s/^<s> \(.*\) <\/s> (sense_and_sensibility_01_austen_64kb-$id)\$/\1/p" "$data/librivox/transcription")"
  printf '%s\ten\t%s\n' "$name" "$words" >>"$manifest"
done
for id in 001 002 003 004 005; do
  name="ps_cards_$id.wav"
  to_wav "$data/cards/$id.wav" -- "$out/$name"
  words="$(sed -n "s/^<s> \(.*\) <\/s> ($id)\$/\1/p" "$data/cards/cards.transcription" | sed 's/ *$//')"
  printf '%s\ten\t%s\n' "$name" "$words" >>"$manifest"
done
# Headerless 16 kHz samples; the words are the turtle grammar's one sentence.
to_wav "$data/goforward.raw" -f s16le -ar 16000 -ac 1 -- "$out/ps_goforward.wav"
printf '%s\ten\t%s\n' ps_goforward.wav "go forward ten meters" >>"$manifest"

# Synthetic speech: voice, words per minute, language, file, text.
sentences=(
  "en-us|175|en|espeak_en_us_175.wav|Please send the quarterly report to the whole team before Friday afternoon."
  "en-us|130|en|espeak_en_us_130.wav|The quick brown fox jumps over the lazy dog."
  "en-us|230|en|espeak_en_us_230.wav|Remind me to call the dentist tomorrow morning and move my meeting to lunch."
  "en-us+f3|165|en|espeak_en_us_f3_165.wav|Open a new paragraph and write that the project is on schedule."
  "en-gb|160|en|espeak_en_gb_160.wav|I would like a cup of tea with milk and no sugar, please."
  "en-gb|210|en|espeak_en_gb_210.wav|The weather in the north will be cold and windy with a chance of rain."
  "en-gb+m3|140|en|espeak_en_gb_m3_140.wav|She sells sea shells by the sea shore."
  "de|160|de|espeak_de_160.wav|Guten Morgen, ich möchte bitte einen Termin für nächste Woche vereinbaren."
  "de|190|de|espeak_de_190.wav|Das Wetter ist heute sonnig und warm, am Abend gibt es vielleicht Regen."
  "en-us|175|en|espeak_short_yes.wav|Yes."
)
for entry in "${sentences[@]}"; do
  IFS='|' read -r voice speed language name text <<<"$entry"
  espeak-ng -v "$voice" -s "$speed" -w "$work/speech.wav" "$text"
  to_wav "$work/speech.wav" -- "$out/$name"
  printf '%s\t%s\t%s\n' "$name" "$language" "$text" >>"$manifest"
done

# Room noise with no speech: 3 s of pink noise near -55 dBFS, from a fixed seed. The engine
# should give no words for it.
to_wav "anoisesrc=color=pink:amplitude=0.004:seed=20240601:duration=3:sample_rate=16000" -f lavfi -- \
  "$out/noise_pink_3s.wav"
printf '%s\ten\t\n' noise_pink_3s.wav >>"$manifest"

mv "$manifest" "$out/manifest.tsv"
short_bytes="$(stat -c %s "$out/espeak_short_yes.wav")"
((short_bytes - 44 < 32000)) || echo "make clips: espeak_short_yes.wav is 1 s or longer" >&2
echo "make clips: $(($(wc -l <"$out/manifest.tsv") - 1)) clips, $(du -ch "$out"/*.wav | tail -1 | cut -f1) in $out"
