"""Bit-level views of 80-bit extended values, for exact comparisons."""

import re

import numpy as np

SIGNIFICANT_BYTES = 10  # of the 16-byte slot; the other 6 are padding

_HEX_FLOAT = re.compile(r"([+-]?)0x([0-9a-f]*)\.?([0-9a-f]*)p([+-]?\d+)L?$", re.IGNORECASE)


def significant_bytes(values):
    """The 10 significant bytes of every longdouble in `values`, concatenated."""
    array = np.ascontiguousarray(values, dtype=np.longdouble)
    return array.view(np.uint8).reshape(-1, 16)[:, :SIGNIFICANT_BYTES].tobytes()


def longdoubles_from_bytes(packed):
    """The longdouble array whose significant bytes are `packed`."""
    count = len(packed) // SIGNIFICANT_BYTES
    slots = np.zeros((count, 16), dtype=np.uint8)
    slots[:, :SIGNIFICANT_BYTES] = np.frombuffer(packed, dtype=np.uint8).reshape(count, SIGNIFICANT_BYTES)
    return slots.view(np.longdouble).reshape(count)


def extended_bytes(hex_literal):
    """The 10 bytes of the normal Extended value that a hex-float literal such
    as 0xb.504f333f9de6484p-4L denotes exactly, built with Python integers so
    that no floating arithmetic is involved."""
    match = _HEX_FLOAT.match(hex_literal.strip())
    if not match:
        raise ValueError(f"not a hex float: {hex_literal!r}")
    sign, whole, fraction, exponent = match.groups()
    mantissa = int(whole + fraction, 16)
    exponent = int(exponent) - 4 * len(fraction)
    if mantissa == 0:
        raise ValueError("zero is not expected in a filter table")
    shift = 64 - mantissa.bit_length()
    if shift < 0 and mantissa & ((1 << -shift) - 1):
        raise ValueError(f"{hex_literal!r} needs more than 64 significant bits")
    significand = mantissa << shift if shift >= 0 else mantissa >> -shift
    biased = exponent - shift + 63 + 16383
    if not 0 < biased < 0x7FFF:
        raise ValueError(f"{hex_literal!r} is not a normal Extended value")
    sign_and_exponent = (0x8000 if sign == "-" else 0) | biased
    return significand.to_bytes(8, "little") + sign_and_exponent.to_bytes(2, "little")


def describe(values):
    """Each value in full decimal precision and as its 10 bytes, for failure
    messages."""
    return [
        f"{np.format_float_scientific(v, unique=True)} [{significant_bytes([v]).hex()}]"
        for v in np.atleast_1d(np.asarray(values, dtype=np.longdouble))
    ]


def first_difference(actual, expected):
    """A message naming the first element whose bytes differ, or None."""
    actual_bytes, expected_bytes = significant_bytes(actual), significant_bytes(expected)
    if actual_bytes == expected_bytes:
        return None
    n = SIGNIFICANT_BYTES
    for i in range(0, max(len(actual_bytes), len(expected_bytes)), n):
        if actual_bytes[i : i + n] != expected_bytes[i : i + n]:
            k = i // n
            got = describe(actual[k])[0] if k < len(actual) else "missing"
            want = describe(expected[k])[0] if k < len(expected) else "missing"
            return f"element {k}: got {got}, expected {want}"
    return None
