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

    Several chroma networks (the members), trained apart from different starting weights and in
    different orders of the photos, each read the luminance of the input and give their chroma as
    the annealed mean of their bin distribution (softmax of logits / T, then the mean bin centre).
    The core takes the members' mean chroma and mutes it where they disagree, since networks
    trained apart rarely share a confident mistake: where one paints a sky green and the others
    blue, the mean is a faint olive and the gate takes even that away, while a colour all members
    agree on comes out whole.

    The agreement is a = (|mean c|^2 + f^2) / (mean |c|^2 + f^2) over the members' chroma c: 1
    where all give one colour, falling towards 0 as they spread over distant hues or strengths;
    the floor f (`gate_floor`) keeps a disagreement among faint tints from counting. The gate is
    the soft threshold a^k / (a^k + threshold^k), scaled to be 1 for a = 1; a threshold of 0 turns
    it off (one member alone always agrees with itself). The chroma is then scaled by `gain`.

    An optional cap keeps any colour from coming out more vivid than photos are: with
    x = |chroma|^2 / cap^2 the chroma is divided by 1 + x^j (j = `cap_sharpness`); a cap of 0 turns
    it off. Only 1x1 convolutions, products, sums, divisions and softmax: every runtime that runs
    the network runs the gate and the cap."""

    def __init__(self, members, temperature, gate_threshold=0.0, gate_sharpness=2, gain=1.0, gate_floor=1.0,
                 cap=0.0, cap_sharpness=1):
        super().__init__()
        n = len(members)
        self.members = nn.ModuleList(net for net, _ in members)
        self.means = nn.ModuleList()
        for _, centres in members:
            centres = torch.as_tensor(centres, dtype=torch.float32)
            mean = nn.Conv2d(centres.shape[0], 2, 1, bias=False)
            mean.weight.data = centres.T.reshape(2, -1, 1, 1).clone()
            self.means.append(mean)
        self.luma = nn.Conv2d(3, 1, 1, bias=False)
        self.luma.weight.data = torch.tensor(RGB_TO_YCBCR[0], dtype=torch.float32).view(1, 3, 1, 1)
        self.to_rgb = nn.Conv2d(3, 3, 1, bias=False)
        self.to_rgb.weight.data = torch.tensor(YCBCR_TO_RGB, dtype=torch.float32).view(3, 3, 1, 1)
        self.inv_t = 1.0 / temperature
        self.gain = gain
        self.gated = gate_threshold > 0 and n > 1
        # The members' mean, with the gain and the gate's own scale folded in.
        self.scale = chroma_scale(gain, gate_threshold if self.gated else 0.0, gate_sharpness)
        eye = torch.eye(2).repeat(1, n) / n  # (2, 2n): channel k of every member
        self.average = nn.Conv2d(2 * n, 2, 1, bias=False)
        self.average.weight.data = (self.scale * eye).reshape(2, 2 * n, 1, 1)
        fixed = [self.luma.weight, self.to_rgb.weight, self.average.weight] + [m.weight for m in self.means]
        if self.gated:
            # |mean|^2 (undoing the folded scale) and the mean of the members' |c|^2, in both channels
            # so every product below has matching shapes.
            self.squared_norm = nn.Conv2d(2, 2, 1, bias=False)
            self.squared_norm.weight.data = torch.full((2, 2, 1, 1), 1.0 / self.scale ** 2)
            self.mean_squared_norm = nn.Conv2d(2 * n, 2, 1, bias=False)
            self.mean_squared_norm.weight.data = torch.full((2, 2 * n, 1, 1), 1.0 / n)
            self.sharpness = int(gate_sharpness)
            self.threshold_power = float(gate_threshold) ** self.sharpness
            self.floor_squared = float(gate_floor) ** 2
            fixed += [self.squared_norm.weight, self.mean_squared_norm.weight]
        self.capped = cap > 0
        if self.capped:
            self.cap_norm = nn.Conv2d(2, 2, 1, bias=False)
            self.cap_norm.weight.data = torch.full((2, 2, 1, 1), 1.0 / float(cap) ** 2)
            self.cap = float(cap)
            self.cap_sharpness = int(cap_sharpness)
            fixed.append(self.cap_norm.weight)
        for p in fixed:
            p.requires_grad_(False)

    def gate(self, stacked, chroma):
        """The gate of each pixel over its scale, from the members' stacked chroma and their scaled mean."""
        agreement = (self.squared_norm(chroma * chroma) + self.floor_squared) / (
            self.mean_squared_norm(stacked * stacked) + self.floor_squared)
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
        x = normalise_luma(y)
        return self.colour(y, [net(x) for net in self.members])

    def member_chroma(self, logits):
        """Each member's annealed-mean chroma, stacked: (N, 2 * members, h, w)."""
        return torch.cat([mean(torch.softmax(l * self.inv_t, dim=1)) for mean, l in zip(self.means, logits)], 1)

    def colour(self, y, logits):
        """RGB from the luminance and each member's bin logits (tools/colorize/tune.py calls this on
        logits it computed once, to try many knobs quickly)."""
        stacked = self.member_chroma(logits)
        chroma = self.average(stacked)
        if self.gated:
            chroma = chroma * self.gate(stacked, chroma)
        if self.capped:
            chroma = self.limited(chroma)
        cbcr = F.interpolate(chroma, scale_factor=4.0, mode="bilinear", align_corners=False)
        return self.to_rgb(torch.cat([y, cbcr], 1))


