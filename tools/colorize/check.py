#!/usr/bin/python3
"""Checks the exported colour models the way the app runs them, through OpenCV's dnn module:
both load, the core matches the PyTorch network, the tail runs on full, one-row and one-column
tiles and gives back a grey tile for a grey pair. Exits non-zero on the first failure.

    tools/colorize/check.py [--models resources/models]

The core is compared with its own member networks rebuilt in torch and decoded with the knobs its
metadata records.
"""
import argparse
import os
import sys

import cv2
import numpy as np
import torch

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
import export  # noqa: E402

TOLERANCE = 1e-3


def run(net, inputs, output):
    for name, value in inputs.items():
        net.setInput(np.ascontiguousarray(value, dtype=np.float32), name)
    return net.forward(output)


def fail(message):
    print(f"FAIL {message}")
    sys.exit(1)


def check(label, got, want, tolerance=TOLERANCE):
    if got.shape != want.shape:
        fail(f"{label}: shape {got.shape}, expected {want.shape}")
    err = float(np.abs(got - want).max())
    if err > tolerance:
        fail(f"{label}: max difference {err:.2e} > {tolerance:.0e}")
    print(f"ok   {label}: shape {list(got.shape)}, max difference {err:.2e}")


def nearest_bin(centres, cb, cr):
    return int(np.argmin((centres[:, 0] - cb) ** 2 + (centres[:, 1] - cr) ** 2))


def check_gate(core, members):
    """Where every member is sure of one colour it comes out whole; where half of them say blue and
    the others green, the gate takes at least a quarter of their mean away: neither colour comes
    out, nor their olive mix at full strength."""
    logits = []
    for i, (_, centres) in enumerate(members):
        blue, green = nearest_bin(centres, 40, -30), nearest_bin(centres, -30, -30)  # a clear sky, grass
        member = torch.full((1, len(centres), 2, 2), -30.0)
        member[0, blue, 0, :] = 10.0                            # top row: all sure of blue
        member[0, blue if i % 2 == 0 else green, 1, :] = 10.0   # bottom row: they disagree
        logits.append(member)
    with torch.no_grad():
        rgb = core.colour(torch.full((1, 1, 8, 8), 128.0), logits)[0].numpy()
    chroma = np.linalg.norm(np.tensordot(common.RGB_TO_YCBCR[1:], rgb, axes=1), axis=0)
    sure, torn = chroma[1].mean(), chroma[6].mean()
    full = np.mean([np.linalg.norm(c[nearest_bin(c, 40, -30)]) for _, c in members]) * core.gain
    mix = np.linalg.norm(np.mean([c[nearest_bin(c, 40, -30) if i % 2 == 0 else nearest_bin(c, -30, -30)]
                                  for i, (_, c) in enumerate(members)], axis=0)) * core.gain
    if not (abs(sure - full) < 0.05 * full and torn < 0.75 * mix):
        fail(f"gate: chroma {sure:.1f} where the members agree (full {full:.1f}), {torn:.1f} where they do not "
             f"(their mean {mix:.1f})")
    print(f"ok   gate keeps a colour the members agree on ({sure:.1f} of {full:.1f}) and mutes one they do not "
          f"({torn:.1f}, their mean {mix:.1f})")


