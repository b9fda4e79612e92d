#pragma once

// The memory of the module's result arrays. numpy's own allocator maps a
// large array wherever malloc puts it, with pages of 4 KiB at its unaligned
// ends, and the coefficients of a decomposition are many such arrays: giving
// them back took a sixth of a 64-lane wavedec on all CPUs. Here an array of
// 2 MiB or more is a mapping of its own, aligned to 2 MiB and asking for
// transparent huge pages, so that it is faulted in and given back a huge page
// at a time; smaller ones come from malloc, as numpy's do. The arrays own
// their memory as any numpy array does (they resize, pickle and show up in
// tracemalloc alike) and give it back through the same allocator, whatever
// allocator is current by then.

namespace qtxpy {

// Makes numpy's C API usable here: once, when the module is imported. False,
// with a Python error set, if numpy's cannot be had.
bool ImportResultMemory();

// While one lives (on a thread that holds the GIL), the numpy arrays that
// thread makes take their memory as above.
class ResultMemory {
public:
    ResultMemory();
    ~ResultMemory();
    ResultMemory(const ResultMemory&) = delete;
    ResultMemory& operator=(const ResultMemory&) = delete;

private:
    void* previous_;  // the allocator before, a PyObject*
};

}  // namespace qtxpy
