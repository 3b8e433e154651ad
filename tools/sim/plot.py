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

    columns = max(len(r["figures"]) for r in runs)
    fig, axes = plt.subplots(len(runs), columns, figsize=(3.2 * columns, 2.8 * len(runs)), squeeze=False)
    for row, run in enumerate(runs):
        for col in range(columns):
            ax = axes[row][col]
            if col >= len(run["figures"]):
                ax.axis("off")
                continue
            figure = run["figures"][col]
            h = figure["histogram"]
            lefts = [h["first"] + k * h["width"] for k in range(len(h["counts"]))]
            ax.bar(lefts, h["counts"], width=h["width"], align="edge", color="#4a7fb5", edgecolor="#2d5480",
                   linewidth=0.3)
            ax.axvline(figure["median"], color="#c0392b", linewidth=1)
            ax.set_title(f'{run["bot"]}: {figure["name"]}', fontsize=9)
            ax.tick_params(labelsize=7)
            ax.text(0.98, 0.95, f'mean {figure["mean"]:.1f}\nmedian {figure["median"]}', transform=ax.transAxes,
                    ha="right", va="top", fontsize=7)
        axes[row][0].set_ylabel(f'{run["games"]} games', fontsize=8)
    fig.tight_layout()
    try:
        fig.savefig(sys.argv[2], dpi=90)
    except OSError as e:
        print(f"plot.py: cannot write {sys.argv[2]}: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
