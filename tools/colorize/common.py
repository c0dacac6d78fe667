"""The networks of the colour-model tools: the chroma network that training fits, the shipped
first stage around it, and the fixed second stage. The colour space and photo reading are in
colour.py, re-exported here for the training tools.
"""
import numpy as np
import torch
import torch.nn as nn
import torch.nn.functional as F

from colour import (HERE, REPO, RGB_TO_YCBCR, WORK, YCBCR_TO_RGB, chroma_bins,  # noqa: F401
                    load_settings, package_repeats, read_photos, read_rgb, rgb_to_ycbcr)


def cbr(cin, cout, stride=1, dilation=1):
    return nn.Sequential(
        nn.Conv2d(cin, cout, 3, stride=stride, padding=dilation, dilation=dilation, bias=False),
        nn.BatchNorm2d(cout),
        nn.ReLU(inplace=True),
    )


class ChromaNet(nn.Module):
    """Encoder-decoder with skips: normalised luminance (N,1,256,256) in, chroma-bin logits at a
    quarter of the size (N,Q,64,64) out. The first convolution already halves the size (colour
    needs no full-resolution features; the luminance detail is put back afterwards), and the
    bottleneck at 1/16 uses dilated convolutions so a pixel sees most of the picture (sky or
    water, leaf or bark)."""

    def __init__(self, bins, width=16):
        super().__init__()
        w = width
        self.e1 = nn.Sequential(cbr(1, w, 2), cbr(w, w))                          # 128
        self.e2 = nn.Sequential(cbr(w, 2 * w, 2), cbr(2 * w, 2 * w))              # 64
        self.e3 = nn.Sequential(cbr(2 * w, 4 * w, 2), cbr(4 * w, 4 * w))          # 32
        self.e4 = nn.Sequential(cbr(4 * w, 8 * w, 2), cbr(8 * w, 8 * w, dilation=2),
                                cbr(8 * w, 8 * w, dilation=4), cbr(8 * w, 8 * w))  # 16
        self.u3 = nn.ConvTranspose2d(8 * w, 4 * w, 2, stride=2)
        self.d3 = nn.Sequential(cbr(8 * w, 4 * w), cbr(4 * w, 4 * w))            # 32
        self.u2 = nn.ConvTranspose2d(4 * w, 2 * w, 2, stride=2)
        self.d2 = nn.Sequential(cbr(4 * w, 2 * w), cbr(2 * w, 2 * w))            # 64
        self.head = nn.Conv2d(2 * w, bins, 1)

    def forward(self, y):
        x1 = self.e1(y)
        x2 = self.e2(x1)
        x3 = self.e3(x2)
        x4 = self.e4(x3)
        d3 = self.d3(torch.cat([self.u3(x4), x3], 1))
        d2 = self.d2(torch.cat([self.u2(d3), x2], 1))
        return self.head(d2)


def normalise_luma(y):
    """Luminance 0..255 to the network's input range -1..1."""
    return y * (1.0 / 127.5) - 1.0