def chroma_scale(gain, gate_threshold, gate_sharpness):
    """What the mean chroma is multiplied by: the gain, and with a gate the factor that makes the
    gate 1 where the members agree exactly."""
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


def load_exported_members(path, width):
    """The chroma networks of an exported colorizer_core, each with its bin centres (Q, 2): one for
    a core of one network ("net", whose mean carries the gain and gate scale folded in), one per
    member for a core of several ("members.i", "means.i"). The export folded each batch
    normalisation into the convolution before it; here the convolution takes the folded weights
    and the normalisation starts as the identity with the folded bias as its shift. Train such a
    network with `freeze_normalisation`, so the statistics stay the identity."""
    import onnx
    from onnx import numpy_helper

    model = onnx.load(path)
    weights = {i.name: numpy_helper.to_array(i) for i in model.graph.initializer}
    if "mean.weight" in weights:  # one network
        props = {p.key: p.value for p in model.metadata_props}
        scale = chroma_scale(float(props.get("gain", 1)), float(props.get("gate_threshold", 0)),
                             int(props.get("gate_sharpness", 4)))
        sources = [("net", weights["mean.weight"] / scale)]
    else:
        sources = []
        while f"means.{len(sources)}.weight" in weights:
            i = len(sources)
            sources.append((f"members.{i}", weights[f"means.{i}.weight"]))
    if not sources:
        raise SystemExit(f"{path}: no chroma network")
    members = []
    for prefix, mean in sources:
        centres = mean[:, :, 0, 0].T.astype(np.float32)
        members.append((exported_network(weights, model.graph.node, prefix, len(centres), width, path), centres))
    return members


def exported_network(weights, nodes, prefix, bins, width, path):
    """The ChromaNet whose exported layers are named after PREFIX (e.g. "members.0")."""
    net = ChromaNet(bins, width)
    state = net.state_dict()
    for name in ("u3", "u2", "head"):
        for kind in ("weight", "bias"):
            state[f"{name}.{kind}"] = torch.from_numpy(weights[f"{prefix}.{name}.{kind}"].copy())
    folded = 0
    for node in nodes:
        # Folded convolutions are named after their module: /members.0/e1/e1.0/e1.0.0/Conv
        if node.op_type != "Conv" or not node.name.startswith(f"/{prefix}/") or len(node.input) < 3:
            continue
        module = node.name.split("/")[-2]  # e1.0.0: block e1, layer 0, its convolution 0
        if module.split(".")[0] not in ("e1", "e2", "e3", "e4", "d3", "d2"):
            continue
        layer = module[:-2]  # e1.0: the conv-norm-ReLU layer
        state[f"{layer}.0.weight"] = torch.from_numpy(weights[node.input[1]].copy())
        bias = torch.from_numpy(weights[node.input[2]].copy())
        bn = net.get_submodule(f"{layer}.1")
        state[f"{layer}.1.weight"] = torch.ones_like(bias)
        state[f"{layer}.1.bias"] = bias
        state[f"{layer}.1.running_mean"] = torch.zeros_like(bias)
        state[f"{layer}.1.running_var"] = torch.full_like(bias, 1.0 - bn.eps)
        folded += 1
    expected = sum(1 for m in net.modules() if isinstance(m, nn.BatchNorm2d))
    if folded != expected:
        raise SystemExit(f"{path}: {folded} folded convolutions in {prefix}, this network has {expected}")
    net.load_state_dict(state)
    return net


def load_exported_chroma(path, width):
    """The one chroma network of an exported core and its bin centres (training goes on from it)."""
    members = load_exported_members(path, width)
    if len(members) != 1:
        raise SystemExit(f"{path}: {len(members)} chroma networks; give the core of one")
    return members[0]


def freeze_normalisation(net):
    """Keeps every batch normalisation's statistics as they are while the network trains."""
    for module in net.modules():
        if isinstance(module, nn.BatchNorm2d):
            module.eval()
