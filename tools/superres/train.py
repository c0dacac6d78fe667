#!/usr/bin/python3
"""Trains one super-resolution network (sr_light or sr_heavy) and exports it to resources/models.

Each step takes random patches of the training photos (random crops, flips and transposes; for a
model whose settings name colourPhotosShrink, also of the colour split's pictures, shrunk by that
factor), shrinks every high-resolution patch with an antialiased bicubic filter to make the
network's input, and minimises the L1 distance between the network's enlargement and the patch.
A model whose settings name a teacher (an exported network, usually a larger one or one averaged
over several views) learns from it too: the target is the teacher's enlargement of the same input
mixed with the patch, the teacher's share given by teacherShare.
Training stops after a wall-clock budget; the learning rate follows a cosine curve over that
budget.
Checkpoints go to tools/work/superres/NAME.pt every few minutes, so an interrupted run resumes
with --resume; so does one stopped with Ctrl-C or SIGTERM.

Usage: tools/superres/train.py sr_light [--minutes M] [--threads N] [--resume] [--no-export]
                                        [--teacher-share S] [--checkpoint PATH]
"""
import argparse
import math
import os
import signal
import sys
import time

# Waiting OpenMP threads sleep instead of spinning: on a machine busy with other work, spinning
# threads hold cores that the threads they wait for need, and a step can take ten times as long.
os.environ.setdefault("OMP_WAIT_POLICY", "PASSIVE")

import numpy as np  # noqa: E402
import torch  # noqa: E402
import torch.nn.functional as F  # noqa: E402
from PIL import Image  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
WORK = os.path.join(REPO, "tools", "work", "superres")
sys.path.insert(0, HERE)

import export  # noqa: E402
from data import load_rgb, load_settings, photo_paths  # noqa: E402
from model import build, load_exported, read_exported, shipped  # noqa: E402

CHECKPOINT_EVERY_S = 180
LOG_EVERY_S = 600
VALIDATION_PATCHES = 64


class PatchSampler:
    """Draws square high-resolution patches; flat patches are mostly skipped, since they teach
    the network nothing that the bilinear skip does not already give."""

    def __init__(self, images, size, rng, low_std, keep_low):
        self.images = images
        self.size = size
        self.rng = rng
        self.low_std = low_std
        self.keep_low = keep_low
        # By the square root of the area: the small photos of people and things count for more than
        # their pixels, the large landscapes for less.
        areas = np.sqrt([im.shape[0] * im.shape[1] for im in images])
        self.weights = areas / areas.sum()

    def patch(self):
        while True:
            image = self.images[self.rng.choice(len(self.images), p=self.weights)]
            y = self.rng.integers(0, image.shape[0] - self.size + 1)
            x = self.rng.integers(0, image.shape[1] - self.size + 1)
            p = image[y:y + self.size, x:x + self.size]
            if p.mean(axis=2).std() < self.low_std and self.rng.random() > self.keep_low:
                continue
            if self.rng.integers(2):
                p = p[:, ::-1]
            if self.rng.integers(2):
                p = p[::-1, :]
            if self.rng.integers(2):
                p = p.transpose(1, 0, 2)
            return p

    def batch(self, n):
        patches = np.stack([self.patch() for _ in range(n)])
        return torch.from_numpy(patches).permute(0, 3, 1, 2).float()


def shrink(hr, scale):
    """Antialiased bicubic reduction, rounded to 8 bits like a real low-resolution photo."""
    h, w = hr.shape[-2] // scale, hr.shape[-1] // scale
    lr = F.interpolate(hr, size=(h, w), mode="bicubic", antialias=True, align_corners=False)
    return lr.round().clamp(0, 255)


def psnr(a, b):
    mse = torch.mean((a.round().clamp(0, 255) - b) ** 2).item()
    return 10 * math.log10(255 ** 2 / max(mse, 1e-10))


def bicubic_enlarge(lr, scale):
    """PIL's bicubic enlargement, the baseline the evaluation compares with."""
    out = []
    for image in lr.permute(0, 2, 3, 1).numpy().astype(np.uint8):
        h, w = image.shape[:2]
        big = Image.fromarray(image).resize((w * scale, h * scale), Image.BICUBIC)
        out.append(np.asarray(big))
    return torch.from_numpy(np.stack(out)).permute(0, 3, 1, 2).float()


def shrunk_photos(paths, factor, min_side):
    """The colour split's pictures, shrunk by `factor` with an antialiased bicubic filter: they are
    small and lossily compressed, and shrinking them first hides most of the compression, which
    the network must not learn to draw. Those left smaller than a patch are dropped."""
    images = []
    for path in paths:
        image = Image.fromarray(load_rgb(path))
        w, h = image.width // factor, image.height // factor
        if min(w, h) >= min_side:
            images.append(np.asarray(image.resize((w, h), Image.BICUBIC)))
    return images