class ColorizerCore(nn.Module):
    """The whole first stage as shipped: RGB 0..255 (N,3,256,256) in, RGB 0..255 out.

    Luminance of the input (whatever its colour), chroma as the annealed mean of the predicted bin
    distribution (softmax of logits / T, then the mean bin centre), times a gate, upsampled x4
    bilinearly and put back together with the input's own luminance.

    The gate mutes guesses the network is unsure of. Its agreement a = |E c|^2 / (E|c|)^2 over the
    bin centres c is 1 where the likely bins share one hue and falls towards 0 as they spread over
    distant hues (a pixel torn between blue and green, or between any colour and grey), so such a
    pixel comes out near grey instead of in one confident-looking wrong colour. Both sums get the
    square of `gate_floor` added, so a disagreement among faint tints (chroma below the floor)
    counts little: those tints are muted already. The gate is the soft threshold
    a^k / (a^k + threshold^k), scaled to be 1 for a = 1, then the chroma is scaled by `gain`; a
    threshold of 0 turns the gate off. The gate reads the distribution at `gate_temperature` (by
    default the decoding's own), so it can see how spread the network's guess really is before
    annealing sharpens it.

    The cap then keeps a confident guess from coming out more vivid than photos are: with
    x = |chroma|^2 / cap^2 the chroma is divided by 1 + x^j (j = `cap_sharpness`), which leaves
    faint tints nearly as they are, peaks below `cap` (at half of it for j = 1) and mutes chroma
    far beyond it; a cap of 0 turns it off. Only 1x1 convolutions, products, sums, divisions and
    a second softmax for the gate's own temperature: every runtime that runs the network runs the
    gate and the cap."""

    def __init__(self, net, centres, temperature, bin_bias=None, gate_threshold=0.0, gate_sharpness=4, gain=1.0,
                 gate_floor=1.0, cap=0.0, cap_sharpness=2, gate_temperature=None):
        super().__init__()
        self.net = net
        if bin_bias is not None:  # folded into the head: a fixed shift of each bin's logit
            self.net.head.bias.data += torch.as_tensor(bin_bias, dtype=torch.float32)
        q = centres.shape[0]
        centres = torch.as_tensor(centres, dtype=torch.float32)
        self.luma = nn.Conv2d(3, 1, 1, bias=False)
        self.luma.weight.data = torch.tensor(RGB_TO_YCBCR[0], dtype=torch.float32).view(1, 3, 1, 1)
        # The gain, and the gate's own scale, are folded into the mean.
        scale = chroma_scale(gain, gate_threshold, gate_sharpness)
        self.mean = nn.Conv2d(q, 2, 1, bias=False)
        self.mean.weight.data = (scale * centres.T).reshape(2, q, 1, 1)
        self.to_rgb = nn.Conv2d(3, 3, 1, bias=False)
        self.to_rgb.weight.data = torch.tensor(YCBCR_TO_RGB, dtype=torch.float32).view(3, 3, 1, 1)
        self.inv_t = 1.0 / temperature
        # The gate may judge the spread of a less annealed distribution: annealing sharpens every
        # guess, a wrong one too.
        self.gate_inv_t = self.inv_t if gate_temperature is None else 1.0 / gate_temperature
        self.gain = gain
        self.gated = gate_threshold > 0
        fixed = [self.luma.weight, self.mean.weight, self.to_rgb.weight]
        if self.gated:
            # Both output channels carry the same sum, so every product below has matching shapes.
            self.squared_norm = nn.Conv2d(2, 2, 1, bias=False)
            self.squared_norm.weight.data = torch.full((2, 2, 1, 1), 1.0 / scale ** 2)
            self.mean_radius = nn.Conv2d(q, 2, 1, bias=False)
            self.mean_radius.weight.data = centres.norm(dim=1).repeat(2, 1).reshape(2, q, 1, 1)
            self.sharpness = int(gate_sharpness)
            self.threshold_power = float(gate_threshold) ** self.sharpness
            self.floor_squared = float(gate_floor) ** 2
            fixed += [self.squared_norm.weight, self.mean_radius.weight]
        self.capped = cap > 0
        if self.capped:
            # |chroma|^2 / cap^2 in both channels.
            self.cap_norm = nn.Conv2d(2, 2, 1, bias=False)
            self.cap_norm.weight.data = torch.full((2, 2, 1, 1), 1.0 / float(cap) ** 2)
            self.cap = float(cap)
            self.cap_sharpness = int(cap_sharpness)
            fixed.append(self.cap_norm.weight)
        for p in fixed:
            p.requires_grad_(False)

    def gate(self, p, chroma):
        """The gate of each pixel over its scale, from its bin probabilities and its scaled mean chroma."""
        radius = self.mean_radius(p)
        agreement = (self.squared_norm(chroma * chroma) + self.floor_squared) / (radius * radius + self.floor_squared)
        power = agreement
        for _ in range(self.sharpness - 1):
            power = power * agreement
        return power / (power + self.threshold_power)

    def limited(self, chroma):
        """The chroma divided by 1 + (|chroma| / cap)^(2 j)."""
        x = self.cap_norm(chroma * chroma)
        power = x
        for _ in range(self.cap_sharpness - 1):
            power = power * x
        return chroma / (power + 1.0)

    def forward(self, rgb):
        y = self.luma(rgb)
        return self.colour(y, self.net(normalise_luma(y)))

    def colour(self, y, logits):
        """RGB from the luminance and the network's bin logits (tools/colorize/tune.py calls this on
        logits it computed once, to try many knobs quickly)."""
        p = torch.softmax(logits * self.inv_t, dim=1)
        chroma = self.mean(p)
        if self.gated and self.gate_inv_t == self.inv_t:
            chroma = chroma * self.gate(p, chroma)
        elif self.gated:
            q = torch.softmax(logits * self.gate_inv_t, dim=1)
            chroma = chroma * self.gate(q, self.mean(q))
        if self.capped:
            chroma = self.limited(chroma)
        cbcr = F.interpolate(chroma, scale_factor=4.0, mode="bilinear", align_corners=False)
        return self.to_rgb(torch.cat([y, cbcr], 1))


def chroma_scale(gain, gate_threshold, gate_sharpness):
    """What the mean bin centre is multiplied by: the gain, and with a gate the factor that makes
    the gate 1 for a pixel whose likely bins all share one hue."""
    return gain * (1 + gate_threshold ** int(gate_sharpness)) if gate_threshold > 0 else gain


