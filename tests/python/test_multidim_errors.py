"""The transforms over several axes refuse what does not fit, before any
work, with an error that names the rule and the value."""

import numpy as np
import pytest

import qtxwavelet

X = np.random.default_rng(0).standard_normal((12, 10))
X3 = np.random.default_rng(1).standard_normal((6, 8, 10))
LEVELS = qtxwavelet.wavedec2(X, "db1", level=2)
LEVELS_N = qtxwavelet.wavedecn(X, "db1", level=2)
CA, DETAILS = qtxwavelet.dwt2(X, "db2")
AxisError = getattr(np, "exceptions", np).AxisError

CASES = [
    # axes
    ("repeated in wavedec2", lambda: qtxwavelet.wavedec2(X, "db1", axes=(0, 0)), ValueError,
     r"axes must name each axis once, got \(0, 0\)"),
    ("repeated as -1 and 1", lambda: qtxwavelet.wavedecn(X, "db1", axes=(1, -1)), ValueError,
     r"axes must name each axis once, got \(1, -1\)"),
    ("repeated in waverecn", lambda: qtxwavelet.waverecn(LEVELS_N, "db1", axes=(0, 0)), ValueError,
     r"each axis once"),
    ("out of range", lambda: qtxwavelet.dwtn(X, "db1", axes=(0, 2)), AxisError,
     r"axes: axis 2 is out of bounds for an array of 2 dimensions"),
    ("out of range below", lambda: qtxwavelet.wavedec2(X3, "db1", axes=(-4, 0)), AxisError,
     r"axis -4 is out of bounds for an array of 3 dimensions"),
    ("out of range in idwtn", lambda: qtxwavelet.idwtn({"a": X}, "db1", axes=(5,)), AxisError, r"axis 5"),
    ("three axes for dwt2", lambda: qtxwavelet.dwt2(X3, "db1", axes=(0, 1, 2)), ValueError,
     r"axes must name 2 axes, got \(0, 1, 2\)"),
    ("one axis for waverec2", lambda: qtxwavelet.waverec2(LEVELS, "db1", axes=(0,)), ValueError,
     r"axes must name 2 axes, got \(0,\)"),
    ("no axes in wavedecn", lambda: qtxwavelet.wavedecn(X, "db1", axes=()), ValueError, r"1 axis or more"),
    ("an axis that is not an int", lambda: qtxwavelet.dwtn(X, "db1", axes=(0.5,)), TypeError,
     r"axes must be an int, not float"),
    ("1-D data for wavedec2", lambda: qtxwavelet.wavedec2(X[0], "db1"), ValueError,
     r"data must have 2 dimensions or more, got shape \(10,\)"),
    # wavelets and modes per axis
    ("three wavelets for two axes", lambda: qtxwavelet.dwt2(X, ("db1", "db2", "db3")), ValueError,
     r"wavelet must be one wavelet or one for each of the 2 axes transformed, got 3"),
    ("three modes for two axes", lambda: qtxwavelet.wavedec2(X, "db1", ("zero",) * 3), ValueError,
     r"mode must be one mode or one for each of the 2 axes transformed, got 3"),
    ("an unknown wavelet on one axis", lambda: qtxwavelet.dwtn(X, ("db2", "sym99")), ValueError,
     r"unknown wavelet 'sym99'"),
    ("an unknown mode on one axis", lambda: qtxwavelet.dwtn(X, "db2", ("zero", "mirror")), ValueError,
     r"mode must be one of .* not 'mirror'"),
    ("a bad level", lambda: qtxwavelet.wavedecn(X, "db1", level=-1), ValueError, r"level must be 0 or more, got -1"),
    ("a bad thread count", lambda: qtxwavelet.wavedec2(X, "db1", threads=-2), ValueError, r"threads must be 0"),
    ("one sample in 'reflect'", lambda: qtxwavelet.dwt2(X[:1], "db1", "reflect"), ValueError,
     r"at least 2 samples along the axis in mode 'reflect', got 1"),
    # coefficient structures
    ("dwt2's result without its tuple", lambda: qtxwavelet.idwt2((CA, DETAILS[0], DETAILS[1]), "db2"), ValueError,
     r"coeffs must be \(cA, \(cH, cV, cD\)\), as dwt2\(\) gives, got a tuple of 3"),
    ("two details", lambda: qtxwavelet.idwt2((CA, DETAILS[:2]), "db2"), ValueError,
     r"coeffs\[1\] must be the details \(cH, cV, cD\), a tuple of 3 arrays or None, got a tuple of 2"),
    ("details of two shapes", lambda: qtxwavelet.idwt2((CA, (DETAILS[0], DETAILS[1][:-1], None)), "db2"),
     ValueError, r"the bands of one level must all have one shape, got 'aa' \(7, 6\), 'da' \(7, 6\), 'ad' \(6, 6\)"),
    ("a key of another letter", lambda: qtxwavelet.idwtn({"ax": CA}, "db2"), ValueError,
     r"keys must be made of the letters 'a' and 'd', one for each axis, got 'ax'"),
    ("keys of two lengths", lambda: qtxwavelet.idwtn({"aa": CA, "d": CA}, "db2"), ValueError,
     r"keys must all have one length.*lengths \[1, 2\]"),
    ("only None bands", lambda: qtxwavelet.idwtn({"aa": None, "dd": None}, "db2"), ValueError,
     r"at least one band that is not None"),
    ("keys longer than the arrays' dimensions", lambda: qtxwavelet.idwtn({"aaa": CA}, "db2"), ValueError,
     r"keys of 3 letters need arrays of 3 dimensions or more, got 2"),
    ("more axes than letters", lambda: qtxwavelet.idwtn({"aa": CA}, "db2", axes=(0, 1, 0)), ValueError,
     r"one axis for each letter of the keys of coeffs \(2\), got 3"),
    ("a dict where waverec2 wants tuples", lambda: qtxwavelet.waverec2(LEVELS_N, "db1"), ValueError,
     r"coeffs\[1\] must be the details \(cH, cV, cD\).*got dict"),
    ("tuples where waverecn wants dicts", lambda: qtxwavelet.waverecn(LEVELS, "db1"), ValueError,
     r"coeffs\[1\] must be a dict of details such as wavedecn\(\) gives, got a tuple of 3; for wavedec2's tuples"),
    ("an array for the list", lambda: qtxwavelet.waverec2(X, "db1"), ValueError,
     r"coeffs must be a list \[cAn, \(cHn, cVn, cDn\), \.\.\., \(cH1, cV1, cD1\)\], got an array of shape"),
    ("an empty list", lambda: qtxwavelet.waverecn([], "db1"), ValueError, r"Coefficient list too short"),
    ("levels out of order", lambda: qtxwavelet.waverec2([LEVELS[0], LEVELS[2], LEVELS[1]], "db1"), ValueError,
     r"coefficient shape mismatch at item 1 of coeffs: an approximation of shape \(3, 3\) before details of shape "
     r"\(6, 5\)"),
    ("an approximation two longer", lambda: qtxwavelet.waverecn([np.zeros((5, 3)), LEVELS_N[1]], "db1"),
     ValueError, r"an approximation of shape \(5, 3\) before details of shape \(3, 3\); along each axis"),
    ("arrays of two dimensions and three", lambda: qtxwavelet.waverecn([X3[:3, :3, :3], LEVELS_N[1]], "db1"),
     ValueError, r"every array must have one number of dimensions, got \[2, 3\]"),
    ("the approximation key among details", lambda: qtxwavelet.waverecn([LEVELS_N[0], {"aa": LEVELS_N[0]}], "db1"),
     ValueError, r"coeffs\[1\]: the keys of details over 2 axes are 2 letters 'a' or 'd', not all 'a'; got 'aa'"),
    ("a detail key for three axes", lambda: qtxwavelet.waverecn([LEVELS_N[0], {"ddd": LEVELS_N[0]}], "db1"),
     ValueError, r"got 'ddd'"),
    ("details too short for the filter", lambda: qtxwavelet.idwt2((np.ones((2, 2)), (None, None, None)), "db4"),
     ValueError, r"a synthesis step of db4 in mode 'symmetric' needs 4 coefficients or more of each kind, got 2"),
    ("a string for the data", lambda: qtxwavelet.dwtn("abc", "db1"), TypeError, r"data must hold"),
    ("a list for idwtn", lambda: qtxwavelet.idwtn([CA], "db1"), TypeError,
     r"coeffs must be a dict of bands keyed such as 'ad', as dwtn\(\) gives, not list"),
]


@pytest.mark.parametrize("call,error,message", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_what_does_not_fit_is_refused_with_the_rule_and_the_value(call, error, message):
    with pytest.raises(error, match=message):
        call()
