#!/usr/bin/python3
"""Exports a trained super-resolution network to resources/models/NAME.onnx and
NAME.features.json, then checks the file in OpenCV's dnn module, the plain reference the model
runtime's tests compare with: it must load, agree with PyTorch, and its forward pass is timed. A
model whose settings ask for several views is exported averaged over its passes on them (see
model.VIEWS).

Usage: tools/superres/export.py sr_light [--checkpoint tools/work/superres/sr_light.pt]
"""
import argparse
import json
import os
import sys
import time

import cv2
import numpy as np
import onnx
import torch

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
MODELS = os.path.join(REPO, "resources", "models")
sys.path.insert(0, HERE)

from data import load_rgb, load_settings, photo_paths  # noqa: E402
from model import VIEWS, ViewAveraged, build, from_view, shipped, to_view  # noqa: E402

INPUT_SIDE = 512
# Opset 11 is one that Debian's OpenCV 4.6 imports. The input shape is fixed: that OpenCV only
# imports the pixel shuffle (DepthToSpace) with a known shape, and the application always feeds
# 512 x 512 anyway.
OPSET = 11
TOLERANCE = 1e-3


def features(scale):
    side = INPUT_SIDE * scale
    return {
        "inputs": [{"name": "input", "type": "image", "pixelFormat": "32ARGB", "channels": "RGB",
                    "range": [0, 255], "width": INPUT_SIDE, "height": INPUT_SIDE}],
        "outputs": [{"name": "activation_out", "type": "image", "channels": "RGB",
                     "range": [0, 255], "width": side, "height": side}],
    }


def features_json(description):
    """One feature a line, as the other descriptions in resources/models are written."""
    parts = []
    for key in ("inputs", "outputs"):
        lines = ",\n".join("    " + json.dumps(f) for f in description[key])
        parts.append(f'  "{key}": [\n{lines}\n  ]')
    return "{\n" + ",\n".join(parts) + "\n}\n"


def write_atomically(path, data):
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.replace(path + ".tmp", path)


def sample_input():
    """A natural photo stretched to 512 x 512, as the application feeds it."""
    image = load_rgb(photo_paths("eval")[0])
    image = cv2.resize(image, (INPUT_SIDE, INPUT_SIDE), interpolation=cv2.INTER_AREA)
    return np.ascontiguousarray(image.transpose(2, 0, 1)[None].astype(np.float32))


def check_views(net, x):
    """The copies made on the weights must give what turning the input and the output back gives."""
    first = net.nets[0]
    with torch.no_grad():
        for copy, view in zip(net.nets, VIEWS):
            turned = from_view(first(to_view(x, *view)), *view)
            diff = float((copy(x) - turned).abs().max())
            if diff > TOLERANCE:
                raise SystemExit(f"the copy for view {view} differs by {diff}")


def without_constant_identities(model):
    """The exporter writes a weight that several copies share once and hands it on through
    Identity nodes, which OpenCV's dnn cannot import: their readers read the weight itself."""
    constants = {tensor.name for tensor in model.graph.initializer}
    renamed = {node.output[0]: node.input[0] for node in model.graph.node
               if node.op_type == "Identity" and node.input[0] in constants}
    kept = [node for node in model.graph.node if node.output[0] not in renamed]
    for node in kept:
        node.input[:] = [renamed.get(name, name) for name in node.input]
    del model.graph.node[:]
    model.graph.node.extend(kept)
    return model


def export_model(name, net, config):
    net.eval()
    x = sample_input()
    if isinstance(net, ViewAveraged):
        check_views(net, torch.from_numpy(x[..., :96, :96]))
    os.makedirs(MODELS, exist_ok=True)
    onnx_path = os.path.join(MODELS, name + ".onnx")
    dummy = torch.zeros(1, 3, INPUT_SIDE, INPUT_SIDE)
    torch.onnx.export(net, dummy, onnx_path + ".tmp", opset_version=OPSET,
                      input_names=["input"], output_names=["activation_out"],
                      do_constant_folding=True)
    model = without_constant_identities(onnx.load(onnx_path + ".tmp"))
    onnx.checker.check_model(model)
    onnx.save(model, onnx_path + ".tmp")
    os.replace(onnx_path + ".tmp", onnx_path)
    write_atomically(os.path.join(MODELS, name + ".features.json"),
                     features_json(features(config["scale"])).encode())

    with torch.no_grad():
        expected = net(torch.from_numpy(x)).numpy()
    cv2.setNumThreads(8)
    dnn = cv2.dnn.readNetFromONNX(onnx_path)
    times = []
    for _ in range(4):
        start = time.time()
        dnn.setInput(x)
        got = dnn.forward()
        times.append(time.time() - start)
    if got.shape != expected.shape:
        raise SystemExit(f"{name}: OpenCV gives shape {got.shape}, PyTorch {expected.shape}")
    diff = float(np.abs(got - expected).max())
    if diff > TOLERANCE:
        raise SystemExit(f"{name}: OpenCV and PyTorch differ by {diff}")
    size_mb = os.path.getsize(onnx_path) / 1e6
    print(f"{name}: wrote {onnx_path} ({size_mb:.2f} MB), output {list(got.shape)}, "
          f"OpenCV agrees within {diff:.1e}, forward pass {min(times[1:]):.3f} s warm "
          f"(first {times[0]:.3f} s) with 8 threads", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("model", choices=["sr_light", "sr_heavy"])
    parser.add_argument("--checkpoint", help="default: tools/work/superres/NAME.pt")
    args = parser.parse_args()
    path = args.checkpoint or os.path.join(REPO, "tools", "work", "superres", args.model + ".pt")
    state = torch.load(path)
    net = build(state["config"])
    net.load_state_dict(state["model"])
    # The averaging is the export's choice, so today's settings decide it.
    export_model(args.model, shipped(net, load_settings()["models"][args.model]), state["config"])


if __name__ == "__main__":
    main()
