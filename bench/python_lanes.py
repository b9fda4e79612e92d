#!/usr/bin/env python3
"""Times qtxwavelet's lane transforms: how they spread over threads, and what
the module costs on top of the component doing the same work in place.

1. 64 lanes of 2^16 values, order 10, forward + inverse to full depth, on
   1, 2, 4, 8 and all threads: times and the speed-up over one thread;
   beside them the same lanes through Wavelet1D components made once, on
   one thread and on one Python thread a CPU, and the two fresh result
   arrays alone.
2. One lane of 2^20 values, the module's forward + inverse against
   Wavelet1D.transform + inverse_levels on a component made once, on one
   thread and on all: the module's extra time, and the pieces it is made of
   (fresh memory, the lane's copies, the component and its scratch array).
3. The last round of lanes: 60, 64 and 75 lanes of 2^16 on all threads.
   On 15 CPUs, 60 and 75 are whole rounds of 15 workers, and 64 leaves four
   lanes for a last round in which the other workers have nothing to do.
   Every lane of a call gets threads / workers engine threads (one, when
   there are at least as many lanes as threads), the last ones too: what
   that partial round costs is 64 lanes' time against 60 lanes'.

Contenders alternate within each repetition (the order rotates), and every
figure is min - max over the repetitions with the median, since the speed of
a shared virtual machine wanders. The inputs are numpy.longdouble already, so
no widening is timed. Takes about 35 seconds. Usage (after a build that made
the module):

    PYTHONPATH=build/release/python /usr/bin/python3 bench/python_lanes.py
"""

import gc
import itertools
import mmap
import os
import resource
import statistics
import sys
import threading
import time

import numpy as np
import qtxwavelet

ORDER = 10
LANES = 64
LANE_LOG2 = 16
LONG_LOG2 = 20
SCALING_REPS = 9
OVERHEAD_REPS = 11
PIECE_REPS = 11
TAIL_REPS = 15


def faults():
    return resource.getrusage(resource.RUSAGE_SELF).ru_minflt


def timed(run):
    """Seconds and minor page faults of one call. Garbage is collected first,
    so that only the call's own results are freed inside the timing (as a
    caller's would be soon after)."""
    gc.collect()
    first = faults()
    start = time.perf_counter()
    run()
    seconds = time.perf_counter() - start
    return seconds, faults() - first


def alternate(contenders, reps, measure=None):
    """{name: [measure(call), ...]} with one warm-up call each, the order
    rotated from one repetition to the next; by default each measure is
    timed's (seconds, faults)."""
    measure = measure or timed
    names = list(contenders)
    for name in names:
        contenders[name]()
    results = {name: [] for name in names}
    for rep in range(reps):
        shift = rep % len(names)
        for name in names[shift:] + names[:shift]:
            results[name].append(measure(contenders[name]))
    return results


def spread(values, scale=1.0, digits=1):
    values = [v * scale for v in values]
    return (f"{min(values):.{digits}f} - {max(values):.{digits}f} "
            f"(median {statistics.median(values):.{digits}f})")


def seconds_of(samples):
    return [s for s, _ in samples]


def round_trip(x, threads):
    def run():
        c = qtxwavelet.forward(x, ORDER, threads=threads)
        qtxwavelet.inverse(c, ORDER, threads=threads)
    return run


def component_round_trip(x, threads):
    w = qtxwavelet.Wavelet1D(ORDER, x.shape[-1])
    w.threads = threads
    w.data[:] = x
    levels = x.shape[-1].bit_length() - 1

    def run():
        w.transform(levels)
        w.inverse_levels(levels)
    return run


def cpu_times():
    """(busy, steal, all) jiffies of the whole machine, from /proc/stat."""
    try:
        with open("/proc/stat") as stat:
            fields = [int(v) for v in stat.readline().split()[1:]]
    except OSError:
        return None
    user, nice, system, idle, iowait, irq, softirq, steal = (fields + [0] * 8)[:8]
    return user + nice + system + irq + softirq, steal, sum(fields[:8])