def rebalance_bias(weights, trained_lambda, wanted_lambda):
    """Logit shifts that turn a network trained with the class-rebalancing weights of
    `trained_lambda` into one that predicts as if trained with `wanted_lambda` (1 = no
    rebalancing). Weighting the loss by w(c) makes the network predict w(c) p(c | luminance)
    up to a constant, so adding log w'(c) - log w(c) to the logits swaps the weights."""
    q = len(weights)
    if trained_lambda == wanted_lambda:  # nothing to swap
        return np.zeros(q)
    if trained_lambda >= 1:
        raise SystemExit("a network trained without class rebalancing (rebalance_lambda 1) has no colour "
                         "frequencies to rebalance its predictions with")
    v = 1.0 / np.asarray(weights, dtype=np.float64)
    prior = (v / v.sum() - trained_lambda / q) / (1 - trained_lambda)
    wanted = 1.0 / ((1 - wanted_lambda) * prior + wanted_lambda / q)
    return np.log(wanted) - np.log(np.asarray(weights, dtype=np.float64))


class ColorizerTail(nn.Module):
    """The fixed second stage: Y of `image` with Cb, Cr of `ab`, back to RGB, as one 1x1
    convolution over the six stacked channels (no bias, no training)."""

    def __init__(self):
        super().__init__()
        take_y = np.zeros((3, 6))
        take_y[0, 0:3] = RGB_TO_YCBCR[0]
        take_y[1, 3:6] = RGB_TO_YCBCR[1]
        take_y[2, 3:6] = RGB_TO_YCBCR[2]
        weight = YCBCR_TO_RGB @ take_y
        self.mix = nn.Conv2d(6, 3, 1, bias=False)
        self.mix.weight.data = torch.tensor(weight, dtype=torch.float32).view(3, 6, 1, 1)
        self.mix.weight.requires_grad_(False)

    def forward(self, image, ab):
        return self.mix(torch.cat([image, ab], 1))


def load_exported_chroma(path, width):
    """The chroma network of an exported colorizer_core, and its bin centres (Q, 2). The export
    folded each batch normalisation into the convolution before it; here the convolution takes the
    folded weights and the normalisation starts as the identity with the folded bias as its shift.
    Train such a network with `freeze_normalisation`, so the statistics stay the identity."""
    import onnx
    from onnx import numpy_helper

    model = onnx.load(path)
    weights = {i.name: numpy_helper.to_array(i) for i in model.graph.initializer}
    props = {p.key: p.value for p in model.metadata_props}
    scale = chroma_scale(float(props.get("gain", 1)), float(props.get("gate_threshold", 0)),
                         int(props.get("gate_sharpness", 4)))  # folded into the mean
    centres = (weights["mean.weight"][:, :, 0, 0].T / scale).astype(np.float32)
    net = ChromaNet(len(centres), width)
    state = net.state_dict()
    for name in ("u3", "u2", "head"):
        for kind in ("weight", "bias"):
            state[f"{name}.{kind}"] = torch.from_numpy(weights[f"net.{name}.{kind}"].copy())
    folded = 0
    for node in model.graph.node:
        # Folded convolutions are named after their module: /net/e1/e1.0/e1.0.0/Conv
        if node.op_type != "Conv" or not node.name.startswith("/net/") or len(node.input) < 3:
            continue
        module = node.name.split("/")[-2]  # e1.0.0: block e1, layer 0, its convolution 0
        if module.split(".")[0] not in ("e1", "e2", "e3", "e4", "d3", "d2"):
            continue
        prefix = module[:-2]  # e1.0: the conv-norm-ReLU layer
        state[f"{prefix}.0.weight"] = torch.from_numpy(weights[node.input[1]].copy())
        bias = torch.from_numpy(weights[node.input[2]].copy())
        bn = net.get_submodule(f"{prefix}.1")
        state[f"{prefix}.1.weight"] = torch.ones_like(bias)
        state[f"{prefix}.1.bias"] = bias
        state[f"{prefix}.1.running_mean"] = torch.zeros_like(bias)
        state[f"{prefix}.1.running_var"] = torch.full_like(bias, 1.0 - bn.eps)
        folded += 1
    expected = sum(1 for m in net.modules() if isinstance(m, nn.BatchNorm2d))
    if folded != expected:
        raise SystemExit(f"{path}: {folded} folded convolutions, this network has {expected}")
    net.load_state_dict(state)
    return net, centres


def freeze_normalisation(net):
    """Keeps every batch normalisation's statistics as they are while the network trains."""
    for module in net.modules():
        if isinstance(module, nn.BatchNorm2d):
            module.eval()
