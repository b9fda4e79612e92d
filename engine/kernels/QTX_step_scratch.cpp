#include "QTX_step_scratch.h"

#include <sys/mman.h>

#include <cerrno>
#include <new>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14; older kernels answer EINVAL
#endif

namespace QTX {
namespace {

// Small arrays come from operator new. Larger ones are mapped: malloc would
// map blocks above 32 MiB afresh for every allocation, and the blocks it
// keeps for reuse below that would stay resident beside the largest scratch
// and push the peak past buffer + scratch.
constexpr std::size_t kMappedBytes = std::size_t{2} << 20;
constexpr std::align_val_t kAlignment{16};

}  // namespace

void* StepScratch::Reserve(std::size_t bytes, bool populate) {
    if (bytes <= bytes_) return cells_;
    Release();
    if (bytes < kMappedBytes) {
        cells_ = ::operator new(bytes, kAlignment);
        bytes_ = bytes;
        return cells_;
    }
    void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) throw std::bad_alloc();
    madvise(pages, bytes, MADV_HUGEPAGE);  // a hint; ignored where huge pages are off
    if (populate && madvise(pages, bytes, MADV_POPULATE_WRITE) != 0 && errno != EINVAL) {
        munmap(pages, bytes);
        throw std::bad_alloc();
    }
    cells_ = pages;
    bytes_ = bytes;
    mapped_ = true;
    return cells_;
}

void StepScratch::Release() noexcept {
    if (cells_ == nullptr) return;
    if (mapped_)
        munmap(cells_, bytes_);
    else
        ::operator delete(cells_, kAlignment);
    cells_ = nullptr;
    bytes_ = 0;
    mapped_ = false;
}

}  // namespace QTX
