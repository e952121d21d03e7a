#!/usr/bin/env python3
"""Prints one table of every benchmark result with its target and a verdict.

Usage: report.py TARGETS.tsv RESULTS_DIR
RESULTS_DIR holds <bench>.json (Google Benchmark's JSON output) for every benchmark program that ran and
<bench>.failed (one line saying why) for every one that did not. Exit status: 0 when every program ran
and every figure could be read, 1 otherwise; a missed target alone does not fail the run.

Every figure is taken over the repetitions of a benchmark: times ("real", "cpu", in ms) as the fastest
repetition, since other processes on a shared machine only ever add time; counters as the median, and
as <counter>_min and <counter>_max.
"""
import ast
import fnmatch
import json
import operator
import os
import re
import statistics
import sys

# Parts of a run name that only say how it was run; dropped so that targets name what is measured.
RUN_OPTION = re.compile(r"^(min_time|min_warmup_time|repeats|iterations|threads|real_time|manual_time|"
                        r"process_time)(:.*)?$")
TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
REF = re.compile(r"\{([^{}:]+)(?::([^{}]+))?\}")
OPS = {ast.Add: operator.add, ast.Sub: operator.sub, ast.Mult: operator.mul, ast.Div: operator.truediv}


class FigureError(Exception):
    pass


def short_name(run_name):
    return "/".join(p for p in run_name.split("/") if not RUN_OPTION.match(p))


def load_results(results_dir):
    """{bench id: {"figures": {...}, "error": text or None}} in the order the programs printed them."""
    results, failures = {}, []
    for file in sorted(os.listdir(results_dir)):
        path = os.path.join(results_dir, file)
        program, ext = os.path.splitext(file)
        if ext == ".failed":
            with open(path, encoding="utf-8", errors="replace") as f:
                failures.append((program, f.read().strip() or "failed"))
        if ext != ".json":
            continue
        try:
            with open(path, encoding="utf-8") as f:
                data = json.load(f)
        except (OSError, ValueError) as e:
            if not os.path.exists(os.path.join(results_dir, program + ".failed")):
                failures.append((program, "unreadable output: %s" % e))
            continue
        runs = {}
        for b in data.get("benchmarks", []):
            if b.get("run_type", "iteration") != "iteration":
                continue
            bench_id = program + "/" + short_name(b.get("run_name", b["name"]))
            runs.setdefault(bench_id, []).append(b)
        for bench_id, reps in runs.items():
            results[bench_id] = summarise(reps)
    return results, failures


def summarise(reps):
    errors = [r.get("error_message", "error") for r in reps if r.get("error_occurred")]
    good = [r for r in reps if not r.get("error_occurred")]
    figures = {}
    if good:
        scale = TO_MS.get(good[0].get("time_unit", "ns"), 1e-6)
        figures["real"] = min(r["real_time"] for r in good) * scale
        figures["cpu"] = min(r["cpu_time"] for r in good) * scale
        skip = {"name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
                "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit", "label",
                "error_occurred", "error_message", "aggregate_name", "aggregate_unit"}
        for key in good[0]:
            values = [r[key] for r in good if isinstance(r.get(key), (int, float))]
            if key not in skip and values:
                figures[key] = statistics.median(values)
                figures[key + "_min"] = min(values)
                figures[key + "_max"] = max(values)
    return {"figures": figures, "error": errors[0] if errors else None, "runs": len(good)}


def find(results, pattern):
    """Results whose id (program/name) or bare name matches the glob, in order."""
    return [i for i in results if fnmatch.fnmatchcase(i, pattern) or fnmatch.fnmatchcase(i.split("/", 1)[1], pattern)]


def evaluate(expr, results, own, own_figure):
    """An arithmetic expression over figure names of `own` and {pattern} / {pattern:figure} references;
    a reference without a figure reads `own_figure`. Counter names must be identifiers to be used here."""
    values = {}

    def reference(m):
        matches = find(results, m.group(1).strip())
        if not matches:
            raise FigureError("no benchmark %s" % m.group(1).strip())
        name = "ref%d" % len(values)
        values[name] = figure(results[matches[0]], (m.group(2) or own_figure).strip())
        return name

    text = REF.sub(reference, expr)

    def walk(node):
        if isinstance(node, ast.Expression):
            return walk(node.body)
        if isinstance(node, ast.Constant) and isinstance(node.value, (int, float)):
            return float(node.value)
        if isinstance(node, ast.BinOp) and type(node.op) in OPS:
            right = walk(node.right)
            if isinstance(node.op, ast.Div) and right == 0:
                raise FigureError("division by zero")
            return OPS[type(node.op)](walk(node.left), right)
        if isinstance(node, ast.UnaryOp) and isinstance(node.op, ast.USub):
            return -walk(node.operand)
        if isinstance(node, ast.Name):
            if node.id in values:
                return values[node.id]
            return figure(own, node.id)
        raise FigureError("cannot evaluate %r" % expr)

    try:
        return walk(ast.parse(text, mode="eval"))
    except SyntaxError:
        raise FigureError("bad expression %r" % expr)


