#!/usr/bin/python3
"""Writes the two colour models as ONNX with their feature descriptions:

    resources/models/colorizer_core.onnx + .features.json   (from the training checkpoint)
    resources/models/colorizer_tail.onnx + .features.json   (fixed, built here)

    tools/colorize/export.py [--checkpoint tools/work/colorize/checkpoint.pt | --from-core CORE.onnx]
                             [--temperature 0.38] [--gate-threshold 0.8 --gate-sharpness 4]
                             [--gate-temperature 1] [--gate-floor 10] [--gain 1.2] [--cap 40 --cap-sharpness 2]
                             [--out resources/models]
                             [--blend-from START.onnx --blend 0.3]

The decoding knobs (temperature, the gate, the gain, the cap) default to settings.json's. `--from-core`
takes the network of an exported core as it is, so the knobs can change without retraining.
"""
import argparse
import json
import os
import sys

import numpy as np
import onnx
import torch

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402

OPSET = 13  # Softmax over one axis (the bins) needs 13's meaning of the axis.
TILE_MAX = 500


def blended(ck, base_path, share):
    """The checkpoint's network weights mixed with those of the exported core it was trained
    from (`--init`): share * trained + (1 - share) * exported. Both lie in one basin, so the mix
    keeps some of what the exported core knew and the new photos would wear away."""
    s = ck["settings"]
    base, centres = common.load_exported_chroma(base_path, s["width"])
    if not np.allclose(centres, ck["centres"]):
        raise SystemExit(f"{base_path}: other chroma bins than the checkpoint's")
    props = {p.key: p.value for p in onnx.load(base_path).metadata_props}
    with torch.no_grad():  # back to the logits training sees, as --init did
        base.head.bias -= torch.as_tensor(common.rebalance_bias(
            ck["weights"], s["rebalance_lambda"], float(props.get("rebalance_lambda", 1.0))), dtype=torch.float32)
    old = base.state_dict()
    return {k: share * v + (1 - share) * old[k] if v.dtype.is_floating_point else v
            for k, v in ck["net"].items()}


def decoding(current, temperature=None, gate_threshold=None, gate_sharpness=None, gain=None, gate_floor=None,
             cap=None, cap_sharpness=None, gate_temperature=None):
    """The knobs that turn bin probabilities into chroma, the given ones over settings.json's."""
    given = {"temperature": temperature, "gate_threshold": gate_threshold,
             "gate_sharpness": gate_sharpness, "gain": gain, "gate_floor": gate_floor,
             "cap": cap, "cap_sharpness": cap_sharpness, "gate_temperature": gate_temperature}
    defaults = {"gate_threshold": 0.0, "gate_sharpness": 4, "gain": 1.0, "gate_floor": 1.0,
                "cap": 0.0, "cap_sharpness": 2}
    knobs = {k: v if v is not None else current.get(k, defaults.get(k)) for k, v in given.items()}
    if knobs["gate_temperature"] is None:  # the gate reads the decoding's own distribution
        knobs["gate_temperature"] = knobs["temperature"]
    return knobs


def decoder(net, centres, bias, knobs):
    return common.ColorizerCore(net, centres, knobs["temperature"], bias, knobs["gate_threshold"],
                                knobs["gate_sharpness"], knobs["gain"], knobs["gate_floor"], knobs["cap"],
                                knobs["cap_sharpness"], knobs["gate_temperature"]).eval()


def core_from_exported(path, knobs):
    """A core around the network of an exported core, decoded with other knobs."""
    props = {p.key: p.value for p in onnx.load(path).metadata_props}
    net, centres = common.load_exported_chroma(path, common.load_settings()["width"])
    made = {k: props[k] for k in ("rebalance_lambda", "training_steps", "training_minutes", "blend") if k in props}
    made.update(knobs)
    return decoder(net, centres, None, knobs), made


def load_core(checkpoint, temperature=None, rebalance=None, blend_from=None, blend=None, **gate):
    """The shipped core from a training checkpoint, and what it was made with. Temperature, the
    gate and the gain (`gate_threshold`, `gate_sharpness`, `gain`) and rebalance (the
    class-rebalancing strength the predictions reflect) default to settings.json's; so do the
    exported core to blend with and the trained network's share."""
    ck = torch.load(checkpoint)
    s = ck["settings"]
    current = common.load_settings()
    if blend_from is None and "blend_from" in current:
        blend_from = os.path.join(common.REPO, current["blend_from"])
        blend = current["blend"] if blend is None else blend
    blend = 1.0 if blend is None else blend
    net = common.ChromaNet(len(ck["centres"]), s["width"])
    net.load_state_dict(blended(ck, blend_from, blend) if blend_from and blend < 1 else ck["net"])
    knobs = decoding(current, temperature, **gate)
    lam = current.get("export_rebalance_lambda", s["rebalance_lambda"]) if rebalance is None else rebalance
    bias = common.rebalance_bias(ck["weights"], s["rebalance_lambda"], lam)
    made = {"rebalance_lambda": lam, "training_steps": ck["step"], "training_minutes": round(ck["elapsed"] / 60, 1)}
    if blend_from and blend < 1:
        made["blend"] = blend
    made.update(knobs)
    return decoder(net, ck["centres"], bias, knobs), made


