#!/usr/bin/python3
"""Prints the search speed comparison as Markdown, from what bench/compare.sh gathered.

    compare_table.py RESULTS_DIR [CORES]

RESULTS_DIR holds runs.tsv (id, name as given to hyperfine, tool, keyword name, corpus directory, command: one line
per measured command), hyperfine's *.json exports, and for each command ID the single run's answer ID.out (the
paths it printed) and ID.rss (peak resident set size in KB and exit status, from /usr/bin/time). The truth for a
corpus directory C and keyword K is C.truth/K.txt, paths relative to C.
"""
import glob
import json
import os
import statistics
import sys

SHOWN_PATHS = 3


def read_runs(results):
    runs = []
    with open(os.path.join(results, "runs.tsv"), encoding="utf-8") as lines:
        for line in lines:
            run_id, name, tool, keyword, corpus, command = line.rstrip("\n").split("\t")
            runs.append({"id": run_id, "name": name, "tool": tool, "keyword": keyword, "corpus": corpus,
                         "command": command})
    return runs


def read_timings(results):
    """Per command name: (median wall time, mean user + system CPU time), seconds."""
    timings = {}
    for path in glob.glob(os.path.join(results, "*.json")):
        with open(path, encoding="utf-8") as data:
            for result in json.load(data)["results"]:
                timings[result["command"]] = (statistics.median(result["times"]), result["user"] + result["system"])
    return timings


def read_rss(results, run_id):
    with open(os.path.join(results, run_id + ".rss"), encoding="utf-8") as data:
        fields = data.read().split()
    # /usr/bin/time writes a "Command exited/terminated ..." line before the format when the status is not 0.
    return int(fields[-2]) / 1024.0, int(fields[-1])


def read_paths(path, root):
    with open(path, "rb") as data:
        lines = data.read().split(b"\n")
    return {os.path.relpath(os.fsdecode(line), root) for line in lines if line}


CORPUS_BYTES = {}


def workbook_bytes(corpus):
    """Bytes of every file that the tools read: the names that end in .xls, any letter case."""
    if corpus not in CORPUS_BYTES:
        total = 0
        for directory, _subdirs, names in os.walk(corpus):
            total += sum(os.path.getsize(os.path.join(directory, n)) for n in names if n[-4:].upper() == ".XLS")
        CORPUS_BYTES[corpus] = total
    return CORPUS_BYTES[corpus]


def judge(run, results):
    """Answer against the truth: ('right' or 'wrong (..)', detail lines)."""
    if run["keyword"] == "-":
        return "—", []
    truth = read_paths(os.path.join(run["corpus"] + ".truth", run["keyword"] + ".txt"), ".")
    answer = read_paths(os.path.join(results, run["id"] + ".out"), run["corpus"])
    false_pos, false_neg = sorted(answer - truth), sorted(truth - answer)
    if not false_pos and not false_neg:
        return "right (%d)" % len(truth), []
    details = []
    for label, paths in (("false positives", false_pos), ("false negatives", false_neg)):
        if paths:
            shown = ", ".join("`%s`" % p for p in paths[:SHOWN_PATHS]) + (", ..." if len(paths) > SHOWN_PATHS else "")
            details.append("%s, %s: %d %s: %s" % (run["tool"], run["keyword"], len(paths), label, shown))
    return "wrong (%d FP, %d FN of %d)" % (len(false_pos), len(false_neg), len(truth)), details