def component_lanes(x, workers):
    """The lanes through Wavelet1D components made once, one a Python thread
    (the transforms release the GIL), handed out one by one as the module
    does: the module's scheme without its fresh components and result."""
    length = x.shape[-1]
    levels = length.bit_length() - 1
    components = []
    for _ in range(workers):
        w = qtxwavelet.Wavelet1D(ORDER, length)
        w.threads = 1
        components.append(w)
    out = np.zeros_like(x)

    def work(w, lanes):
        for lane in lanes:
            if lane >= x.shape[0]:
                return
            w.data[:] = x[lane]
            w.transform(levels)
            w.inverse_levels(levels)
            out[lane] = w.data

    def run():
        lanes = itertools.count()  # next() on it is atomic under the GIL
        helpers = [threading.Thread(target=work, args=(w, lanes)) for w in components[1:]]
        for helper in helpers:
            helper.start()
        work(components[0], lanes)
        for helper in helpers:
            helper.join()
    return run


def fresh_results(shape):
    """The two result arrays a forward + inverse makes, filled while both live."""
    def run():
        first = np.empty(shape, np.longdouble)
        first.fill(0)
        second = np.empty(shape, np.longdouble)
        second.fill(0)
    return run


def scaling(rng, cpus):
    x = rng.uniform(-1.0, 1.0, (LANES, 1 << LANE_LOG2)).astype(np.longdouble)
    counts = [1, 0] + [n for n in (2, 4, 8) if n < cpus]
    contenders = {n: round_trip(x, n) for n in counts}
    contenders["engine 1"] = component_lanes(x, 1)
    contenders["engine all"] = component_lanes(x, cpus)
    contenders["fresh"] = fresh_results(x.shape)
    results = alternate(contenders, SCALING_REPS)
    one = seconds_of(results[1])
    print(f"1. {LANES} lanes x 2^{LANE_LOG2}, order {ORDER}, forward + inverse, full depth; "
          f"{SCALING_REPS} repetitions; speed-up over 1 thread in the same repetition")
    print(f"   {'threads':<20} {'ms':<30} {'speed-up':<30} {'of medians':<11} {'efficiency, %':<24} faults")

    def row(label, samples, base, n):
        times = seconds_of(samples)
        text = f"   {label:<20} {spread(times, 1e3):<30} "
        if base is None:
            text += f"{'':<30} {'':<11} {'':<24} "
        else:
            ups = [a / b for a, b in zip(base, times)]
            effs = [u / n * 100 for u in ups]
            of_medians = statistics.median(base) / statistics.median(times)
            text += f"{spread(ups, digits=2):<30} {of_medians:<11.2f} {spread(effs, digits=0):<24} "
        print(text + f"{statistics.median(f for _, f in samples):.0f}")
    for n in sorted(counts, key=lambda n: n or cpus):
        row(f"module {n}" if n else f"module {cpus} (0)", results[n], None if n == 1 else one, n or cpus)
    engine_one = seconds_of(results["engine 1"])
    print(f"   engine, Wavelet1D made once, lanes one after another / on {cpus} Python threads:")
    row("engine 1", results["engine 1"], None, 1)
    row(f"engine {cpus}", results["engine all"], engine_one, cpus)
    row(f"module {cpus} (0)", results[0], engine_one, cpus)
    print("   (the last row: the module on all threads over the engine's one-thread time)")
    row("2 fresh results", results["fresh"], None, 1)
    print(f"   (two arrays of {LANES} x 2^{LANE_LOG2} longdoubles made and filled, as a forward + inverse "
          "makes them: fresh memory's share)")
    return statistics.median(engine_one) / LANES


