"""The figures of a row measured in paired rounds, a command beside its
reference in each: the medians of each side's wall time and CPU, and the
medians of the rounds' own ratios (a slow spell weighs on both sides of one
round's ratio). Shared by bench/restauro.py and bench/janela.py."""

import statistics


def razao(a, b):
    return a / b if b > 0 else float("inf")


def figuras(cmd, ref):
    """cmd and ref: (wall s, CPU s) of each round, in the rounds' order."""
    med = statistics.median
    return {
        "tempo": med(p for p, _ in cmd),
        "tempo_ref": med(p for p, _ in ref),
        "razao": med(razao(a[0], b[0]) for a, b in zip(cmd, ref)),
        "cpu": med(u for _, u in cmd),
        "cpu_ref": med(u for _, u in ref),
        "razao_cpu": med(razao(a[1], b[1]) for a, b in zip(cmd, ref)),
    }
