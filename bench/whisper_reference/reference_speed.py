#!/usr/bin/env python3
"""The transformers reference's speed and word error rate, the figures the on-device engine's
are set beside ("5x faster" than this on the same 2 cores).

Speed (pinned to 2 cores, torch with 2 threads, f32): model load time, the encoder on a full
30 s window, and the decoder's time per token in greedy generate (generate's time less one
encoder pass, over the tokens it gave). Word error rate: from the golden files' transcripts,
with our plain normaliser (lower case, punctuation stripped, as src/core/text/word_error_rate
does) and with Whisper's own English normaliser, which is how published figures are scored.

Writes bench/whisper_reference/reference_speed.md. Run through its venv:
  build/whisper-reference-venv/bin/python bench/whisper_reference/reference_speed.py
"""

import argparse
import datetime
import json
import os
import pathlib
import platform
import statistics
import subprocess
import sys
import time
import unicodedata

ROOT = pathlib.Path(__file__).resolve().parents[2]
GOLDEN = ROOT / "tests/core/whisper/golden"
CLIPS = ROOT / "tests/core/whisper/clips"
SPEED_MODELS = ["openai/whisper-tiny.en", "openai/whisper-base.en"]
WER_MODELS = ["openai/whisper-tiny.en", "openai/whisper-tiny", "openai/whisper-base.en"]
SPEED_CLIP = "ps_librivox_0870.wav"  # the longest recording: 7.1 s, about 25 tokens


def plain_words(text):
    """Our own normaliser: lower case, the typographic apostrophe as ', words split at every
    character that is not a letter, mark, digit, ' - @ or ., then ' . - trimmed off the ends."""

    def keeps(c):
        return unicodedata.category(c)[0] in "LM" or unicodedata.category(c) == "Nd" or c in "'-@."

    text = text.lower().replace("\u2019", "'")
    words, current = [], []
    for c in text + " ":
        if keeps(c):
            current.append(c)
        elif current:
            words.append("".join(current).strip("'.-"))
            current = []
    return [unicodedata.normalize("NFC", w) for w in words if w]


def edit_distance(reference, hypothesis):
    row = list(range(len(hypothesis) + 1))
    for i, r in enumerate(reference, 1):
        previous, row[0] = row[0], i
        for j, h in enumerate(hypothesis, 1):
            previous, row[j] = row[j], min(row[j] + 1, row[j - 1] + 1, previous + (r != h))
    return row[-1]


def clip_sets(golden):
    sets = {"recorded (pocketsphinx)": [], "espeak English": [], "espeak German": []}
    noise = []
    for clip in golden["clips"]:
        if not clip["reference"]:
            noise.append(clip)
        elif clip["file"].startswith("ps_"):
            sets["recorded (pocketsphinx)"].append(clip)
        elif clip["language"] == "de":
            sets["espeak German"].append(clip)
        elif clip["file"].startswith("espeak_"):
            sets["espeak English"].append(clip)
    return sets, noise


def word_error_rates(tokenizer, golden):
    """Per set: clips, reference words, WER % with the plain and with Whisper's normaliser."""
    rows = {}
    sets, noise = clip_sets(golden)
    for name, clips in sets.items():
        if not clips or (name == "espeak German" and not golden["multilingual"]):
            continue
        german = name == "espeak German"
        whisper_norm = (lambda t: tokenizer.basic_normalize(t)) if german else tokenizer.normalize
        words = errors_plain = errors_whisper = words_whisper = 0
        for clip in clips:
            reference = plain_words(clip["reference"])
            words += len(reference)
            errors_plain += edit_distance(reference, plain_words(clip["text"]))
            reference_w = whisper_norm(clip["reference"]).split()
            words_whisper += len(reference_w)
            errors_whisper += edit_distance(reference_w, whisper_norm(clip["text"]).split())
        rows[name] = (len(clips), words, 100.0 * errors_plain / words, 100.0 * errors_whisper / words_whisper)
    return rows, [(clip["file"], clip["text"]) for clip in noise]


def timed(function, repeats):
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        result = function()
        times.append(time.perf_counter() - start)
    return statistics.median(times), result