def ratio(a, b):
    return "%.2f" % (a / b) if a is not None and b else "n/a"


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: compare_table.py RESULTS_DIR [CORES]")
    results = sys.argv[1]
    cores = sys.argv[2] if len(sys.argv) == 3 else "all"
    runs = read_runs(results)
    timings = read_timings(results)
    print("| tool | keyword | corpus | median s | MB/s | CPU s | peak RSS MB | exit | answer |")
    print("|---|---|---|---:|---:|---:|---:|---:|---|")
    details, median_of, cpu_of, rss_of = [], {}, {}, {}
    for run in runs:
        median, cpu = timings.get(run["name"], (None, None))
        median_of[(run["tool"], run["keyword"])] = median
        cpu_of[(run["tool"], run["keyword"])] = cpu
        rss, status = read_rss(results, run["id"])
        rss_of[(run["tool"], run["keyword"])] = rss
        verdict, more = judge(run, results)
        details += more
        speed = "%.0f" % (workbook_bytes(run["corpus"]) / 1e6 / median) if median else "n/a"
        print("| %s | %s | %s | %s | %s | %s | %.1f | %d | %s |" % (
            run["tool"], run["keyword"], os.path.basename(run["corpus"]),
            "%.3f" % median if median is not None else "n/a", speed,
            "%.3f" % cpu if cpu is not None else "n/a", rss, status, verdict))
    if details:
        print()
        for line in details:
            print("- " + line)
    print()
    print("| keyword | sorvanek-find / ripgrep | sorvanek-find / before | -j 1 / before -j 1 | sorvanek-find / grep "
          "| xlrd / sorvanek-find | xls2csv / sorvanek-find | 2x corpus / 1x | 2x / 1x, CPU |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|")
    keywords = []
    for run in runs:
        if run["tool"] == "sorvanek-find" and run["keyword"] not in keywords:
            keywords.append(run["keyword"])
    for keyword in keywords:
        own = median_of.get(("sorvanek-find", keyword))
        print("| %s | %s | %s | %s | %s | %s | %s | %s | %s |" % (
            keyword, ratio(own, median_of.get(("ripgrep", keyword))),
            ratio(own, median_of.get(("before", keyword))),
            ratio(median_of.get(("sorvanek-find -j 1", keyword)), median_of.get(("before -j 1", keyword))),
            ratio(own, median_of.get(("grep", keyword))),
            ratio(median_of.get(("xlrd", keyword)), own), ratio(median_of.get(("xls2csv|grep", keyword)), own),
            ratio(median_of.get(("sorvanek-find 2x", keyword)), own),
            ratio(cpu_of.get(("sorvanek-find 2x", keyword)), cpu_of.get(("sorvanek-find", keyword)))))

    print_workers(runs, median_of, cpu_of, rss_of, cores)
    print_scaling(runs, median_of, cpu_of, rss_of)
    print_cold(runs, median_of)


def print_scaling(runs, median_of, cpu_of, rss_of):
    """Cost against the work: the corpus, its copies and the wide layouts, each beside ripgrep on the same tree."""
    scaled = [run for run in runs if run["tool"].startswith("scale: ")]
    if not scaled:
        return
    base = next((run for run in scaled if run["tool"] == "scale: sorvanek-find corpus"), None)
    base_time = median_of.get((base["tool"], base["keyword"])) if base else None
    base_cpu = cpu_of.get((base["tool"], base["keyword"])) if base else None
    print()
    print("| tree | workbooks | sorvanek-find s | / ripgrep | / the corpus | CPU / the corpus's | peak RSS MB |")
    print("|---|---:|---:|---:|---:|---:|---:|")
    for run in scaled:
        if not run["tool"].startswith("scale: sorvanek-find "):
            continue
        tree = run["tool"][len("scale: sorvanek-find "):]
        median = median_of.get((run["tool"], run["keyword"]))
        rg = median_of.get(("scale: ripgrep " + tree, run["keyword"]))
        books = sum(1 for _d, _s, names in os.walk(run["corpus"]) for n in names if n[-4:].upper() == ".XLS")
        print("| %s | %d | %s | %s | %s | %s | %.1f |" % (
            tree, books, "%.3f" % median if median is not None else "n/a", ratio(median, rg),
            ratio(median, base_time), ratio(cpu_of.get((run["tool"], run["keyword"])), base_cpu),
            rss_of[(run["tool"], run["keyword"])]))


def print_workers(runs, median_of, cpu_of, rss_of, cores):
    """sorvanek-find over the number of workers, on the keyword whose -j rows were timed."""
    keyword = next((run["keyword"] for run in runs if run["tool"] == "sorvanek-find -j 2"), None)
    if keyword is None:
        return
    one = median_of.get(("sorvanek-find -j 1", keyword))
    print()
    print("| workers (%s) | median s | speed-up over 1 | CPU s | peak RSS MB |" % keyword)
    print("|---|---:|---:|---:|---:|")
    rows = [(str(jobs), "sorvanek-find -j %d" % jobs) for jobs in (1, 2, 4, 8)]
    rows.append(("%s (all)" % cores, "sorvanek-find"))
    for label, tool in rows:
        median = median_of.get((tool, keyword))
        if median is None:
            continue
        print("| %s | %.3f | %s | %.3f | %.1f |" % (label, median, ratio(one, median), cpu_of[(tool, keyword)],
                                                   rss_of[(tool, keyword)]))


def print_cold(runs, median_of):
    """The cold-cache rounds, against ripgrep's."""
    cold = [run for run in runs if run["tool"].endswith(" cold")]
    if not cold:
        return
    rg = next((median_of[(run["tool"], run["keyword"])] for run in cold if run["tool"] == "ripgrep cold"), None)
    print()
    print("| cold cache | median s | / ripgrep |")
    print("|---|---:|---:|")
    for run in cold:
        median = median_of.get((run["tool"], run["keyword"]))
        print("| %s | %s | %s |" % (run["tool"], "%.3f" % median if median is not None else "n/a", ratio(median, rg)))


if __name__ == "__main__":
    main()