def overhead(rng, cpus):
    x = rng.uniform(-1.0, 1.0, 1 << LONG_LOG2).astype(np.longdouble)
    contenders = {}
    for n in (1, 0):
        contenders[("module", n)] = round_trip(x, n)
        contenders[("engine", n)] = component_round_trip(x, n)
    results = alternate(contenders, OVERHEAD_REPS)
    print(f"2. one lane of 2^{LONG_LOG2}, order {ORDER}, forward + inverse: qtxwavelet.forward + inverse "
          f"against Wavelet1D.transform + inverse_levels ({OVERHEAD_REPS} repetitions)")
    print(f"   {'threads':<9} {'module, ms':<30} {'engine, ms':<30} {'module on top, %':<24} page faults module / engine")
    extra = {}
    for n in (1, 0):
        mod, eng = results[("module", n)], results[("engine", n)]
        pct = [(m / e - 1) * 100 for m, e in zip(seconds_of(mod), seconds_of(eng))]
        extra[n] = statistics.median(seconds_of(mod)) - statistics.median(seconds_of(eng))
        label = f"{n}" if n else f"{cpus} (0)"
        print(f"   {label:<9} {spread(seconds_of(mod), 1e3):<30} {spread(seconds_of(eng), 1e3):<30} "
              f"{spread(pct, digits=0):<24} {statistics.median(f for _, f in mod):.0f} / "
              f"{statistics.median(f for _, f in eng):.0f}")
    return x, extra, statistics.median(f for _, f in results[("module", 0)])


def fresh_memory(*kinds):
    """Touches 16 MiB of fresh memory of each kind, all alive at once: "4k"
    private pages as malloc maps them (the component's buffer), "2m" the same
    with MADV_HUGEPAGE (its scratch array), "numpy" an array as numpy makes
    it (a result)."""
    def run():
        held = []
        for kind in kinds:
            if kind == "numpy":
                held.append(np.empty(1 << LONG_LOG2, np.longdouble))
                held[-1].fill(0)
                continue
            pages = mmap.mmap(-1, 16 << LONG_LOG2, flags=mmap.MAP_PRIVATE | mmap.MAP_ANONYMOUS)
            if kind == "2m":
                pages.madvise(mmap.MADV_HUGEPAGE)
            view = np.frombuffer(pages, dtype=np.longdouble)
            view.fill(0)
            del view
            held.append(pages)
        for item in held:
            if isinstance(item, mmap.mmap):
                item.close()
    return run