def image_feature(name, **size):
    feature = {"name": name, "type": "image", "pixelFormat": "32ARGB", "channels": "RGB",
               "range": [0, 255]}
    feature.update(size)
    return feature


def write_json(path, features):
    """One feature a line, like the examples in docs/architecture.md."""
    lines = ["{"]
    for i, key in enumerate(("inputs", "outputs")):
        items = ",\n".join("    " + json.dumps(f) for f in features[key])
        lines.append(f'  "{key}": [\n{items}\n  ]' + ("," if i == 0 else ""))
    lines.append("}")
    tmp = path + ".tmp"
    with open(tmp, "w") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(tmp, path)


def export_core(core, out, metadata):
    path = os.path.join(out, "colorizer_core.onnx")
    with torch.no_grad():
        torch.onnx.export(core, torch.zeros(1, 3, 256, 256), path, opset_version=OPSET,
                          input_names=["image_small"], output_names=["colorized_small_image"],
                          do_constant_folding=True)
    model = onnx.load(path)
    onnx.helper.set_model_props(model, {k: str(v) for k, v in metadata.items()})
    onnx.save(model, path)
    write_json(os.path.join(out, "colorizer_core.features.json"), {
        "inputs": [image_feature("image_small", width=256, height=256)],
        "outputs": [{"name": "colorized_small_image", "type": "multiArray",
                     "shape": [1, 3, 256, 256], "dataType": "float32"}],
    })
    return path


def export_tail(out):
    path = os.path.join(out, "colorizer_tail.onnx")
    tail = common.ColorizerTail().eval()
    sample = torch.zeros(1, 3, 8, 8)
    hw = {2: "height", 3: "width"}
    with torch.no_grad():
        torch.onnx.export(tail, (sample, sample), path, opset_version=OPSET,
                          input_names=["image", "ab"], output_names=["colorized_image"],
                          dynamic_axes={"image": hw, "ab": hw, "colorized_image": hw})
    write_json(os.path.join(out, "colorizer_tail.features.json"), {
        "inputs": [image_feature("image", maxWidth=TILE_MAX, maxHeight=TILE_MAX),
                   image_feature("ab", maxWidth=TILE_MAX, maxHeight=TILE_MAX)],
        "outputs": [{"name": "colorized_image", "type": "multiArray",
                     "shape": [1, 3, None, None], "dataType": "float32"}],
    })
    return path


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--checkpoint", default=os.path.join(common.WORK, "checkpoint.pt"))
    ap.add_argument("--from-core", metavar="ONNX", help="take the network of an exported core instead of a checkpoint")
    ap.add_argument("--temperature", type=float, default=None,
                    help="annealed-mean temperature (default: settings.json)")
    ap.add_argument("--gate-threshold", type=float, default=None,
                    help="hue agreement below which the chroma is muted, 0 for no gate (default: settings.json)")
    ap.add_argument("--gate-sharpness", type=int, default=None,
                    help="how sharply the gate turns at its threshold, a power (default: settings.json)")
    ap.add_argument("--gate-temperature", type=float, default=None,
                    help="temperature of the distribution the gate reads (default: settings.json, else the decoding's)")
    ap.add_argument("--gate-floor", type=float, default=None,
                    help="chroma below which a disagreement counts little (default: settings.json)")
    ap.add_argument("--gain", type=float, default=None, help="scale of the gated chroma (default: settings.json)")
    ap.add_argument("--cap", type=float, default=None,
                    help="chroma beyond which a guess is muted, 0 for no cap (default: settings.json)")
    ap.add_argument("--cap-sharpness", type=int, default=None,
                    help="how sharply the cap turns, a power (default: settings.json)")
    ap.add_argument("--rebalance", type=float, default=None,
                    help="class-rebalancing strength to predict with, 0.5 as trained .. 1 none "
                         "(default: settings.json's export_rebalance_lambda)")
    ap.add_argument("--blend-from", help="the exported core the checkpoint was trained from "
                                         "(default: settings.json's blend_from)")
    ap.add_argument("--blend", type=float, default=None,
                    help="the trained network's share when blending, 0..1 (default: settings.json's)")
    ap.add_argument("--out", default=os.path.join(common.REPO, "resources", "models"))
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    gate = {"gate_threshold": args.gate_threshold, "gate_sharpness": args.gate_sharpness, "gain": args.gain,
            "gate_floor": args.gate_floor, "cap": args.cap, "cap_sharpness": args.cap_sharpness,
            "gate_temperature": args.gate_temperature}
    if args.from_core:
        core, made = core_from_exported(args.from_core, decoding(common.load_settings(), args.temperature, **gate))
    else:
        core, made = load_core(args.checkpoint, args.temperature, args.rebalance, args.blend_from, args.blend, **gate)
    for path in (export_core(core, args.out, made), export_tail(args.out)):
        print(f"{path}: {os.path.getsize(path)} bytes")


if __name__ == "__main__":
    main()