def figure(result, name):
    if result["error"]:
        raise FigureError(result["error"])
    if name not in result["figures"]:
        raise FigureError("no figure %s" % name)
    return result["figures"][name]


def load_targets(path):
    """Rows of (pattern, figure, comparison, target, note); '#' starts a comment line."""
    rows = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            cells = [c.strip() for c in line.rstrip("\n").split("\t")]
            cells += [""] * (5 - len(cells))
            pattern, fig, comparison, target, note = cells[:5]
            if comparison not in ("<=", ">=", "ref", "-"):
                sys.exit("%s:%d: comparison must be <=, >=, ref or -, not %r" % (path, number, comparison))
            rows.append((pattern, fig or "cpu", comparison, target, note))
    return rows


def fmt(value):
    if value is None:
        return "-"
    magnitude = abs(value)
    if magnitude >= 100:
        return "%.0f" % value
    if magnitude >= 10:
        return "%.1f" % value
    if magnitude >= 0.1:
        return "%.2f" % value
    return "%.3g" % value


def unit_of(fig):
    return " ms" if fig in ("cpu", "real") else ""


def stated_target(comparison, target, figure_name):
    """The target as written, for rows whose benchmark did not run."""
    if comparison not in ("<=", ">=") or not target:
        return "-"
    try:
        return "%s %s%s" % (comparison, fmt(float(target)), unit_of(figure_name))
    except ValueError:
        return "%s relative" % comparison


def build_rows(targets, results):
    table, matched, problems = [], set(), 0
    for pattern, fig, comparison, target, note in targets:
        ids = find(results, pattern)
        if not ids:
            table.append((pattern, fig.partition("=")[0], "-", stated_target(comparison, target, fig), "missing",
                          note + " (no such benchmark ran)" if note else "no such benchmark ran"))
            continue
        # A figure is a name ("cpu", "real", a counter) or "label=expression" over this benchmark's figures.
        label, _, expr = fig.partition("=") if "=" in fig else (fig, "", fig)
        for bench_id in ids:
            matched.add(bench_id)
            own = results[bench_id]
            own_figure = fig if re.fullmatch(r"\w+", fig) else "cpu"
            value, shown_target, verdict = None, target or "-", "no target"
            try:
                value = evaluate(expr, results, own, own_figure)
                if comparison == "ref":
                    verdict = "reference"
                elif comparison in ("<=", ">=") and target:
                    limit = evaluate(target, results, own, own_figure)
                    shown_target = "%s %s%s" % (comparison, fmt(limit), unit_of(fig))
                    ok = value <= limit if comparison == "<=" else value >= limit
                    verdict = "met" if ok else "MISSED"
            except FigureError as e:
                verdict, note = "error", str(e)
                problems += 1
            table.append((bench_id, label, fmt(value) + unit_of(fig) if value is not None else "-",
                          shown_target, verdict, note))
    # Benchmarks no target row names still appear, with their time.
    for bench_id, result in results.items():
        if bench_id in matched:
            continue
        if result["error"]:
            table.append((bench_id, "cpu", "-", "-", "error", result["error"]))
            problems += 1
        else:
            table.append((bench_id, "cpu", fmt(result["figures"]["cpu"]) + " ms", "-", "no target", ""))
    return table, problems


def print_table(table):
    head = ("benchmark", "figure", "value", "target", "verdict", "note")
    widths = [max(len(str(r[i])) for r in [head] + table) for i in range(len(head) - 1)]
    line = lambda r: "  ".join(str(c).ljust(w) for c, w in zip(r, widths)) + "  " + str(r[-1])
    print(line(head).rstrip())
    print("  ".join("-" * w for w in widths) + "  " + "-" * 4)
    for r in table:
        print(line(r).rstrip())


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: report.py TARGETS.tsv [MORE.tsv ...] RESULTS_DIR")
    # One table per area (bench/targets.tsv, bench/targets.d/*.tsv), read in the order given.
    targets = [row for path in sys.argv[1:-1] for row in load_targets(path)]
    results, failures = load_results(sys.argv[-1])
    table, problems = build_rows(targets, results)
    print_table(table)
    verdicts = [r[4] for r in table]
    print("\n%d met, %d missed, %d without target, %d missing, %d errors"
          % (verdicts.count("met"), verdicts.count("MISSED"), verdicts.count("no target"),
             verdicts.count("missing"), verdicts.count("error")))
    for program, why in failures:
        print("bench program %s did not finish: %s" % (program, why))
    return 1 if failures or problems else 0


if __name__ == "__main__":
    sys.exit(main())
