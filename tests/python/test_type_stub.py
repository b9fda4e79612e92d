"""The type stub beside the module names exactly what the module has, with the
same parameters, so that it cannot drift from the binding."""

import ast
import os
import re

import pytest

import qtxwavelet

STUB = os.path.join(os.path.dirname(qtxwavelet.__file__), "qtxwavelet.pyi")


def stub_tree():
    with open(STUB, encoding="utf-8") as source:
        return ast.parse(source.read())


def parameters_in_stub(function):
    return [a.arg for a in function.args.args if a.arg != "self"]


def parameters_in_docstring(obj, name):
    """Parameter names from the signature line pybind11 writes first."""
    line = obj.__doc__.splitlines()[0]
    match = re.match(rf"{name}\((.*)\) ->", line)
    assert match, line
    names = [p.split(":")[0].strip() for p in match.group(1).split(",") if p.strip()]
    return [n for n in names if n != "self"]


def public(names):
    return {n for n in names if not n.startswith("_")}


def test_stub_names_the_module_functions_and_classes():
    tree = stub_tree()
    defined = {node.name for node in tree.body if isinstance(node, (ast.FunctionDef, ast.ClassDef))}
    assert defined == public(dir(qtxwavelet))
    for node in tree.body:
        if isinstance(node, ast.FunctionDef):
            assert parameters_in_stub(node) == parameters_in_docstring(getattr(qtxwavelet, node.name), node.name)


def test_stub_names_every_member_of_wavelet1d():
    stub_class = next(n for n in stub_tree().body if isinstance(n, ast.ClassDef) and n.name == "Wavelet1D")
    members = {n.name for n in stub_class.body if isinstance(n, ast.FunctionDef) and n.name != "__init__"}
    assert members == public(dir(qtxwavelet.Wavelet1D))
    for node in stub_class.body:
        if isinstance(node, ast.FunctionDef) and not node.decorator_list:
            attribute = getattr(qtxwavelet.Wavelet1D, node.name)
            assert parameters_in_stub(node) == parameters_in_docstring(attribute, node.name)


def test_stub_modes_are_the_modes_the_module_takes():
    alias = next(
        n for n in stub_tree().body if isinstance(n, ast.Assign) and n.targets[0].id == "Mode"
    )
    modes = [element.value for element in alias.value.slice.elts]
    for mode in modes:
        assert qtxwavelet.Wavelet1D(mode=mode).mode == mode
    with pytest.raises(ValueError) as raised:
        qtxwavelet.Wavelet1D(mode="none of them")
    assert re.findall(r'"(\w+)"', str(raised.value).split(", not")[0]) == modes