def learning_rate(base, step, progress, warmup_steps):
    warmup = min(1.0, (step + 1) / warmup_steps)
    return base * warmup * 0.5 * (1 + math.cos(math.pi * min(progress, 1.0)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("model", choices=["sr_light", "sr_heavy"])
    parser.add_argument("--minutes", type=float, help="wall-clock budget (default: settings)")
    parser.add_argument("--threads", type=int, help="torch threads (default: settings)")
    parser.add_argument("--resume", action="store_true", help="continue from the checkpoint")
    parser.add_argument("--no-export", action="store_true", help="do not write resources/models")
    parser.add_argument("--init", metavar="ONNX",
                        help="start from an exported network of the same width (e.g. the "
                             "committed one); extra blocks start as identities")
    parser.add_argument("--teacher-share", type=float,
                        help="the teacher's share of the target (default: settings)")
    parser.add_argument("--checkpoint", help="default: tools/work/superres/NAME.pt")
    args = parser.parse_args()

    settings = load_settings()
    config = settings["models"][args.model]
    budget_s = 60 * (args.minutes if args.minutes is not None else config["minutes"])
    torch.set_num_threads(args.threads or config["threads"])
    torch.manual_seed(settings["seed"])
    rng = np.random.default_rng(settings["seed"])
    scale = config["scale"]
    hr_size = config["patch"] * scale

    images = [load_rgb(p) for p in photo_paths("train", settings)]
    if config.get("colourPhotosShrink"):
        images += shrunk_photos(photo_paths("colour", settings), config["colourPhotosShrink"],
                                hr_size)
    sampler = PatchSampler(images, hr_size, rng, settings["lowStdThreshold"],
                           settings["lowStdKeep"])
    # Fixed patches of the training photos, to watch progress; the evaluation set stays unseen.
    validation_sampler = PatchSampler(images, hr_size, np.random.default_rng(settings["seed"] + 1),
                                      settings["lowStdThreshold"], settings["lowStdKeep"])
    val_hr = validation_sampler.batch(VALIDATION_PATCHES)
    val_lr = shrink(val_hr, scale)
    val_bicubic = psnr(bicubic_enlarge(val_lr, scale), val_hr)

    net = build(config)
    if args.init and not args.resume:
        blocks = load_exported(net, args.init)
        print(f"started from {args.init} ({blocks} blocks)", flush=True)
    teacher, share = None, 0.0
    if config.get("teacher"):
        teacher = read_exported(os.path.join(HERE, config["teacher"])).eval()
        teacher.requires_grad_(False)
        share = args.teacher_share if args.teacher_share is not None else config["teacherShare"]
        print(f"teacher {config['teacher']}, share {share}", flush=True)
    optimizer = torch.optim.Adam(net.parameters(), lr=config["learningRate"])
    step, elapsed_before = 0, 0.0
    os.makedirs(WORK, exist_ok=True)
    checkpoint_path = args.checkpoint or os.path.join(WORK, args.model + ".pt")
    if args.resume and os.path.exists(checkpoint_path):
        state = torch.load(checkpoint_path)
        net.load_state_dict(state["model"])
        optimizer.load_state_dict(state["optimizer"])
        step, elapsed_before = state["step"], state["elapsed"]
        rng.bit_generator.state = state["rng"]
        torch.set_rng_state(state["torch_rng"])
        print(f"resumed at step {step}, {elapsed_before / 60:.1f} min done", flush=True)

    def save():
        state = {"model": net.state_dict(), "optimizer": optimizer.state_dict(), "step": step,
                 "elapsed": elapsed(), "rng": rng.bit_generator.state,
                 "torch_rng": torch.get_rng_state(), "config": config}
        torch.save(state, checkpoint_path + ".tmp")
        os.replace(checkpoint_path + ".tmp", checkpoint_path)

    start = time.time()

    def elapsed():
        return elapsed_before + time.time() - start

    params = sum(p.numel() for p in net.parameters())
    print(f"{args.model}: x{scale}, {config['blocks']} blocks of {config['channels']} channels, "
          f"{params} parameters, {len(images)} photos, budget {budget_s / 60:.1f} min, "
          f"validation bicubic {val_bicubic:.2f} dB", flush=True)
    last_log = last_checkpoint = time.time()
    running = 0.0
    # Stopping (Ctrl-C or SIGTERM) keeps the progress: --resume continues from there.
    signal.signal(signal.SIGTERM, signal.default_int_handler)
    try:
        while elapsed() < budget_s:
            lr_now = learning_rate(config["learningRate"], step, elapsed() / budget_s,
                                   config.get("warmupSteps", 200))
            for group in optimizer.param_groups:
                group["lr"] = lr_now
            hr = sampler.batch(config["batch"])
            lr = shrink(hr, scale)
            target = hr
            if teacher is not None:
                with torch.no_grad():
                    target = share * teacher(lr) + (1 - share) * hr
            loss = F.l1_loss(net(lr), target) / 255.0
            optimizer.zero_grad()
            loss.backward()
            optimizer.step()
            running = 0.98 * running + 0.02 * loss.item() if step else loss.item()
            step += 1
            now = time.time()
            if now - last_log >= LOG_EVERY_S:
                last_log = now
                net.eval()
                with torch.no_grad():
                    val = psnr(net(val_lr), val_hr)
                net.train()
                print(f"step {step} {elapsed() / 60:.1f} min lr {lr_now:.2e} loss {running:.5f} "
                      f"validation {val:.2f} dB ({val - val_bicubic:+.2f} over bicubic)", flush=True)
            if now - last_checkpoint >= CHECKPOINT_EVERY_S:
                last_checkpoint = now
                save()
    except KeyboardInterrupt:
        save()
        print(f"stopped at step {step}, {elapsed() / 60:.1f} min; --resume continues", flush=True)
        return
    save()
    print(f"done: {step} steps in {elapsed() / 60:.1f} min", flush=True)
    if not args.no_export:
        export.export_model(args.model, shipped(net.eval(), config), config)


if __name__ == "__main__":
    main()
