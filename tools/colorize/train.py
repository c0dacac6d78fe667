#!/usr/bin/python3
"""Trains the chroma network of colorizer_core on the training photos of tools/photos.tsv.

The network sees the luminance of a 256 x 256 crop and classifies the chroma (Cb, Cr) of each
pixel at 64 x 64 into the bins of a 10-unit grid. The targets are soft (a Gaussian over the five
nearest bins): a distribution, where averaging (regression) would make every uncertain pixel
brownish grey. With `rebalance_lambda` below 1 every pixel is also weighted against the frequency
of its colour, so rare saturated colours count more; at 1 the network learns how often each colour
really goes with what it sees, which keeps it from painting grey walls and skies in the colours of
flowers. Settings come from settings.json; the command line overrides the time budget, the
threads, the output folder and, with --set, any other setting (the checkpoint records them all).
Trains on the "train" and "colour" photos of the list.

    tools/colorize/train.py [--minutes 45] [--threads 3] [--out tools/work/colorize] [--resume]
                            [--set 'luma_gamma=[0.7, 2.0]']

Writes <out>/checkpoint.pt every few minutes and at the end; export.py turns it into ONNX.
"""
import argparse
import json
import math
import os
import signal
import sys
import time

# Waiting OpenMP threads sleep instead of spinning: on a machine busy with other work, spinning
# threads hold cores that the threads they wait for need, and a step can take ten times as long.
os.environ.setdefault("OMP_WAIT_POLICY", "PASSIVE")

import cv2  # noqa: E402
import numpy as np  # noqa: E402
import torch  # noqa: E402
import torch.nn.functional as F  # noqa: E402
from PIL import Image  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402


def load_photos(paths, short_side):
    photos = []
    for path in paths:
        rgb = common.read_rgb(path)
        h, w = rgb.shape[:2]
        scale = short_side / min(h, w)
        if scale < 1:
            rgb = cv2.resize(rgb, (round(w * scale), round(h * scale)), interpolation=cv2.INTER_AREA)
        photos.append(rgb)
    return photos


def build_bins(photos, s, centres=None):
    """Keeps the grid bins that the training photos use; returns their centres (Q, 2) and the
    per-bin loss weights that even out how often each colour occurs. Given `centres` (those of a
    network to go on from), keeps them and only weighs them again on these photos."""
    grid = common.chroma_bins(s["bin_step"], s["bin_limit"])
    counts = np.zeros(len(grid))
    side = int(round(2 * s["bin_limit"] / s["bin_step"])) + 1
    for rgb in photos:
        cbcr = common.rgb_to_ycbcr(rgb.reshape(-1, 3))[:, 1:]
        idx = np.clip(np.rint((cbcr + s["bin_limit"]) / s["bin_step"]), 0, side - 1).astype(int)
        np.add.at(counts, idx[:, 0] * side + idx[:, 1], 1)
    if centres is None:
        centres = grid[counts > 0]
        counts = counts[counts > 0]
    else:  # each grid bin's count goes to the nearest given centre
        nearest = ((grid[:, None, :] - centres[None, :, :]) ** 2).sum(-1).argmin(1)
        counts = np.bincount(nearest, weights=counts, minlength=len(centres)) + 1
    p = counts / counts.sum()
    d2 = ((centres[:, None, :] - centres[None, :, :]) ** 2).sum(-1)
    smooth = np.exp(-d2 / (2 * s["prior_sigma"] ** 2)) @ p
    smooth /= smooth.sum()
    lam = s["rebalance_lambda"]
    weights = 1.0 / ((1 - lam) * smooth + lam / len(centres))
    weights /= (smooth * weights).sum()
    return centres.astype(np.float32), weights.astype(np.float32)


def random_crop(rgb, rng, s):
    """A random area and aspect of the photo squeezed to crop x crop, sometimes mirrored; with the
    area up to the whole photo this also shows the network what the app feeds it, a whole photo
    squeezed into the square."""
    h, w = rgb.shape[:2]
    size = s["crop"]
    for _ in range(10):
        area = rng.uniform(*s["crop_area"]) * h * w
        aspect = math.exp(rng.uniform(math.log(s["crop_aspect"][0]), math.log(s["crop_aspect"][1])))
        cw, ch = int(round(math.sqrt(area * aspect))), int(round(math.sqrt(area / aspect)))
        if 0 < cw <= w and 0 < ch <= h:
            break
    else:
        cw, ch = w, h
    x, y = rng.integers(0, w - cw + 1), rng.integers(0, h - ch + 1)
    crop = cv2.resize(rgb[y:y + ch, x:x + cw], (size, size), interpolation=cv2.INTER_AREA)
    if rng.random() < 0.5:
        crop = crop[:, ::-1]
    return crop


