#!/usr/bin/python3
"""Tries decoding knobs of the colour core's member networks on the validation photos of
tools/photos.tsv (never trained on, and not the evaluation photos, which stay unseen by every
choice).

Each member runs once per photo; each setting then only decodes their bin logits again, so a grid
of settings takes minutes. Each photo is made grey and colorized as the app does (core at 256 x
256, its colour scaled up to the photo, the photo's own luminance kept); photos are first shrunk to
at most --side pixels, which keeps the figures close to the full-size ones. For each setting (and,
with --subsets, each choice of two or more members) it prints the colourfulness as a share of the
originals', the mean and the worst share of vivid-and-wrong pixels (evaluate.vivid_and_wrong), the
mean and the worst gain in PSNR over the grey copies, and the sky-over-grass figures of the
engine's test picture (sky blue minus red and minus green, grass green minus red and minus blue).

The rule the shipped knobs are chosen by, which the closing ranking applies: colourfulness at
least --colour (35%) of the originals'; then the smallest worst vivid-and-wrong share, to 1%; then
the smallest mean share, to 0.5%; then the best mean gain over grey.

    tools/colorize/tune.py [--members SOURCE ...] [--subsets] [--split valid]
                           [--temperature 0.6] [--gate-threshold 0,0.5,0.7] [--gate-sharpness 2]
                           [--gate-floor 1,6] [--gain 1,1.25] [--cap 0,40] [--cap-sharpness 1]
                           [--side 512]
"""
import argparse
import itertools
import os
import sys

import cv2
import numpy as np
import torch

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
import export  # noqa: E402
from evaluate import CORE_SIZE, colourfulness, grey_copy, psnr, to_bytes, vivid_and_wrong  # noqa: E402


def sky_over_grass(width=1000, height=700):
    """The engine's test picture (tests/engine/VLImageColorizerTests.cpp): a grey sky with soft
    clouds over darker grass of upright blades, as 8-bit RGB."""
    horizon = height * 11 // 20
    noise = np.empty(width * height)
    state = 12345
    for i in range(noise.size):
        state = (state * 1664525 + 1013904223) & 0xFFFFFFFF
        noise[i] = (state >> 8) / float(1 << 24) - 0.5
    padded = np.pad(noise.reshape(height, width), ((12, 12), (1, 1)), mode="edge")
    c = np.pad(padded, ((1, 0), (1, 0))).cumsum(0).cumsum(1)
    blades = (c[25:, 3:] - c[:-25, 3:] - c[25:, :-3] + c[:-25, :-3]) / 75  # mean over 25 rows, 3 columns
    y, x = np.mgrid[0:height, 0:width].astype(np.float64)
    t = y / horizon
    cloud = np.maximum(0, np.sin(x * 0.013 + y * 0.004) * np.sin(x * 0.005 - y * 0.021) - 0.55) * 160
    sky = 0.299 * (55 + 110 * t) + 0.587 * (105 + 95 * t) + 0.114 * (205 + 35 * t) + cloud
    grass = 70 + 35 * blades / 0.0333
    grey = np.where(y < horizon, sky, grass).clip(0, 255).astype(np.uint8)
    return np.repeat(grey[..., None], 3, axis=2)


class Photo:
    """A photo, its grey copy and each member's logits for it."""

    def __init__(self, rgb, members):
        self.rgb = rgb
        self.grey = grey_copy(rgb)
        small = cv2.resize(self.grey, (CORE_SIZE, CORE_SIZE), interpolation=cv2.INTER_AREA)
        self.y = torch.from_numpy(small[..., :1].astype(np.float32).transpose(2, 0, 1)[None])
        with torch.no_grad():
            self.logits = [net(common.normalise_luma(self.y)) for net, _ in members]

    def colorized(self, core, chosen):
        """The photo as the app colorizes its grey copy with CORE, made of the CHOSEN members."""
        with torch.no_grad():
            small = to_bytes(core.colour(self.y, [self.logits[i] for i in chosen]).numpy())
        h, w = self.rgb.shape[:2]
        colour = cv2.resize(small, (w, h), interpolation=cv2.INTER_LINEAR)
        ycc = np.concatenate([common.rgb_to_ycbcr(self.grey)[..., :1], common.rgb_to_ycbcr(colour)[..., 1:]], -1)
        return np.rint(ycc @ common.YCBCR_TO_RGB.T).clip(0, 255).astype(np.uint8)


def shrunk(rgb, side):
    h, w = rgb.shape[:2]
    s = side / max(h, w)
    return rgb if s >= 1 else cv2.resize(rgb, (round(w * s), round(h * s)), interpolation=cv2.INTER_AREA)


def floats(text):
    return [float(v) for v in text.split(",")]


