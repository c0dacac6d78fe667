#!/usr/bin/python3
"""Checks the exported colour models the way the app runs them, through OpenCV's dnn module:
both load, the core matches the PyTorch network, the tail runs on full, one-row and one-column
tiles and gives back a grey tile for a grey pair. Exits non-zero on the first failure.

    tools/colorize/check.py [--models resources/models] [--checkpoint tools/work/colorize/checkpoint.pt]

Without a checkpoint only the torch comparison of the core is skipped.
"""
import argparse
import os
import sys

import cv2
import numpy as np
import onnx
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


def check_gate(core, centres):
    """A pixel sure of one colour keeps it; one torn between two distant hues comes out near grey,
    not in one of them nor in their mix at full strength."""
    cb, cr = centres[:, 0], centres[:, 1]
    blue = int(np.argmin((cb - 40) ** 2 + (cr + 30) ** 2))   # a clear sky
    green = int(np.argmin((cb + 30) ** 2 + (cr + 30) ** 2))  # grass
    logits = torch.full((1, len(centres), 2, 2), -30.0)
    logits[0, blue, 0, :] = 10.0             # top row: sure of blue
    logits[0, [blue, green], 1, :] = 10.0    # bottom row: torn between blue and green
    with torch.no_grad():
        rgb = core.colour(torch.full((1, 1, 8, 8), 128.0), logits)[0].numpy()
    chroma = np.linalg.norm(np.tensordot(common.RGB_TO_YCBCR[1:], rgb, axes=1), axis=0)
    sure, torn = chroma[1].mean(), chroma[6].mean()
    full = np.linalg.norm(centres[blue]) * core.gain
    if not (abs(sure - full) < 0.05 * full and torn < 0.25 * full):
        fail(f"gate: chroma {sure:.1f} for a sure pixel, {torn:.1f} for a torn one (full {full:.1f})")
    print(f"ok   gate keeps a sure colour ({sure:.1f} of {full:.1f}) and mutes a torn one ({torn:.1f})")


def check_cap(core, centres):
    """However sure the network is of a bin, the chroma that comes out is no more vivid than the
    cap allows: at most the peak of c / (1 + (c / cap)^(2 j)) over c."""
    logits = torch.full((1, len(centres), 1, len(centres)), -30.0)
    for i in range(len(centres)):
        logits[0, i, 0, i] = 30.0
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
    ap.add_argument("--checkpoint", default=os.path.join(common.WORK, "checkpoint.pt"))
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
    props = {p.key: p.value for p in onnx.load(core_path).metadata_props}
    knobs = {k: float(props[k]) for k in ("temperature", "gate_threshold", "gain", "gate_floor", "cap", "gate_temperature")
             if k in props}
    for k in ("gate_sharpness", "cap_sharpness"):
        if k in props:
            knobs[k] = int(props[k])
    if os.path.exists(args.checkpoint):
        torch_core, _ = export.load_core(args.checkpoint, rebalance=float(props["rebalance_lambda"]), **knobs)
        label = "core matches torch (checkpoint)"
    else:  # the exported network itself, decoded in torch with the knobs it records
        torch_core, _ = export.core_from_exported(core_path, export.decoding(props, **knobs))
        label = "core matches torch (its own network)"
    with torch.no_grad():
        want = torch_core(torch.from_numpy(photo)).numpy()
    check(label, out, want)
    centres = common.load_exported_chroma(core_path, common.load_settings()["width"])[1]
    if float(props.get("gate_threshold", 0)) > 0:  # the gate alone: the cap mutes sure colours too
        check_gate(export.core_from_exported(core_path, export.decoding(props, **dict(knobs, cap=0)))[0], centres)
    if float(props.get("cap", 0)) > 0:
        check_cap(export.core_from_exported(core_path, export.decoding(props, **knobs))[0], centres)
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
