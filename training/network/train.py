#!/usr/bin/python3
"""Trains the engine's policy network on exported examples.

Resumes from the last checkpoint in --checkpoints when there is one; writes a
checkpoint every --checkpoint-minutes and keeps the one with the best
held-out top-1 as best.pt.
"""
import argparse
import csv
import math
import os
import sys
import time

import numpy as np
import torch
import torch.nn.functional as F

import calibration
import netlib


def parse_args():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--train", nargs="+", required=True, help="examples files to train on")
    p.add_argument("--valid", required=True, help="held-out examples file")
    p.add_argument("--checkpoints", default="checkpoints")
    p.add_argument("--log", default="train_log.csv", help="curve, one row per checkpoint")
    p.add_argument("--init-weights", help="start from an engine weights file instead of at random")
    p.add_argument("--init-samples", type=int, default=0,
                   help="samples the --init-weights were trained on (goes on with the rate schedule)")
    p.add_argument("--optimizer", choices=["sgd", "adam"], default="adam")
    p.add_argument("--lr", type=float, default=1e-3)
    p.add_argument("--half-life", type=float, default=1e6, help="samples per halving of the rate")
    p.add_argument("--min-lr", type=float, default=1e-5)
    p.add_argument("--warmup", type=float, default=32000, help="samples of the rate's ramp at the start of a run")
    p.add_argument("--weight-decay", type=float, default=0.01,
                   help="decoupled for adam (AdamW); try 1e-4 with sgd")
    p.add_argument("--batch", type=int, default=128)
    p.add_argument("--aux-weight", type=float, default=0.1, help="loss weight of each of the next two moves")
    p.add_argument("--threads", type=int, nargs="+", default=[os.cpu_count()],
                   help="thread count; given several (a shared machine), the fastest is used, "
                        "probed again every checkpoint")
    p.add_argument("--precision", choices=["auto", "bf16", "fp32"], default="auto",
                   help="auto: the faster on this CPU (bf16 is slow without native bf16 instructions)")
    p.add_argument("--no-channels-last", action="store_true")
    p.add_argument("--samples", type=float, default=1e7, help="samples to train for")
    p.add_argument("--stop-at", type=float, help="stop at this Unix time")
    p.add_argument("--anneal", type=float, default=1.0,
                   help="with --stop-at: the rate falls along a half cosine to this share of the "
                        "schedule's at --stop-at, so that the run ends on weights worth installing")
    p.add_argument("--checkpoint-minutes", type=float, default=15.0)
    p.add_argument("--valid-positions", type=int, default=5000)
    p.add_argument("--calibration-positions", type=int, default=2000,
                   help="held-out positions for the obvious-move figures (8 passes each)")
    p.add_argument("--seed", type=int, default=1)
    return p.parse_args()


def learning_rate(args, samples, first):
    """The halving schedule, ramped up linearly over the first --warmup samples of a run, while
    the optimizer's moment estimates are still unsettled (they start empty also for --init-weights),
    and annealed from this process's start to --stop-at."""
    ramp = min(1.0, (samples - first + args.batch) / args.warmup) if args.warmup > 0 else 1.0
    rate = ramp * max(args.min_lr, args.lr * 0.5 ** (samples / args.half_life))
    if args.stop_at and args.anneal < 1.0:
        done = (time.time() - args.started) / max(args.stop_at - args.started, 1.0)
        rate *= args.anneal + (1.0 - args.anneal) * 0.5 * (1.0 + math.cos(math.pi * min(1.0, max(0.0, done))))
    return rate


def make_optimizer(args, net):
    decay = [p for p in net.parameters() if p.dim() > 1]
    rest = [p for p in net.parameters() if p.dim() <= 1]
    groups = [{"params": decay, "weight_decay": args.weight_decay}, {"params": rest, "weight_decay": 0.0}]
    if args.optimizer == "adam":
        return torch.optim.AdamW(groups, lr=args.lr)
    return torch.optim.SGD(groups, lr=args.lr, momentum=0.9, nesterov=True)


def autocast(args):
    return torch.autocast("cpu", dtype=torch.bfloat16, enabled=args.precision == "bf16")