def measure_speed(name, repeats):
    import numpy as np
    import soundfile
    import torch
    from transformers import WhisperForConditionalGeneration, WhisperProcessor

    def load():
        return (WhisperForConditionalGeneration.from_pretrained(name, torch_dtype=torch.float32).eval(),
                WhisperProcessor.from_pretrained(name))

    load()  # the files into the hub's cache and the page cache: load time is then the reading
    load_s, (model, processor) = timed(load, repeats)
    samples, _ = soundfile.read(CLIPS / SPEED_CLIP, dtype="float32")
    features = processor.feature_extractor(samples, sampling_rate=16000, return_tensors="pt").input_features
    options = {"num_beams": 1, "do_sample": False, "return_timestamps": False}
    with torch.no_grad():
        model.model.encoder(features)
        encoder_s, _ = timed(lambda: model.model.encoder(features), repeats)
        model.generate(features, **options)
        generate_s, tokens = timed(lambda: model.generate(features, **options)[0], repeats)
    count = len(tokens) + 1  # each text token and the step that gives end-of-text
    decoder_s = max(generate_s - encoder_s, 0.0)
    return {
        "load_ms": 1000 * load_s,
        "encoder_ms": 1000 * encoder_s,
        "generate_ms": 1000 * generate_s,
        "tokens": count,
        "ms_per_token": 1000 * decoder_s / count,
        "tokens_per_s": count / decoder_s if decoder_s else float("inf"),
        "params_m": sum(p.numel() for p in model.parameters()) / 1e6,
    }


def uptime():
    return subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cores", default="4,5", help="the cores to pin to, as taskset -c takes them")
    parser.add_argument("--repeats", type=int, default=5)
    parser.add_argument("--out", type=pathlib.Path, default=pathlib.Path(__file__).with_name("reference_speed.md"))
    args = parser.parse_args()

    cores = {int(c) for c in args.cores.split(",")}
    os.sched_setaffinity(0, cores)  # before torch starts its threads, as taskset would
    import torch
    import transformers
    from transformers import WhisperTokenizer

    torch.set_num_threads(len(cores))
    load_before = uptime()
    speeds = {name: measure_speed(name, args.repeats) for name in SPEED_MODELS}
    load_after = uptime()

    lines = [
        "# The transformers reference: speed and word error rate",
        "",
        f"Measured {datetime.datetime.now().isoformat(timespec='minutes')} by reference_speed.py on "
        f"{platform.node() or 'this machine'} ({os.cpu_count()} cores, shared with other builds), "
        f"pinned to cores {args.cores}, torch {torch.__version__} with {torch.get_num_threads()} threads, "
        f"transformers {transformers.__version__}, f32, medians of {args.repeats} runs.",
        "",
        f"Load before: `{load_before}`  ",
        f"Load after: `{load_after}`",
        "",
        f"Encoder: one full 30 s window (3,000 frames). Decoder: greedy generate on {SPEED_CLIP} "
        "(7.1 s of speech), its time less one encoder pass, per token (text tokens and the end).",
        "Load: from_pretrained of the model and the processor, files already in the hub's cache.",
        "",
        "| model | params | load ms | encoder ms (30 s) | generate ms | tokens | decoder ms/token | tokens/s |",
        "|---|---|---|---|---|---|---|---|",
    ]
    for name, s in speeds.items():
        lines.append(f"| {name.split('/')[-1]} | {s['params_m']:.1f} M | {s['load_ms']:.0f} | {s['encoder_ms']:.0f} | "
                     f"{s['generate_ms']:.0f} | {s['tokens']} | {s['ms_per_token']:.1f} | {s['tokens_per_s']:.1f} |")
    lines += [
        "",
        "## Word error rate on the golden clips (greedy, full window)",
        "",
        "From the transcripts in tests/core/whisper/golden/ (the same clips the engine is checked on). "
        "`plain`: our normaliser (lower case, punctuation stripped; numbers stay as written, so "
        "\"10 of clubs\" against \"ten of clubs\" counts). `whisper`: Whisper's English normaliser "
        "(numbers, spellings; for German its basic one). The multilingual model is given the "
        "clip's language.",
        "",
        "| model | clips | set | words | WER % plain | WER % whisper |",
        "|---|---|---|---|---|---|",
    ]
    noise_lines = []
    for name in WER_MODELS:
        path = GOLDEN / (name.split("/")[-1] + ".json")
        if not path.exists():
            continue
        golden = json.loads(path.read_text(encoding="utf-8"))
        rows, noise = word_error_rates(WhisperTokenizer.from_pretrained(name), golden)
        for set_name, (clips, words, plain, whisper) in rows.items():
            lines.append(f"| {name.split('/')[-1]} | {clips} | {set_name} | {words} | {plain:.1f} | {whisper:.1f} |")
        for file, text in noise:
            noise_lines.append(f"* {name.split('/')[-1]} on {file} (no speech): \"{text}\"")
    lines += ["", "Clips with no speech (the engine's guards should give nothing here):", ""] + noise_lines
    text = "\n".join(lines) + "\n"
    args.out.write_text(text, encoding="utf-8")
    print(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
