#!/usr/bin/env python3
"""Writes the golden files the speech engine is compared with: for each model and each clip of
tests/core/whisper/clips/manifest.tsv, what the transformers reference computes stage by stage
(log-mel, encoder output, first decoder step, greedy transcript), in
tests/core/whisper/golden/<model>.json. Runs in the benchmark step only (make_goldens.sh);
the C++ test reads the committed files with no Python at all.

Usage: dump_reference.py [--models openai/whisper-tiny.en ...] [--clips DIR] [--out DIR]
"""

import argparse
import csv
import datetime
import hashlib
import json
import pathlib
import sys

import numpy as np
import soundfile
import torch
import transformers
from transformers import WhisperForConditionalGeneration, WhisperProcessor

ROOT = pathlib.Path(__file__).resolve().parents[2]
DEFAULT_MODELS = ["openai/whisper-tiny.en", "openai/whisper-tiny", "openai/whisper-base.en"]

# Fixed (mel, frame) positions whose log-mel values are kept: early frames (speech in every
# clip), the middle and the padded tail, across the whole mel range.
MEL_FRAMES = [0, 1, 2, 10, 37, 50, 77, 100, 150, 199, 250, 333, 401, 512, 640, 777, 999, 1500, 2222, 2999]
MEL_POSITIONS = [[(i * 17 + 3) % 80, frame] for i, frame in enumerate(MEL_FRAMES)]
ENCODER_FIRST = 8
TOP = 5


def read_manifest(folder):
    with open(folder / "manifest.tsv", newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f, delimiter="\t"))


def read_clip(path):
    samples, rate = soundfile.read(path, dtype="int16")
    if rate != 16000 or samples.ndim != 1:
        raise SystemExit(f"{path}: not 16 kHz mono")
    return samples


def sha256(array):
    return hashlib.sha256(np.ascontiguousarray(array).tobytes()).hexdigest()


def prompt_for(processor, model, language):
    """The decoder prompt [sot, (language, transcribe,) notimestamps], by token name."""
    tok = processor.tokenizer
    ids = [tok.convert_tokens_to_ids("<|startoftranscript|>")]
    if model.generation_config.is_multilingual:
        ids += [tok.convert_tokens_to_ids(f"<|{language}|>"), tok.convert_tokens_to_ids("<|transcribe|>")]
    ids.append(tok.convert_tokens_to_ids("<|notimestamps|>"))
    return ids


def top(logits, count):
    values, ids = torch.topk(logits, count)
    return [int(i) for i in ids], [float(v) for v in values]


def dump_clip(model, processor, clip, samples, multilingual):
    language = clip["language"] if multilingual else "en"
    floats = samples.astype(np.float32) / 32768.0
    features = processor.feature_extractor(floats, sampling_rate=16000, return_tensors="pt").input_features
    mel = features[0].numpy().astype(np.float32)  # [80, 3000], row-major as the engine holds it
    with torch.no_grad():
        encoded = model.model.encoder(features).last_hidden_state
        prompt = prompt_for(processor, model, language)
        step = model(encoder_outputs=(encoded,), decoder_input_ids=torch.tensor([prompt])).logits[0, -1]
        # The same step after the rules generate() applies at the first step.
        suppressed = step.clone()
        config = model.generation_config
        suppressed[list(config.suppress_tokens or []) + list(config.begin_suppress_tokens or [])] = -float("inf")
        options = {"num_beams": 1, "do_sample": False, "return_timestamps": False}
        if multilingual:
            options.update(language=language, task="transcribe")
        generated = model.generate(features, **options)[0].tolist()
    eos = processor.tokenizer.convert_tokens_to_ids("<|endoftext|>")
    encoded64 = encoded[0].double()
    top_ids, top_logits = top(step, TOP)
    suppressed_ids, suppressed_logits = top(suppressed, TOP)
    return {
        "file": clip["file"],
        "language": language,
        "reference": clip["reference"],
        "samples": int(samples.size),
        "samples_sha256": sha256(samples.astype("<i2")),
        "prompt": prompt,
        "generated": generated,
        "tokens": [t for t in generated if t < eos],
        "text": processor.tokenizer.decode(generated, skip_special_tokens=True).strip(),
        "mel": {
            "sha256": sha256(mel.astype("<f4")),
            "values": [float(mel[m, f]) for m, f in MEL_POSITIONS],
            "min": float(mel.min()),
            "max": float(mel.max()),
            "mean": float(mel.astype(np.float64).mean()),
        },
        "encoder": {
            "mean": float(encoded64.mean()),
            "std": float(encoded64.std(unbiased=False)),
            "first": [float(v) for v in encoded[0, 0, :ENCODER_FIRST]],
        },
        "first_step": {
            "ids": top_ids,
            "logits": top_logits,
            "suppressed_ids": suppressed_ids,
            "suppressed_logits": suppressed_logits,
        },
    }


def dump_model(name, clips_folder, out_folder):
    model = WhisperForConditionalGeneration.from_pretrained(name, torch_dtype=torch.float32).eval()
    processor = WhisperProcessor.from_pretrained(name)
    multilingual = bool(model.generation_config.is_multilingual)
    clips = []
    for clip in read_manifest(clips_folder):
        samples = read_clip(clips_folder / clip["file"])
        clips.append(dump_clip(model, processor, clip, samples, multilingual))
        print(f"{name}: {clip['file']}: {clips[-1]['text']!r}", flush=True)
    golden = {
        "model": name,
        "made": datetime.date.today().isoformat(),
        "transformers": transformers.__version__,
        "torch": torch.__version__,
        "multilingual": multilingual,
        "generate": "greedy (num_beams=1, do_sample=False, return_timestamps=False, default max length)"
        + (", language and task=transcribe per clip" if multilingual else ""),
        "layout": {
            "samples": "int16 little-endian; the engine's input is each sample / 32768",
            "mel": "[80][3000] float32 row-major; values at mel_positions [mel, frame]",
            "encoder": "last_hidden_state [1500][d]; mean and population std over all values; "
            "first = frame 0, channels 0..7",
            "first_step": "logits of the position after the prompt: ids/logits as the decoder gives them, "
            "suppressed_* after suppress_tokens and begin_suppress_tokens",
            "tokens": "generated ids below <|endoftext|> (the text tokens)",
        },
        "mel_positions": MEL_POSITIONS,
        "clips": clips,
    }
    out_folder.mkdir(parents=True, exist_ok=True)
    path = out_folder / (name.split("/")[-1] + ".json")
    path.write_text(json.dumps(golden, indent=1, ensure_ascii=False) + "\n", encoding="utf-8")
    print(f"wrote {path}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--models", nargs="+", default=DEFAULT_MODELS)
    parser.add_argument("--clips", type=pathlib.Path, default=ROOT / "tests/core/whisper/clips")
    parser.add_argument("--out", type=pathlib.Path, default=ROOT / "tests/core/whisper/golden")
    parser.add_argument("--threads", type=int, default=4)
    args = parser.parse_args()
    torch.set_num_threads(args.threads)
    torch.manual_seed(0)
    for name in args.models:
        dump_model(name, args.clips, args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
