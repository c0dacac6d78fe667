"""The super-resolution network shared by training, export and evaluation.

A residual convolutional network works at the low resolution; a pixel-shuffle head turns its
features into the detail that a bilinear enlargement of the input lacks. The network takes and
gives RGB values in 0..255, so it can be fed a pixel buffer's channels directly.
"""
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


class TransposeAveraged(nn.Module):
    """The network's enlargement averaged with its enlargement of the input with rows and columns
    swapped (swapped back): the two passes err differently, so the average is closer to the
    photo, for twice the work."""

    def __init__(self, net):
        super().__init__()
        self.net = net

    def forward(self, x):
        return 0.5 * (self.net(x) + self.net(x.transpose(2, 3)).transpose(2, 3))


def clamp255(x):
    """Clamps to 0..255 with two ReLUs: OpenCV 4.6 imports them, but not a Clip with bound inputs."""
    return 255.0 - F.relu(255.0 - F.relu(x))


def build(settings):
    return SuperResolutionNet(settings["scale"], settings["channels"], settings["blocks"])


def shipped(net, settings):
    """The network as exported: averaged over the transposed input where the settings ask."""
    return TransposeAveraged(net) if settings.get("averageTransposed") else net


def load_exported(net, path):
    """Starts `net` from the weights of an exported network of the same width. A deeper `net`
    keeps the exported blocks first; its extra blocks start as identities (their second
    convolution is zero), so it starts out giving exactly what the exported network gives."""
    import onnx
    from onnx import numpy_helper

    # An averaged network's weights are those of the one network it runs twice.
    weights = {i.name.removeprefix("net."): numpy_helper.to_array(i) for i in onnx.load(path).graph.initializer}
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
