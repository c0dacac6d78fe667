"""The super-resolution network shared by training, export and evaluation.

A residual convolutional network works at the low resolution; a pixel-shuffle head turns its
features into the detail that a bilinear enlargement of the input lacks. The network takes and
gives RGB values in 0..255, so it can be fed a pixel buffer's channels directly.
"""
from copy import deepcopy
import math

import torch
from torch import nn
import torch.nn.functional as F


class ResidualBlock(nn.Module):
    def __init__(self, channels):
        super().__init__()
        self.conv1 = nn.Conv2d(channels, channels, 3, padding=1)
        self.conv2 = nn.Conv2d(channels, channels, 3, padding=1)

    def forward(self, x):
        return x + self.conv2(F.relu(self.conv1(x)))


class SuperResolutionNet(nn.Module):
    def __init__(self, scale, channels, blocks):
        super().__init__()
        self.scale = scale
        self.head = nn.Conv2d(3, channels, 3, padding=1)
        self.body = nn.Sequential(*[ResidualBlock(channels) for _ in range(blocks)],
                                  nn.Conv2d(channels, channels, 3, padding=1))
        self.tail = nn.Conv2d(channels, 3 * scale * scale, 3, padding=1)
        self.shuffle = nn.PixelShuffle(scale)
        # Start as a plain bilinear enlargement: the network only ever learns a correction.
        nn.init.zeros_(self.tail.weight)
        nn.init.zeros_(self.tail.bias)

    def forward(self, x):
        # Bilinear, not bicubic: OpenCV's dnn importer refuses a cubic Resize.
        base = F.interpolate(x, scale_factor=self.scale, mode="bilinear", align_corners=False)
        features = self.head((x - 127.5) / 127.5)
        features = features + self.body(features)
        detail = self.shuffle(self.tail(features)) * 127.5
        return clamp255(base + detail)


# The views of the input that an exported network can average over, as (transposed, mirrored):
# as it is, with rows and columns swapped, mirrored left to right, and both. The passes err
# differently, so their average is closer to the photo, for as many times the work.
VIEWS = [(False, False), (True, False), (False, True), (True, True)]


def to_view(x, transposed, mirrored):
    if transposed:
        x = x.transpose(-2, -1)
    return x.flip(-1) if mirrored else x


def from_view(x, transposed, mirrored):
    if mirrored:
        x = x.flip(-1)
    return x.transpose(-2, -1) if transposed else x


def viewed(net, transposed, mirrored):
    """A copy of `net` that gives on an input what `net` gives on that input's view, turned back.
    It is done on the weights, so the exported file holds only the network's own operators: each
    kernel turned back, and the output channels that the pixel shuffle spreads over each block of
    scale x scale pixels reordered to match."""
    copy = deepcopy(net)
    with torch.no_grad():
        for module in copy.modules():
            if isinstance(module, nn.Conv2d):
                module.weight.copy_(from_view(module.weight, transposed, mirrored).clone())
        s = net.scale
        index = torch.arange(copy.tail.out_channels, dtype=torch.float32).view(1, -1, 1, 1)
        block = from_view(F.pixel_shuffle(index, s), transposed, mirrored)
        order = F.pixel_unshuffle(block, s).flatten().long()
        copy.tail.weight.copy_(copy.tail.weight[order])
        copy.tail.bias.copy_(copy.tail.bias[order])
    return copy


class ViewAveraged(nn.Module):
    """The average of the network's enlargements of the first `views` views of the input."""

    def __init__(self, net, views):
        super().__init__()
        self.nets = nn.ModuleList(viewed(net, *view) for view in VIEWS[:views])

    def forward(self, x):
        return sum(net(x) for net in self.nets) / len(self.nets)


def clamp255(x):
    """Clamps to 0..255 with two ReLUs: OpenCV 4.6 imports them, but not a Clip with bound inputs."""
    return 255.0 - F.relu(255.0 - F.relu(x))


def build(settings):
    return SuperResolutionNet(settings["scale"], settings["channels"], settings["blocks"])


def shipped(net, settings):
    """The network as exported: averaged over as many views of the input as the settings ask."""
    views = settings.get("views", 1)
    if views not in range(1, len(VIEWS) + 1):
        raise SystemExit(f"views must be 1 to {len(VIEWS)}, not {views}")
    return ViewAveraged(net, views) if views > 1 else net


def load_exported(net, path):
    """Starts `net` from the weights of an exported network of the same width. A deeper `net`
    keeps the exported blocks first; its extra blocks start as identities (their second
    convolution is zero), so it starts out giving exactly what the exported network gives."""
    import onnx
    from onnx import numpy_helper

    # An averaged network's first copy sees the input as it is: its weights are the network's.
    weights = {}
    for tensor in onnx.load(path).graph.initializer:
        name = tensor.name.removeprefix("nets.0.")
        if not name.startswith("nets."):
            weights[name] = numpy_helper.to_array(tensor)
    blocks = sum(1 for name in weights if name.endswith(".conv1.weight"))
    last = len(net.body) - 1  # the body's closing convolution follows the blocks
    state = net.state_dict()
    for name, value in weights.items():
        target = name.replace(f"body.{blocks}.", f"body.{last}.")
        if target not in state or tuple(state[target].shape) != value.shape:
            raise SystemExit(f"{path}: {name} {value.shape} does not fit this network")
        state[target] = torch.from_numpy(value.copy())
    for index in range(blocks, last):
        nn.init.zeros_(net.body[index].conv2.weight)
        nn.init.zeros_(net.body[index].conv2.bias)
        state[f"body.{index}.conv2.weight"] = net.body[index].conv2.weight.detach().clone()
        state[f"body.{index}.conv2.bias"] = net.body[index].conv2.bias.detach().clone()
    net.load_state_dict(state)
    return blocks


def read_exported(path):
    """The network an exported file holds, with its views: its first copy's weights, the others
    made from them (they are that copy turned, see viewed)."""
    import onnx

    initializers = onnx.load(path).graph.initializer
    names = [tensor.name for tensor in initializers]
    views = len({name.split(".")[1] for name in names if name.startswith("nets.")}) or 1
    shapes = {name.removeprefix("nets.0."): tuple(tensor.dims) for name, tensor in
              zip(names, initializers) if not name.removeprefix("nets.0.").startswith("nets.")}
    channels = shapes["head.weight"][0]
    scale = int(math.isqrt(shapes["tail.weight"][0] // 3))
    blocks = sum(1 for name in shapes if name.endswith(".conv1.weight"))
    net = SuperResolutionNet(scale, channels, blocks)
    load_exported(net, path)
    return ViewAveraged(net, views) if views > 1 else net
