#!/usr/bin/env python3
"""The yardstick for the analysis pass: the same measuring pass (record count
and the longest value of every field of the first record) written with
Python's csv module. Usage: csv_baseline.py SOURCE-FILE"""
import csv
import sys
import time

start = time.perf_counter()
with open(sys.argv[1], newline="", encoding="latin-1") as source:
    rows = csv.reader(source)
    first = next(rows)
    widths = [len(field) for field in first]
    count = 1
    for row in rows:
        if not row:
            break
        count += 1
        for i, field in enumerate(row[: len(widths)]):
            if len(field) > widths[i]:
                widths[i] = len(field)
elapsed = time.perf_counter() - start
print(f"csv module: {count} records in {elapsed:.3f} s, {count / elapsed:.0f} records/s")
