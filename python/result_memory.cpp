#include "result_memory.h"

#define NPY_NO_DEPRECATED_API NPY_1_22_API_VERSION
#include <Python.h>
#include <malloc.h>
#include <numpy/arrayobject.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace qtxpy {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kPage = 4096;

// The mappings handed out, by address, and their lengths: numpy's realloc
// is not told the size, and a block of either kind may come back to any of
// the calls. Made once and never destroyed, since arrays may outlive the
// module's other statics at exit.
struct Mappings {
    std::mutex lock;
    std::map<void*, std::size_t> lengths;
};
Mappings& TheMappings() {
    static Mappings* const mappings = new Mappings;
    return *mappings;
}

// The length of the mapping at `block`, 0 if it is malloc's; `forget`
// takes it off the list.
std::size_t MappingLength(void* block, bool forget) {
    Mappings& mappings = TheMappings();
    const std::lock_guard hold(mappings.lock);
    const auto found = mappings.lengths.find(block);
    if (found == mappings.lengths.end()) return 0;
    const std::size_t length = found->second;
    if (forget) mappings.lengths.erase(found);
    return length;
}

// `bytes` (2 MiB or more) in a mapping of their own from a 2 MiB boundary
// on: more is mapped than needed, and what lies before the boundary and
// past the end given back at once. Fresh mappings read as zeros.
void* Map(std::size_t bytes) {
    const std::size_t length = (bytes + kPage - 1) & ~(kPage - 1);
    if (length < bytes || length > SIZE_MAX - kHugePage) return nullptr;
    const std::size_t reserved = length + kHugePage;
    void* const raw =
        mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto first = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (first + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > first) munmap(raw, aligned - first);
    const std::uintptr_t used = aligned + length;
    if (first + reserved > used) munmap(reinterpret_cast<void*>(used), first + reserved - used);
    void* const block = reinterpret_cast<void*>(aligned);
    madvise(block, length, MADV_HUGEPAGE);  // a hint; ignored where huge pages are off
    try {
        Mappings& mappings = TheMappings();
        const std::lock_guard hold(mappings.lock);
        mappings.lengths.emplace(block, length);
    } catch (...) {
        munmap(block, length);
        return nullptr;
    }
    return block;
}

void* Allocate(void*, std::size_t bytes) {
    return bytes >= kHugePage ? Map(bytes) : std::malloc(bytes);
}

void* AllocateZeros(void*, std::size_t count, std::size_t size) {
    if (size != 0 && count > SIZE_MAX / size) return nullptr;
    return count * size >= kHugePage ? Map(count * size) : std::calloc(count, size);
}

void Release(void*, void* block, std::size_t) {
    if (block == nullptr) return;
    if (const std::size_t length = MappingLength(block, true))
        munmap(block, length);
    else
        std::free(block);
}

void* Reallocate(void*, void* block, std::size_t bytes) {
    if (block == nullptr) return Allocate(nullptr, bytes);
    const std::size_t length = MappingLength(block, false);
    if (length == 0 && bytes < kHugePage) return std::realloc(block, bytes);
    // Into a block of the other kind, or out of a mapping: a copy.
    void* const moved = Allocate(nullptr, bytes);
    if (moved == nullptr) return nullptr;
    const std::size_t held = length != 0 ? length : malloc_usable_size(block);
    std::memcpy(moved, block, std::min(held, bytes));
    Release(nullptr, block, 0);
    return moved;
}

PyDataMem_Handler gHandler = {
    "qtxwavelet_huge_pages", 1, {nullptr, Allocate, AllocateZeros, Reallocate, Release}};
// The handler as numpy takes it; every array made with it holds a reference.
PyObject* gHandlerCapsule = nullptr;

}  // namespace

bool ImportResultMemory() {
    if (gHandlerCapsule != nullptr) return true;
    if (_import_array() < 0) return false;
    gHandlerCapsule = PyCapsule_New(&gHandler, "mem_handler", nullptr);
    return gHandlerCapsule != nullptr;
}

ResultMemory::ResultMemory() : previous_(nullptr) {
    if (gHandlerCapsule == nullptr) return;
    previous_ = PyDataMem_SetHandler(gHandlerCapsule);
    // Without it the arrays take numpy's allocator, as any other.
    if (previous_ == nullptr) PyErr_Clear();
}

ResultMemory::~ResultMemory() {
    if (previous_ == nullptr) return;
    PyObject* const previous = static_cast<PyObject*>(previous_);
    PyObject* const ours = PyDataMem_SetHandler(previous);
    if (ours == nullptr) PyErr_Clear();
    Py_XDECREF(ours);
    Py_DECREF(previous);
}

}  // namespace qtxpy
