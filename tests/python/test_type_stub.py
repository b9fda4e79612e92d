"""The type stub beside the package names exactly what the package has, with
the same signatures (parameter names, kinds, defaults and annotations as
written), so that it cannot drift from the code; and help() shows them."""

import ast
import inspect
import os
import pydoc

import pytest

import qtxwavelet
from qtxwavelet import _types

PACKAGE = os.path.dirname(qtxwavelet.__file__)
NO_DEFAULT = "<none>"


def parsed(name):
    with open(os.path.join(PACKAGE, name), encoding="utf-8") as source:
        return ast.parse(source.read())


STUB = parsed("__init__.pyi")


def stub_signature(function):
    arguments = function.args
    positional = arguments.posonlyargs + arguments.args
    defaults = [None] * (len(positional) - len(arguments.defaults)) + arguments.defaults
    parameters = [
        (a.arg, ast.unparse(a.annotation) if a.annotation else None,
         NO_DEFAULT if d is None else ast.literal_eval(d))
        for a, d in zip(positional, defaults)
    ]
    return parameters, ast.unparse(function.returns)


def runtime_signature(callable_):
    signature = inspect.signature(callable_)
    parameters = [
        (p.name, None if p.annotation is p.empty else p.annotation,
         NO_DEFAULT if p.default is p.empty else p.default)
        for p in signature.parameters.values()
    ]
    for p in signature.parameters.values():
        assert p.kind is p.POSITIONAL_OR_KEYWORD, f"{callable_.__qualname__}: {p.name} is {p.kind}"
    return parameters, signature.return_annotation


def stub_classes():
    return {n.name: n for n in STUB.body if isinstance(n, ast.ClassDef)}


def test_stub_names_everything_public_and_nothing_else():
    functions = {n.name for n in STUB.body if isinstance(n, ast.FunctionDef)}
    assert functions | set(stub_classes()) == set(qtxwavelet.__all__)
    assert {n for n in dir(qtxwavelet) if not n.startswith("_")} == set(qtxwavelet.__all__)


@pytest.mark.parametrize("node", [n for n in STUB.body if isinstance(n, ast.FunctionDef)], ids=lambda n: n.name)
def test_every_function_has_the_stub_signature(node):
    assert runtime_signature(getattr(qtxwavelet, node.name)) == stub_signature(node)


@pytest.mark.parametrize("name", sorted(stub_classes()))
def test_every_class_has_the_stub_members_and_signatures(name):
    node, cls = stub_classes()[name], getattr(qtxwavelet, name)
    members = {n.name for n in node.body if isinstance(n, ast.FunctionDef) and n.name != "__init__"}
    assert members == {m for m in dir(cls) if not m.startswith("_")} - set(dir(ValueError))
    for method in node.body:
        if isinstance(method, ast.FunctionDef) and not method.decorator_list:
            assert runtime_signature(getattr(cls, method.name)) == stub_signature(method), method.name
        if isinstance(method, ast.FunctionDef) and any(ast.unparse(d) == "property" for d in method.decorator_list):
            assert isinstance(inspect.getattr_static(cls, method.name), property), method.name


def test_the_stub_takes_the_type_aliases_from_the_package():
    imported = next(n for n in STUB.body if isinstance(n, ast.ImportFrom) and n.module == "_types")
    names = {alias.name for alias in imported.names}
    assert names == {n for n in dir(_types) if n[0].isupper() and n not in ("Literal", "Protocol", "SupportsIndex",
                                                                            "Union")}
    modes = _types.Mode.__args__
    for mode in modes:
        assert qtxwavelet.Wavelet1D(mode=mode).mode == mode
    assert modes == qtxwavelet._checks.ENGINE_MODES


def test_help_shows_the_types():
    text = pydoc.render_doc(qtxwavelet.wavedec, renderer=pydoc.plaintext)
    assert "wavedec(data: 'npt.ArrayLike', wavelet: 'WaveletSpec', mode: 'PywtMode' = 'periodization'" in text
    text = pydoc.render_doc(qtxwavelet.Wavelet1D, renderer=pydoc.plaintext)
    assert "transform(self, levels: 'int', inverse: 'bool' = False) -> 'None'" in text
