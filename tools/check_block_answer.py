#!/usr/bin/env python3
"""Compares the JSON of `zavrin --solve MODEL --blocks --format json` (on
standard input) with the generator's answer file: prints the largest
relative difference and exits 1 when it is above 1e-6 or the solve failed.
With --failing the solve must fail at a block, and the values the answer
file holds (those of the blocks before it) must still be right.

Usage: zavrin --solve M.QV --blocks --format json | check_block_answer.py M.answer.csv [--failing]
"""
import csv
import json
import sys


def main():
    result = json.load(sys.stdin)
    with open(sys.argv[1]) as f:
        answer = {row["name"]: float(row["value"]) for row in csv.DictReader(f)}
    got = {v["name"]: v["value"] for v in result["variables"]}
    worst = 0.0
    for name, want in answer.items():
        value = got.get(name)
        if not isinstance(value, (int, float)):
            print("%s: no value (outcome %s)" % (name, result["outcome"]))
            return 1
        worst = max(worst, abs(value - want) / max(1.0, abs(want)))
    failing = "--failing" in sys.argv[2:]
    failed_block = result.get("blocks", {}).get("failedBlock")
    print("outcome %s, %d values, largest relative difference %.2g%s" %
          (result["outcome"], len(answer), worst, ", failed at block %s" % failed_block if failed_block else ""))
    if failing:
        return 0 if result["outcome"] == "failed" and failed_block and worst <= 1e-6 else 1
    return 0 if result["outcome"] == "solved" and worst <= 1e-6 else 1


if __name__ == "__main__":
    sys.exit(main())