def pieces(x, extra, module_faults, cpus):
    n = x.shape[0]
    warm = np.zeros_like(x)

    def copy():
        np.copyto(warm, x)

    def construct():
        qtxwavelet.Wavelet1D(ORDER, n)

    # The scratch array is made on a component's first step and kept: a
    # fresh component's first step against the same step on a warm one.
    def first_step(fresh):
        def run():
            w = qtxwavelet.Wavelet1D(ORDER, n) if fresh else warm_component
            w.threads = 0
            w.data[:] = x
            first = faults()
            start = time.perf_counter()
            w.transform(1)
            run.samples.append((time.perf_counter() - start, faults() - first))
        run.samples = []
        return run

    warm_component = qtxwavelet.Wavelet1D(ORDER, n)
    fresh_step, warm_step = first_step(True), first_step(False)
    results = alternate({
        "4k": fresh_memory("4k"), "2m": fresh_memory("2m"), "numpy": fresh_memory("numpy"),
        "call": fresh_memory("4k", "2m", "numpy"), "copy": copy, "construct": construct,
        "fresh step": fresh_step, "warm step": warm_step,
    }, PIECE_REPS)
    # The warm-up calls are the first samples.
    fresh_samples, warm_samples = fresh_step.samples[1:], warm_step.samples[1:]
    scratch = [a - b for (a, _), (b, _) in zip(fresh_samples, warm_samples)]

    def row(label, samples):
        print(f"   {label:<66} {spread(seconds_of(samples), 1e3, 2):<26} "
              f"{statistics.median(f for _, f in samples):6.0f}")
    print(f"   each piece alone ({PIECE_REPS} repetitions), 2^{LONG_LOG2} longdoubles = 16 MiB:")
    print(f"   {'':<66} {'ms':<26} page faults")
    row("fresh private mapping touched, 4 KiB pages (the component's buffer)", results["4k"])
    row("the same with MADV_HUGEPAGE (its scratch array)", results["2m"])
    row("np.empty + fill (a result array)", results["numpy"])
    row("all three at once, the fresh memory of one module call", results["call"])
    row("np.copyto, both warm (a lane's copy in or out)", results["copy"])
    row("Wavelet1D(10, 2^20) made and dropped, heap warm", results["construct"])
    print(f"   {'scratch array: first step of a fresh component - of a warm one':<66} "
          f"{spread(scratch, 1e3, 2):<26} {statistics.median(f for _, f in fresh_samples):6.0f}")
    four_k = results["4k"]
    per_fault = statistics.median(seconds_of(four_k)) / max(1, statistics.median(f for _, f in four_k))
    memory = statistics.median(seconds_of(results["call"]))
    copies = 2 * statistics.median(seconds_of(results["copy"]))
    print(f"   a 4 KiB page costs {per_fault * 1e6:.2f} us to fault in and fill; the module takes "
          f"{module_faults / 2:.0f} faults a call")
    print(f"   a module call, by these medians: fresh memory {memory * 1e3:.1f} ms + two lane copies "
          f"{copies * 1e3:.1f} ms = {(memory + copies) * 1e3:.1f} ms; a forward + inverse "
          f"{2 * (memory + copies) * 1e3:.1f} ms,")
    print(f"   against the module's extra {extra[0] * 1e3:.1f} ms measured on {cpus} threads and "
          f"{extra[1] * 1e3:.1f} ms on 1 (difference of the medians)")


def tail(rng, cpus, lane_seconds):
    contenders = {}
    for count in (60, LANES, 75):
        x = rng.uniform(-1.0, 1.0, (count, 1 << LANE_LOG2)).astype(np.longdouble)
        contenders[count] = round_trip(x, 0)
    results = alternate(contenders, TAIL_REPS)
    base = seconds_of(results[60])
    print(f"3. the last round: lanes of 2^{LANE_LOG2} on all {cpus} threads, forward + inverse, "
          f"against 60 lanes in the same repetition ({TAIL_REPS} repetitions; each lane on "
          f"threads / workers engine threads)")
    for count in (60, LANES, 75):
        times = seconds_of(results[count])
        ratio = [t / b for t, b in zip(times, base)]
        print(f"   {count:>3} lanes  {spread(times, 1e3):<30} x 60 lanes: {spread(ratio, digits=3)}")
    print(f"   one lane alone on one thread (engine 1 in 1.): {lane_seconds * 1e3:.1f} ms; a round of {cpus} "
          f"lanes on 60 lanes' figures: {statistics.median(base) / 4 * 1e3:.1f} ms")


def main():
    cpus = len(os.sched_getaffinity(0))
    rng = np.random.default_rng(20240601)
    print(f"qtxwavelet from {os.path.dirname(qtxwavelet.__file__)}; {cpus} CPUs in the affinity mask")
    before = cpu_times()
    lane_seconds = scaling(rng, cpus)
    x, extra, module_faults = overhead(rng, cpus)
    pieces(x, extra, module_faults, cpus)
    tail(rng, cpus, lane_seconds)
    after = cpu_times()
    if before and after:
        busy, steal, total = (a - b for a, b in zip(after, before))
        print(f"meanwhile the machine was busy {100 * busy / max(1, total):.0f} % of its CPU time "
              f"(this script included), the hypervisor stole {100 * steal / max(1, total):.1f} %")
    return 0


if __name__ == "__main__":
    sys.exit(main())