def evaluate(net, examples, args, count, calibrate, batch=256):
    """Held-out figures: on the first count records top-1 and top-5 among the empty points and
    the loss, under the identity; on the first calibrate records, with the 8-symmetry average
    the root uses, the share of positions where the obvious-move rule fires and the share of
    those where it plays the move played."""
    net.eval()
    count = min(count, len(examples))
    calibrate = min(calibrate, count)
    hits1 = hits5 = fired = agreed = 0
    loss = 0.0

    def logits_of(planes):
        x = netlib.to_input(planes)
        if not args.no_channels_last:
            x = x.contiguous(memory_format=torch.channels_last)
        with autocast(args):
            return net(x)[:, 0].float().flatten(1)

    with torch.no_grad():
        for start in range(0, count, batch):
            planes, moves = examples.batch(np.arange(start, min(count, start + batch)))
            logits = logits_of(planes)
            target = torch.from_numpy(moves[:, 0])
            loss += F.cross_entropy(logits, target, reduction="sum").item()
            masked = logits.masked_fill(torch.from_numpy(planes[:, 0] == 0), -1e9)
            top = masked.topk(5, dim=1).indices
            hits1 += (top[:, 0] == target).sum().item()
            hits5 += (top == target[:, None]).any(dim=1).sum().item()
            part = slice(0, max(0, calibrate - start))
            if start < calibrate:
                average = calibration.symmetry_average(logits_of, planes[part])
                fires, right = calibration.obvious_moves(average, planes[part], moves[part, 0])
                fired += int(fires.sum())
                agreed += int(right.sum())
    net.train()
    return {"top1": hits1 / count, "top5": hits5 / count, "loss": loss / count,
            "fire_rate": fired / max(calibrate, 1), "fire_agreement": agreed / max(fired, 1)}


def save(path, state):
    tmp = path + ".tmp"
    torch.save(state, tmp)
    os.replace(tmp, path)