def load_stamps(paths, side):
    """The photographic cut-outs as RGBA, trimmed to what they show and at most `side` pixels on
    a side; files without transparency are skipped. Pillow reads them, since some are palette
    GIFs whose transparency is one palette entry, which OpenCV does not read."""
    stamps = []
    for path in paths:
        with Image.open(path) as image:
            if image.mode not in ("RGBA", "LA", "PA") and "transparency" not in image.info:
                print(f"skipped {path}: no cut-out with transparency", flush=True)
                continue
            rgba = np.asarray(image.convert("RGBA"))
        ys, xs = np.nonzero(rgba[..., 3] > 16)
        if len(ys) == 0:
            continue
        rgba = rgba[ys.min():ys.max() + 1, xs.min():xs.max() + 1]
        scale = side / max(rgba.shape[:2])
        if scale < 1:
            size = (max(1, round(rgba.shape[1] * scale)), max(1, round(rgba.shape[0] * scale)))
            rgba = cv2.resize(rgba, size, interpolation=cv2.INTER_AREA)
        stamps.append(rgba)
    return stamps


def paste_stamps(crop, stamps, rng, s):
    """Composites a few random cut-outs onto a crop at random sizes and places, partly over the
    border at times, as animals, food and things stand in real photos."""
    size = crop.shape[0]
    out = crop.astype(np.float32)
    for _ in range(rng.integers(1, s["stamps_per_crop"] + 1)):
        stamp = stamps[rng.integers(len(stamps))]
        scale = rng.uniform(*s["stamp_size"]) * size / max(stamp.shape[:2])
        w, h = max(1, round(stamp.shape[1] * scale)), max(1, round(stamp.shape[0] * scale))
        stamp = cv2.resize(stamp, (w, h), interpolation=cv2.INTER_AREA if scale < 1 else cv2.INTER_LINEAR)
        if rng.random() < 0.5:
            stamp = stamp[:, ::-1]
        x, y = rng.integers(-w // 4, size - 3 * w // 4 + 1), rng.integers(-h // 4, size - 3 * h // 4 + 1)
        x0, y0, x1, y1 = max(x, 0), max(y, 0), min(x + w, size), min(y + h, size)
        if x1 <= x0 or y1 <= y0:
            continue
        part = stamp[y0 - y:y1 - y, x0 - x:x1 - x].astype(np.float32)
        alpha = part[..., 3:] / 255.0
        out[y0:y1, x0:x1] = alpha * part[..., :3] + (1 - alpha) * out[y0:y1, x0:x1]
    return np.rint(out).astype(np.uint8)


def batch(photos, stamps, rng, s):
    crops = []
    for _ in range(s["batch"]):
        crop = random_crop(photos[rng.integers(len(photos))], rng, s)
        if stamps and rng.random() < s["stamp_probability"]:
            crop = paste_stamps(crop, stamps, rng, s)
        crops.append(crop)
    return torch.from_numpy(np.ascontiguousarray(np.stack(crops))).permute(0, 3, 1, 2).float()


def tone_jitter(y, rng, s):
    """Random gamma and contrast of the luminance the network sees (the chroma targets stay):
    old black-and-white photos have their own tone curves, and with few training photos the
    network should not learn colour from exact brightness."""
    gamma_range, contrast_range = s.get("luma_gamma"), s.get("luma_contrast")
    if not gamma_range and not contrast_range:
        return y
    n = y.shape[0]
    g = np.exp(rng.uniform(np.log(gamma_range[0]), np.log(gamma_range[1]), n)) if gamma_range else np.ones(n)
    c = rng.uniform(*contrast_range, n) if contrast_range else np.ones(n)
    g = torch.tensor(g, dtype=torch.float32).view(n, 1, 1, 1)
    c = torch.tensor(c, dtype=torch.float32).view(n, 1, 1, 1)
    y = 255.0 * (y / 255.0).clamp(0, 1).pow(g)
    mean = y.mean(dim=(2, 3), keepdim=True)
    return (mean + c * (y - mean)).clamp(0, 255)


class Targets:
    """Soft bin targets and rebalancing weights for the quarter-size chroma of a batch: each pixel's
    k nearest bins (N, k, h, w), its soft weights over them, and its rebalancing weight.

    The nearest bins of a pixel are looked up, not searched: for every chroma on a grid of one unit
    a table holds its `candidates` nearest bins, among which the nearest few of any chroma within
    half a unit of it always lie (bins are ten units apart), so each pixel measures only those."""

    candidates = 12
    limit = 128  # Cb and Cr lie within +-127.5

    def __init__(self, centres, weights, s):
        self.centres = torch.from_numpy(centres)
        self.weights = torch.from_numpy(weights)
        self.k = s["soft_neighbours"]
        self.sigma = s["soft_sigma"]
        self.to_ycbcr = torch.tensor(common.RGB_TO_YCBCR, dtype=torch.float32)
        axis = torch.arange(-self.limit, self.limit + 1, dtype=torch.float32)
        grid = torch.stack(torch.meshgrid(axis, axis, indexing="ij"), -1).reshape(-1, 2)
        self.table = torch.cdist(grid, self.centres).topk(self.candidates, dim=1, largest=False).indices

    def nearest(self, cbcr):
        """The squared distances to the k nearest bins of each chroma (P, 2), and those bins."""
        cell = (cbcr.round().clamp(-self.limit, self.limit) + self.limit).long()
        candidates = self.table[cell[:, 0] * (2 * self.limit + 1) + cell[:, 1]]
        d2 = ((cbcr[:, None, :] - self.centres[candidates]) ** 2).sum(-1)
        near_d2, chosen = d2.topk(self.k, dim=1, largest=False)
        return near_d2, candidates.gather(1, chosen)

    def __call__(self, rgb):
        small = F.avg_pool2d(rgb, 4)
        cbcr = torch.einsum("cd,ndhw->nhwc", self.to_ycbcr[1:], small).reshape(-1, 2)
        near_d2, near = self.nearest(cbcr)
        soft = torch.softmax(-near_d2 / (2 * self.sigma ** 2), dim=1)
        n, _, h, w = small.shape
        weight = self.weights[near[:, 0]].view(n, 1, h, w)
        return near.view(n, h, w, -1).permute(0, 3, 1, 2), soft.view(n, h, w, -1).permute(0, 3, 1, 2), weight


def soft_cross_entropy(logits, near, soft, weight):
    """The weighted cross-entropy of the logits against soft targets over each pixel's nearest
    bins (the other bins' targets are zero, so only these are gathered)."""
    picked = F.log_softmax(logits, dim=1).gather(1, near)
    return -(weight * (soft * picked).sum(1, keepdim=True)).mean()


def save(path, net, opt, step, elapsed, centres, weights, s):
    tmp = path + ".tmp"
    torch.save({"net": net.state_dict(), "opt": opt.state_dict(), "step": step,
                "elapsed": elapsed, "centres": centres, "weights": weights, "settings": s}, tmp)
    os.replace(tmp, path)


def main():
    s = common.load_settings()
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--minutes", type=float, default=s["minutes"], help="training time budget")
    ap.add_argument("--threads", type=int, default=s["threads"], help="torch threads")
    ap.add_argument("--out", default=common.WORK, help="folder for the checkpoint")
    ap.add_argument("--resume", action="store_true", help="go on from <out>/checkpoint.pt")
    ap.add_argument("--init", metavar="ONNX", help="start from an exported colorizer_core of the same width")
    ap.add_argument("--set", action="append", default=[], metavar="KEY=JSON", help="override one setting")
    args = ap.parse_args()
    s["minutes"], s["threads"] = args.minutes, args.threads
    for item in args.set:
        key, _, value = item.partition("=")
        s[key] = json.loads(value)

    torch.set_num_threads(args.threads)
    cv2.setNumThreads(1)
    torch.manual_seed(s["seed"])
    rng = np.random.default_rng(s["seed"])
    os.makedirs(args.out, exist_ok=True)
    ckpt_path = os.path.join(args.out, "checkpoint.pt")

    paths = common.read_photos("train") + common.read_photos("colour")
    photos = load_photos(paths, s["photo_short_side"])
    # Photos of kinds the list has few of are drawn more often: each is listed again N - 1 times.
    repeats = common.package_repeats(s.get("oversample", {}))
    photos += [photo for path, photo in zip(paths, photos) for _ in range(repeats.get(path, 1) - 1)]
    stamps = load_stamps(common.read_photos("stamp"), s["crop"])
    net, centres = None, None
    if args.init and not args.resume:
        net, centres = common.load_exported_chroma(args.init, s["width"])
        s["frozen_normalisation"] = True
    centres, weights = build_bins(photos, s, centres)
    if net is None:
        net = common.ChromaNet(len(centres), s["width"])
    else:
        # The exported head predicts without rebalancing; training weighs the bins again.
        with torch.no_grad():
            net.head.bias -= torch.as_tensor(
                common.rebalance_bias(weights, s["rebalance_lambda"], 1.0), dtype=torch.float32)
        print(f"started from {args.init}", flush=True)
    opt = torch.optim.AdamW(net.parameters(), lr=s["learning_rate"], weight_decay=s.get("weight_decay", 0.0))
    step, done = 0, 0.0
    if args.resume and os.path.exists(ckpt_path):
        ck = torch.load(ckpt_path)
        net = common.ChromaNet(len(ck["centres"]), s["width"])
        opt = torch.optim.AdamW(net.parameters(), lr=s["learning_rate"], weight_decay=s.get("weight_decay", 0.0))
        net.load_state_dict(ck["net"])
        opt.load_state_dict(ck["opt"])
        step, done = ck["step"], ck["elapsed"]
        centres, weights = ck["centres"], ck["weights"]
        s["frozen_normalisation"] = ck["settings"].get("frozen_normalisation", False)
        rng = np.random.default_rng([s["seed"], step])
        print(f"resumed at step {step}, {done / 60:.1f} min done", flush=True)
    print(f"{len(paths)} training photos ({len(photos)} with repeats), {len(stamps)} cut-outs, "
          f"{len(centres)} chroma bins", flush=True)
    targets = Targets(centres, weights, s)
    params = sum(p.numel() for p in net.parameters())
    print(f"{params} parameters, budget {s['minutes']} min on {args.threads} threads", flush=True)

    budget = s["minutes"] * 60
    start = time.time() - done
    last_save = time.time()
    running = None
    net.train()
    if s.get("frozen_normalisation"):
        common.freeze_normalisation(net)
    last_log = time.time()
    # Stopping (Ctrl-C or SIGTERM) keeps the progress: --resume continues from there.
    signal.signal(signal.SIGTERM, signal.default_int_handler)
    try:
        while True:
            elapsed = time.time() - start
            if elapsed >= budget:
                break
            # Cosine decay over the time budget after a short warm-up.
            lr = s["learning_rate"] * 0.5 * (1 + math.cos(math.pi * elapsed / budget))
            lr *= min(1.0, (step + 1) / s["warmup_steps"])
            for g in opt.param_groups:
                g["lr"] = lr
            rgb = batch(photos, stamps, rng, s)
            near, soft, weight = targets(rgb)
            y = rgb.mul(torch.tensor(common.RGB_TO_YCBCR[0], dtype=torch.float32).view(1, 3, 1, 1)).sum(1, keepdim=True)
            logits = net(common.normalise_luma(tone_jitter(y, rng, s)))
            loss = soft_cross_entropy(logits, near, soft, weight)
            opt.zero_grad()
            loss.backward()
            opt.step()
            step += 1
            running = loss.item() if running is None else 0.98 * running + 0.02 * loss.item()
            if time.time() - last_log >= 60:
                last_log = time.time()
                print(f"step {step} {elapsed / 60:.1f} min loss {running:.4f} lr {lr:.2e}", flush=True)
            if time.time() - last_save > s["checkpoint_minutes"] * 60:
                save(ckpt_path, net, opt, step, time.time() - start, centres, weights, s)
                last_save = time.time()
    except KeyboardInterrupt:
        save(ckpt_path, net, opt, step, time.time() - start, centres, weights, s)
        print(f"stopped at step {step}, {(time.time() - start) / 60:.1f} min; --resume continues", flush=True)
        return
    save(ckpt_path, net, opt, step, time.time() - start, centres, weights, s)
    print(f"done: {step} steps in {(time.time() - start) / 60:.1f} min, checkpoint {ckpt_path}", flush=True)

if __name__ == "__main__":
    main()
