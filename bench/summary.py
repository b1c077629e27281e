#!/usr/bin/env python3
"""Prints each target figure of the benchmarks against its target.

Usage: bench/summary.py BENCH_JSON [PEAK_MEMORY_JSON]

BENCH_JSON is Google Benchmark's --benchmark_out (JSON); PEAK_MEMORY_JSON is
the output of kalvorna_peak_memory. Times are CPU times of the benchmark's
thread (on a machine shared with other work the wall time is longer and is
shown in brackets). Figures whose benchmark did not run are listed as such.
"""
import json
import sys

MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def load(path):
    with open(path) as f:
        data = json.load(f)
    runs = {}
    for b in data.get("benchmarks", []):
        if b.get("run_type", "iteration") == "iteration":
            runs[b["name"]] = b
    return runs


def ms(run, key="cpu_time"):
    return run[key] * MS[run.get("time_unit", "ns")]


def per_row(runs, small, large):
    a, b = runs.get(small), runs.get(large)
    if not a or not b or "per_row" not in a or "per_row" not in b:
        return ""
    ra, rb = a["per_row"] * 1e9, b["per_row"] * 1e9
    return "; per row %s: %.0f ns, %s: %.0f ns (x%.2f)" % (
        a.get("rows_label", small.split("/")[1]), ra, b.get("rows_label", large.split("/")[1]), rb, rb / ra)


def line(label, value, unit, target_text, ok, extra=""):
    print("%s: %s %s (target %s) %s%s" % (label, value, unit, target_text, "OK" if ok else "MISSED", extra))


def time_figure(runs, label, name, limit_ms, small=None):
    run = runs.get(name)
    if not run:
        print("%s: not run" % label)
        return True
    cpu, wall = ms(run), ms(run, "real_time")
    extra = " [wall %.1f ms]" % wall
    if small:
        extra += per_row(runs, small, name)
    ok = cpu < limit_ms
    line(label, "%.1f" % cpu, "ms", "< %g ms" % limit_ms, ok, extra)
    return ok


def main():
    runs = load(sys.argv[1])
    ok = True
    print("== targets (CPU time of the benchmark thread)")
    xml = runs.get("BM_XmlParse/100000")
    if xml:
        rate = xml["bytes_per_second"] / 1e6
        ok &= rate >= 200
        line("XML parse", "%.0f" % rate, "MB/s", ">= 200 MB/s", rate >= 200)
    else:
        print("XML parse: not run")
    ok &= time_figure(runs, "CCD project load, 10^5 rows (with recalculation)", "BM_LoadProjectCCD/100000", 500,
                      "BM_LoadProjectCCD/1000")
    ok &= time_figure(runs, "CCD recalculation, 10^5 rows", "BM_RecalculateAllCCD/100000", 500,
                      "BM_RecalculateAllCCD/1000")
    ok &= time_figure(runs, "CCD project save, 10^5 rows", "BM_SaveProjectCCD/100000", 500,
                      "BM_SaveProjectCCD/1000")
    ok &= time_figure(runs, "CCD import + sort + recalculation, 10^5 lines in order",
                      "BM_ImportSortRecalculateCCD/100000/0", 300, "BM_ImportSortRecalculateCCD/1000/0")
    ok &= time_figure(runs, "CCD import + sort + recalculation, 10^5 lines shuffled",
                      "BM_ImportSortRecalculateCCD/100000/1", 300, "BM_ImportSortRecalculateCCD/1000/1")
    ok &= time_figure(runs, "Visual recalculation, 2 000 rows", "BM_RecalculateAllVisual/2000", 2,
                      "BM_RecalculateAllVisual/200")
    ok &= time_figure(runs, "Catalogue LoadFiles, 2*10^5 lines", "BM_CatalogLoadFiles/200000", 150,
                      "BM_CatalogLoadFiles/100000")
    ok &= time_figure(runs, "Chart geometry, 10^5 points", "BM_PaintChartCCD/100000", 20, "BM_PaintChartCCD/1000")
    ok &= time_figure(runs, "Print layout, 10^4 rows", "BM_PrintProtocolCCD/10000", 500,
                      "BM_PrintProtocolCCD/1000")
    ok &= time_figure(runs, "Predicted minima, one night of the shipped catalogue (6 775 stars)",
                      "BM_PredictNight/0", 50)
    ok &= time_figure(runs, "Predicted minima, one night of 50 000 stars", "BM_PredictNight/50000", 300)
    ok &= time_figure(runs, "Night plan from the files: shipped catalogue and side file, one night with "
                      "limits of brightness, depth and whole eclipses", "BM_PlanNightFromFiles/0", 50)
    ok &= time_figure(runs, "Predicted minima, 50 000 stars read from the catalogue's texts and one night",
                      "BM_PrepareAndPredictNight/50000", 300)
    ok &= time_figure(runs, "Minimum assistant, all three methods, 10^4 points", "BM_FindMinimum/10000", 30)
    ok &= time_figure(runs, "Minimum assistant, all three methods, 10^5 points", "BM_FindMinimum/100000", 300)
    ok &= time_figure(runs, "Minimum assistant with the trend, 10^4 points", "BM_FindMinimumWithTrend/10000", 30)
    ok &= time_figure(runs, "Minimum assistant with the trend, 10^5 points", "BM_FindMinimumWithTrend/100000", 300)
    # Read on two threads: the wall time is what the observer waits.
    # The CPU time of both threads tells what a loaded machine hides.
    scan = runs.get("BM_ScanSeason/10000/process_time/real_time")
    if scan:
        wall = ms(scan, "real_time")
        ok &= wall < 2000
        line("Season's minima, 10 000 protocols read on two threads", "%.1f" % wall, "ms wall", "< 2000 ms",
             wall < 2000, " [CPU of both threads %.1f ms]" % ms(scan, "cpu_time"))
    else:
        print("Season's minima, 10 000 protocols read on two threads: not run")
    if len(sys.argv) > 2:
        with open(sys.argv[2]) as f:
            peak = json.load(f)
        steps = peak["vmhwm_kb"]
        working = max(v for k, v in steps.items() if k != "print layout") / 1024
        ok &= working < 150
        line("Peak memory, %d-row project (load, recalculate, save, chart)" % peak["rows"], "%.0f" % working, "MB",
             "< 150 MB", working < 150,
             " [start %.0f MB; with the print layout of every row %.0f MB]" %
             (steps["start"] / 1024, steps.get("print layout", 0) / 1024))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