def check_cap(core, members):
    """However sure every member is of a bin, the chroma that comes out is no more vivid than the
    cap allows: at most the peak of c / (1 + (c / cap)^(2 j)) over c."""
    centres = members[0][1]
    logits = []
    for _, own in members:  # every member sure of the bin nearest to each of the first member's bins
        member = torch.full((1, len(own), 1, len(centres)), -30.0)
        for i, c in enumerate(centres):
            member[0, nearest_bin(own, *c), 0, i] = 30.0
        logits.append(member)
    with torch.no_grad():
        rgb = core.colour(torch.full((1, 1, 4, 4 * len(centres)), 128.0), logits)[0].numpy()
    chroma = np.linalg.norm(np.tensordot(common.RGB_TO_YCBCR[1:], rgb, axes=1), axis=0)[:, 1::4]
    c = np.linspace(0, 4 * core.cap, 4001)
    peak = float((c / (1 + (c / core.cap) ** (2 * core.cap_sharpness))).max())
    if chroma.max() > peak + 0.5:
        fail(f"cap: chroma {chroma.max():.1f} for a sure pixel, above the cap's peak {peak:.1f}")
    print(f"ok   cap keeps every sure colour at or below {peak:.1f} (largest {chroma.max():.1f})")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--models", default=os.path.join(common.REPO, "resources", "models"))
    args = ap.parse_args()
    rng = np.random.default_rng(1)

    core = cv2.dnn.readNetFromONNX(os.path.join(args.models, "colorizer_core.onnx"))
    photo = rng.uniform(0, 255, (1, 3, 256, 256)).astype(np.float32)
    photo = cv2.GaussianBlur(photo[0].transpose(1, 2, 0), (0, 0), 4).transpose(2, 0, 1)[None]
    out = run(core, {"image_small": photo}, "colorized_small_image")
    if out.shape != (1, 3, 256, 256):
        fail(f"core output shape {out.shape}")
    print(f"ok   core loads and runs: output {list(out.shape)}, range {out.min():.1f}..{out.max():.1f}")
    core_path = os.path.join(args.models, "colorizer_core.onnx")
    torch_core, members = export.exported_core(core_path)
    with torch.no_grad():
        want = torch_core(torch.from_numpy(photo)).numpy()
    check(f"core matches torch ({len(members)} members)", out, want)
    if torch_core.gated:  # the gate alone: the cap mutes sure colours too
        check_gate(export.exported_core(core_path, cap=0)[0], members)
    if torch_core.capped:
        check_cap(torch_core, members)
    grey = np.repeat(photo[:, :1], 3, axis=1)
    out = run(core, {"image_small": grey}, "colorized_small_image")
    luma = np.tensordot(common.RGB_TO_YCBCR[0], out[0], axes=1)
    check("core keeps the input luminance", luma[None, None], grey[:, :1].astype(np.float64), 1e-2)

    tail = cv2.dnn.readNetFromONNX(os.path.join(args.models, "colorizer_tail.onnx"))
    torch_tail = common.ColorizerTail().eval()
    for h, w in [(500, 500), (1, 500), (500, 1), (37, 411)]:
        image = rng.uniform(0, 255, (1, 3, h, w)).astype(np.float32)
        ab = rng.uniform(0, 255, (1, 3, h, w)).astype(np.float32)
        out = run(tail, {"image": image, "ab": ab}, "colorized_image")
        with torch.no_grad():
            want = torch_tail(torch.from_numpy(image), torch.from_numpy(ab)).numpy()
        check(f"tail {w}x{h} matches torch", out, want)
        ycc_out = np.einsum("cd,nd...->nc...", common.RGB_TO_YCBCR, out.astype(np.float64))
        check(f"tail {w}x{h} keeps Y of image",
              ycc_out[:, :1], np.einsum("d,nd...->n...", common.RGB_TO_YCBCR[0], image)[:, None], 1e-2)
        check(f"tail {w}x{h} takes CbCr of ab", ycc_out[:, 1:],
              np.einsum("cd,nd...->nc...", common.RGB_TO_YCBCR[1:], ab.astype(np.float64)), 1e-2)
        g = rng.uniform(0, 255, (1, 1, h, w)).astype(np.float32)
        a = rng.uniform(0, 255, (1, 1, h, w)).astype(np.float32)
        out = run(tail, {"image": np.repeat(g, 3, 1), "ab": np.repeat(a, 3, 1)}, "colorized_image")
        check(f"tail {w}x{h} grey with grey stays grey", out, np.repeat(g, 3, 1))
    print("all checks passed")


if __name__ == "__main__":
    main()