def rank_key(result, colour):
    """The shipped rule: enough colour first, then the fewest vivid wrong pixels, then PSNR."""
    enough = result["colourfulness"] >= colour
    return (not enough, round(result["worst_wrong"]), round(2 * result["mean_wrong"]) / 2, -result["mean_db"])


def main():
    settings = common.load_settings()
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--members", nargs="+", default=settings.get("members"), metavar="SOURCE",
                    help="checkpoints (.pt) or exported cores (.onnx) (default: settings.json)")
    ap.add_argument("--subsets", action="store_true", help="also try every choice of two or more members")
    ap.add_argument("--split", default="valid", help="photo split to measure on (never 'eval' for a choice)")
    ap.add_argument("--temperature", type=floats, default=[0.6])
    ap.add_argument("--gate-threshold", type=floats, default=[0.0, 0.5, 0.7])
    ap.add_argument("--gate-sharpness", type=floats, default=[2])
    ap.add_argument("--gate-floor", type=floats, default=[1.0], help="chroma below which disagreement counts little")
    ap.add_argument("--gain", type=floats, default=[1.0, 1.25])
    ap.add_argument("--cap", type=floats, default=[0.0], help="chroma the cap mutes beyond, 0 for none")
    ap.add_argument("--cap-sharpness", type=floats, default=[1], help="how sharply the cap turns, a power")
    ap.add_argument("--colour", type=float, default=35.0, help="the colourfulness share the ranking asks for, in %%")
    ap.add_argument("--side", type=int, default=512, help="longest side photos are shrunk to")
    ap.add_argument("--threads", type=int, default=3)
    ap.add_argument("--per-photo", action="store_true", help="also print each photo's figures")
    args = ap.parse_args()
    torch.set_num_threads(args.threads)
    cv2.setNumThreads(args.threads)

    members, _ = export.load_members(args.members)
    for net, _ in members:
        net.eval()
    paths = common.read_photos(args.split)
    photos = [Photo(shrunk(common.read_rgb(p), args.side), members) for p in paths]
    test = Photo(sky_over_grass(), members)
    print(f"{len(photos)} {args.split} photos, {len(members)} members", flush=True)
    everyone = tuple(range(len(members)))
    choices = [everyone]
    if args.subsets:
        choices = [c for k in range(2, len(members) + 1) for c in itertools.combinations(everyone, k)]
    results = []
    for chosen, t, threshold, sharpness, floor, gain, cap, cap_sharpness in itertools.product(
            choices, args.temperature, args.gate_threshold, args.gate_sharpness, args.gate_floor, args.gain,
            args.cap, args.cap_sharpness):
        core = common.ColorizerCore([members[i] for i in chosen], t, threshold, int(sharpness), gain, floor, cap,
                                    int(cap_sharpness)).eval()
        rows = []
        for photo in photos:
            out = photo.colorized(core, chosen)
            rows.append((psnr(out, photo.rgb) - psnr(photo.grey, photo.rgb), colourfulness(out),
                         colourfulness(photo.rgb), 100 * vivid_and_wrong(out, photo.rgb)))
        rows = np.array(rows)
        if args.per_photo:
            for path, row in zip(paths, rows):
                print(f"  {row[0]:+6.2f} dB  colourfulness {row[1]:5.1f} of {row[2]:5.1f}  "
                      f"vivid and wrong {row[3]:4.1f}%  {path}")
        out = test.colorized(core, chosen).astype(np.float64)
        sky, grass = out[:250].mean((0, 1)), out[450:].mean((0, 1))
        result = {"colourfulness": 100 * rows[:, 1].mean() / rows[:, 2].mean(), "mean_wrong": rows[:, 3].mean(),
                  "worst_wrong": rows[:, 3].max(), "mean_db": rows[:, 0].mean()}
        line = (f"members {' '.join(str(i) for i in chosen)} temperature {t} gate_threshold {threshold} "
                f"gate_sharpness {int(sharpness)} gate_floor {floor} gain {gain} cap {cap} "
                f"cap_sharpness {int(cap_sharpness)}: colourfulness {result['colourfulness']:.0f}% "
                f"vivid_wrong mean {result['mean_wrong']:.1f}% worst {result['worst_wrong']:.1f}% "
                f"gain_db mean {result['mean_db']:+.2f} worst {rows[:, 0].min():+.2f} "
                f"sky {sky[2] - sky[0]:+.1f} {sky[2] - sky[1]:+.1f} grass {grass[1] - grass[0]:+.2f} "
                f"{grass[1] - grass[2]:+.2f}")
        results.append((result, line))
        print(line, flush=True)
    print(f"best by the rule (colourfulness at least {args.colour:.0f}%):")
    for result, line in sorted(results, key=lambda r: rank_key(r[0], args.colour))[:10]:
        print("  " + line)


if __name__ == "__main__":
    main()
