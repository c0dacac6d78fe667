#!/usr/bin/python3
"""Prints the work of one pass of each ONNX network named: its convolutions' multiply-adds times 2,
in GFLOP, at the input shape the file fixes (512 x 512 for the super-resolution networks). Every
other operator is left out; next to the convolutions it is a rounding error.

Usage: tools/superres/flops.py resources/models/sr_light.onnx resources/models/sr_heavy.onnx
"""
import argparse
import math
import os

import onnx
from onnx import shape_inference


def dims(value_info):
    return [d.dim_value for d in value_info.type.tensor_type.shape.dim]


def convolution_flops(model):
    """Twice the multiply-adds of every Conv node; each output value takes one multiply-add per
    input channel of its group and kernel tap."""
    model = shape_inference.infer_shapes(model)
    graph = model.graph
    shapes = {v.name: dims(v) for v in [*graph.input, *graph.value_info, *graph.output]}
    weights = {t.name: list(t.dims) for t in graph.initializer}
    total = 0
    for node in graph.node:
        if node.op_type != "Conv":
            continue
        out = shapes.get(node.output[0])
        weight = weights.get(node.input[1]) or shapes.get(node.input[1])
        if not out or not weight or 0 in out:
            raise SystemExit(f"{node.name or node.output[0]}: shape unknown")
        # weight: (out channels, in channels per group, kernel taps...)
        total += 2 * math.prod(out) * math.prod(weight[1:])
    return total


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("models", nargs="+", metavar="ONNX")
    args = parser.parse_args()
    for path in args.models:
        model = onnx.load(path)
        shape = "x".join(str(d) for d in dims(model.graph.input[0]))
        print(f"{os.path.basename(path)}: {convolution_flops(model) / 1e9:.1f} GFLOP per pass "
              f"(input {shape})")


if __name__ == "__main__":
    main()
