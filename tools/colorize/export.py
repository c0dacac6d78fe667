#!/usr/bin/python3
"""Writes the two colour models as ONNX with their feature descriptions:

    resources/models/colorizer_core.onnx + .features.json   (from the member networks)
    resources/models/colorizer_tail.onnx + .features.json   (fixed, built here)

    tools/colorize/export.py [--members SOURCE ...] [--temperature 0.6] [--gate-threshold 0.5]
                             [--gate-sharpness 2] [--gate-floor 6] [--gain 1.2]
                             [--cap 40 --cap-sharpness 1] [--out resources/models]

The core holds several chroma networks (its members) and decodes their mean, gated by how well
they agree (common.ColorizerCore). A SOURCE is a training checkpoint (.pt) or an exported core
(.onnx, all of its members); the default is settings.json's "members". Exporting with the shipped
core as the only source changes the decoding knobs without retraining. The knobs default to
settings.json's.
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
KNOBS = ("temperature", "gate_threshold", "gate_sharpness", "gate_floor", "gain", "cap", "cap_sharpness")
DEFAULTS = {"gate_threshold": 0.0, "gate_sharpness": 2, "gain": 1.0, "gate_floor": 1.0, "cap": 0.0,
            "cap_sharpness": 1}
INTEGER_KNOBS = ("gate_sharpness", "cap_sharpness")


def decoding(current, **given):
    """The knobs that turn the members' bin probabilities into chroma, the given ones over
    `current`'s (settings.json or a core's metadata), then the defaults."""
    knobs = {}
    for k in KNOBS:
        value = given.get(k)
        if value is None:
            value = current.get(k, DEFAULTS.get(k))
        knobs[k] = int(float(value)) if k in INTEGER_KNOBS else float(value)
    return knobs


def checkpoint_member(path, rebalance):
    """The network of a training checkpoint and its bin centres, predicting with the class
    rebalancing `rebalance` (1 = none) folded into its head."""
    ck = torch.load(path)
    s = ck["settings"]
    net = common.ChromaNet(len(ck["centres"]), s["width"])
    net.load_state_dict(ck["net"])
    with torch.no_grad():
        net.head.bias += torch.as_tensor(common.rebalance_bias(ck["weights"], s["rebalance_lambda"], rebalance),
                                         dtype=torch.float32)
    return net, ck["centres"], round(ck["elapsed"] / 60, 1)


def load_members(sources, rebalance=None):
    """The (network, centres) of every source, and the training minutes of the checkpoints."""
    settings = common.load_settings()
    rebalance = settings.get("export_rebalance_lambda", 1.0) if rebalance is None else rebalance
    members, minutes = [], []
    for source in sources:
        path = source if os.path.isabs(source) else os.path.join(common.REPO, source)
        if path.endswith(".pt"):
            net, centres, trained = checkpoint_member(path, rebalance)
            members.append((net, centres))
            minutes.append(trained)
        else:
            members += common.load_exported_members(path, settings["width"])
    return members, minutes


def build_core(members, knobs):
    return common.ColorizerCore(members, knobs["temperature"], knobs["gate_threshold"], knobs["gate_sharpness"],
                                knobs["gain"], knobs["gate_floor"], knobs["cap"], knobs["cap_sharpness"]).eval()


def exported_core(path, **given):
    """The core exported at PATH rebuilt in torch, decoded with its own knobs or the given ones."""
    props = {p.key: p.value for p in onnx.load(path).metadata_props}
    members = common.load_exported_members(path, common.load_settings()["width"])
    return build_core(members, decoding(props, **given)), members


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


def without_shared_constants(graph):
    """The exporter keeps one copy of equal weights (two members with the same bins have equal
    means) and passes it on through Identity nodes, which OpenCV's dnn cannot read as weights:
    each such node becomes a weight of its own again."""
    weights = {w.name: w for w in graph.initializer}
    for node in [n for n in graph.node if n.op_type == "Identity" and n.input[0] in weights]:
        copy = onnx.TensorProto()
        copy.CopyFrom(weights[node.input[0]])
        copy.name = node.output[0]
        graph.initializer.append(copy)
        graph.node.remove(node)


def export_core(core, out, metadata):
    path = os.path.join(out, "colorizer_core.onnx")
    with torch.no_grad():
        torch.onnx.export(core, torch.zeros(1, 3, 256, 256), path, opset_version=OPSET,
                          input_names=["image_small"], output_names=["colorized_small_image"],
                          do_constant_folding=True)
    model = onnx.load(path)
    without_shared_constants(model.graph)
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
    settings = common.load_settings()
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--members", nargs="+", default=settings.get("members"), metavar="SOURCE",
                    help="checkpoints (.pt) or exported cores (.onnx) (default: settings.json)")
    for k in KNOBS:
        ap.add_argument("--" + k.replace("_", "-"), type=float, default=None, help="(default: settings.json)")
    ap.add_argument("--rebalance", type=float, default=None,
                    help="class-rebalancing strength checkpoints predict with, 1 for none "
                         "(default: settings.json's export_rebalance_lambda)")
    ap.add_argument("--out", default=os.path.join(common.REPO, "resources", "models"))
    args = ap.parse_args()
    if not args.members:
        raise SystemExit("no member networks: give --members or settings.json's \"members\"")
    os.makedirs(args.out, exist_ok=True)
    knobs = decoding(settings, **{k: getattr(args, k) for k in KNOBS})
    members, minutes = load_members(args.members, args.rebalance)
    made = dict(knobs, members=len(members), rebalance_lambda=args.rebalance or settings.get("export_rebalance_lambda", 1.0))
    if minutes:
        made["training_minutes"] = " ".join(str(m) for m in minutes)
    for path in (export_core(build_core(members, knobs), args.out, made), export_tail(args.out)):
        print(f"{path}: {os.path.getsize(path)} bytes")


if __name__ == "__main__":
    main()