def main():
    args = parse_args()
    args.started = time.time()
    torch.set_num_threads(max(args.threads))
    torch.manual_seed(args.seed)
    os.makedirs(args.checkpoints, exist_ok=True)
    files, bounds = netlib.load_files(args.train)
    valid = netlib.ExampleFile(args.valid)
    print(f"{bounds[-1]} training records in {len(files)} files, {len(valid)} held out", file=sys.stderr)

    net = netlib.PolicyNet()
    optimizer = make_optimizer(args, net)
    last = os.path.join(args.checkpoints, "last.pt")
    samples, best, elapsed, first = 0, 0.0, 0.0, 0
    rng = np.random.default_rng(args.seed)
    if os.path.exists(last):
        state = torch.load(last)
        net.load_state_dict(state["model"])
        optimizer.load_state_dict(state["optimizer"])
        samples, best, elapsed = state["samples"], state["best"], state["elapsed"]
        first = state.get("first_samples", 0)
        rng = np.random.default_rng([args.seed, samples])
        print(f"resumed from {last} at {samples} samples", file=sys.stderr)
    elif args.init_weights:
        net.load_blob(np.fromfile(args.init_weights, dtype="<f4"))
        samples = first = args.init_samples
        rng = np.random.default_rng([args.seed, samples])
        print(f"starting from {args.init_weights} at {samples} samples", file=sys.stderr)
    if not args.no_channels_last:
        net = net.to(memory_format=torch.channels_last)

    new_log = not os.path.exists(args.log)
    log = open(args.log, "a", newline="")
    writer = csv.writer(log)
    if new_log:
        writer.writerow(["samples", "elapsed_s", "lr", "train_loss", "train_top1", "valid_loss", "valid_top1",
                         "valid_top5", "fire_rate", "fire_agreement"])

    run_start = time.time()

    def checkpoint():
        """Validates, logs and saves; returns the best held-out top-1 so far."""
        figures = evaluate(net, valid, args, args.valid_positions, args.calibration_positions)
        top1 = figures["top1"]
        total = elapsed + time.time() - run_start
        writer.writerow([samples, f"{total:.0f}", f"{learning_rate(args, samples, first):.6f}",
                         f"{window_loss / max(window_n, 1):.4f}", f"{window_hits / max(window_n, 1):.4f}",
                         f"{figures['loss']:.4f}", f"{top1:.4f}", f"{figures['top5']:.4f}",
                         f"{figures['fire_rate']:.4f}", f"{figures['fire_agreement']:.4f}"])
        log.flush()
        print(f"checkpoint at {samples} samples: held-out top-1 {top1:.3f} top-5 {figures['top5']:.3f} "
              f"loss {figures['loss']:.3f}, obvious move fires {figures['fire_rate']:.3f} "
              f"right {figures['fire_agreement']:.3f}", file=sys.stderr, flush=True)
        state = {"model": net.state_dict(), "optimizer": optimizer.state_dict(), "samples": samples,
                 "best": max(best, top1), "elapsed": total, "first_samples": first, "valid_top1": top1,
                 "valid_top5": figures["top5"]}
        save(last, state)
        if top1 > best:
            save(os.path.join(args.checkpoints, "best.pt"), state)
        return max(best, top1)

    def train_step():
        for group in optimizer.param_groups:
            group["lr"] = learning_rate(args, samples, first)
        planes, moves = netlib.sample_batch(files, bounds, rng, args.batch)
        planes, moves = netlib.apply_symmetries(planes, moves, rng.integers(0, 8, len(moves)))
        x = netlib.to_input(planes)
        if not args.no_channels_last:
            x = x.contiguous(memory_format=torch.channels_last)
        target = torch.from_numpy(moves)
        with autocast(args):
            out = net(x).float().flatten(2)
        policy = F.cross_entropy(out[:, 0], target[:, 0])
        loss = policy + args.aux_weight * (F.cross_entropy(out[:, 1], target[:, 1]) +
                                           F.cross_entropy(out[:, 2], target[:, 2]))
        optimizer.zero_grad(set_to_none=True)
        loss.backward()
        optimizer.step()
        if not math.isfinite(loss.item()):
            sys.exit("loss is not finite; lower --lr")
        return policy.detach(), out.detach(), target

    def timed_steps():
        """Samples per second of two steps after a first one; the three steps count as training."""
        nonlocal samples
        train_step()
        start = time.time()
        for _ in range(2):
            train_step()
        samples += 3 * args.batch
        return 2 * args.batch / (time.time() - start)

    def choose_precision():
        rates = {}
        for precision in ("fp32", "bf16"):
            args.precision = precision
            rates[precision] = timed_steps()
        args.precision = max(rates, key=rates.get)
        print("precision: " + ", ".join(f"{p} {r:.0f}/s" for p, r in rates.items()) + f"; using {args.precision}",
              file=sys.stderr, flush=True)

    def choose_threads():
        """Times a few steps at each thread count (the machine is shared) and keeps the fastest."""
        if len(args.threads) == 1:
            return
        rates = {}
        for threads in args.threads:
            torch.set_num_threads(threads)
            rates[threads] = timed_steps()
        best_threads = max(rates, key=rates.get)
        torch.set_num_threads(best_threads)
        print("threads: " + ", ".join(f"{t} {r:.0f}/s" for t, r in rates.items()) + f"; using {best_threads}",
              file=sys.stderr, flush=True)

    if args.precision == "auto":
        choose_precision()
    choose_threads()
    last_save = time.time()
    window_loss = window_hits = window_n = 0.0
    rate_start, rate_samples = time.time(), samples
    step = 0
    while samples < args.samples and not (args.stop_at and time.time() >= args.stop_at):
        lr = learning_rate(args, samples, first)
        policy, out, target = train_step()
        moves = target.numpy()
        samples += len(moves)
        step += 1
        window_loss += policy.item() * len(moves)
        window_hits += (out[:, 0].argmax(1) == target[:, 0]).sum().item()
        window_n += len(moves)
        if step % 50 == 0:
            now = time.time()
            rate = (samples - rate_samples) / (now - rate_start)
            left = (args.samples - samples) / max(rate, 1e-9)
            if args.stop_at:
                left = min(left, args.stop_at - now)
            print(f"samples {samples}  loss {window_loss / window_n:.3f}  top-1 {window_hits / window_n:.3f}  "
                  f"lr {lr:.5f}  {rate:.0f} samples/s  left {int(left // 3600)}h{int(left % 3600 // 60):02d}m",
                  file=sys.stderr, flush=True)
        if time.time() - last_save >= args.checkpoint_minutes * 60:
            best = checkpoint()
            choose_threads()
            window_loss = window_hits = window_n = 0.0
            last_save = rate_start = time.time()
            rate_samples = samples
    if step:
        checkpoint()
    print(f"stopped at {samples} samples", file=sys.stderr)


if __name__ == "__main__":
    main()
