#!/usr/bin/env python3
"""Draws the histograms of a tessary-sim summary (its --json output) into a
PNG: one row per bot, one panel per figure.

Usage: plot.py SUMMARY.json OUT.png
"""

import json
import sys


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        import matplotlib

        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
        from matplotlib.ticker import MaxNLocator
    except ImportError:
        print("plot.py: matplotlib is missing (scripts/bootstrap.sh installs python3-matplotlib)", file=sys.stderr)
        return 1
    try:
        with open(sys.argv[1], encoding="utf-8") as f:
            runs = json.load(f)["runs"]
    except (OSError, ValueError, KeyError) as e:
        print(f"plot.py: cannot read {sys.argv[1]}: {e}", file=sys.stderr)
        return 2
    if not runs:
        print("plot.py: the summary holds no run", file=sys.stderr)
        return 2

    # One bot: its figures in a square grid; several: a row each.
    count = max(len(r["figures"]) for r in runs)
    if len(runs) == 1:
        columns = 3
        rows = (count + columns - 1) // columns
        panels = [(run, k) for run in runs for k in range(count)]
    else:
        columns = count
        rows = len(runs)
        panels = [(run, k) for run in runs for k in range(count)]
    fig, axes = plt.subplots(rows, columns, figsize=(3.2 * columns, 2.8 * rows), squeeze=False)
    flat = [ax for row in axes for ax in row]
    for ax in flat[len(panels):]:
        ax.axis("off")
    for ax, (run, k) in zip(flat, panels):
        if k >= len(run["figures"]):
            ax.axis("off")
            continue
        figure = run["figures"][k]
        h = figure["histogram"]
        # Bins of one value stand centred on it.
        shift = 0.5 if h["width"] == 1 else 0.0
        lefts = [h["first"] + n * h["width"] - shift for n in range(len(h["counts"]))]
        ax.bar(lefts, h["counts"], width=h["width"], align="edge", color="#4a7fb5", edgecolor="#2d5480",
               linewidth=0.3)
        ax.axvline(figure["median"], color="#c0392b", linewidth=1)
        ax.set_title(f'{run["bot"]}: {figure["name"]}', fontsize=9)
        ax.tick_params(labelsize=7)
        ax.xaxis.set_major_locator(MaxNLocator(integer=True))
        ax.text(0.98, 0.95, f'mean {figure["mean"]:.1f}\nmedian {figure["median"]}', transform=ax.transAxes,
                ha="right", va="top", fontsize=7)
        if k % columns == 0:
            ax.set_ylabel(f'{run["games"]} games', fontsize=8)
    fig.tight_layout()
    try:
        fig.savefig(sys.argv[2], dpi=90)
    except OSError as e:
        print(f"plot.py: cannot write {sys.argv[2]}: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
