// Out of memory where the component does not guard: std::bad_alloc reaches
// the caller unchanged (it is not turned into EQTXWaveletError).
// - A step whose scratch array cannot be had leaves Data as it was, and the
//   steps a multi-level transform has already run stay applied. These run in
//   a child process whose address space is capped a little above what it
//   already uses, so that only the big scratch fails.
// - The scratch array the component keeps between calls is given back when
//   the size changes, before the new buffer is claimed.
// - A write of Order whose filters cannot be had never leaves filters whose
//   length differs from 2 * Order. Allocations fail on demand for this.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <span>

#include "QTX_daubechies.h"
#include "QTX_wavelet.h"
#include "capped_child.h"
#include "hex.h"

// Counts down the allocations to come; the one at zero throws std::bad_alloc.
// Negative: no allocation fails.
static int gAllocationsBeforeFailure = -1;

void* operator new(std::size_t size) {
    if (gAllocationsBeforeFailure == 0) {
        gAllocationsBeforeFailure = -1;
        throw std::bad_alloc();
    }
    if (gAllocationsBeforeFailure > 0) --gAllocationsBeforeFailure;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kHalf = TWavelet1D::kMaxSize / 2;
constexpr std::size_t kMiB = std::size_t{1} << 20;

// FNV-1a over the 10 significant bytes of each value.
std::uint64_t Fingerprint(std::span<const Extended> values) {
    std::uint64_t h = 14695981039346656037u;
    for (const Extended& v : values) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&v);
        for (int i = 0; i < 10; ++i) h = (h ^ bytes[i]) * 1099511628211u;
    }
    return h;
}

// Order 3 on a few leading values and one far in the second half.
void Fill(TWavelet1D& w, int size) {
    w.setObjectName("DWT1");
    w.SetSize(size);
    w.SetOrder(3);
    w.SetElement(1, 1.0);
    w.SetElement(2, -0.375);
    w.SetElement(3, 2.5);
    if (size > kHalf) w.SetElement(kHalf + 5, 0.25);
}

// Runs `call`; the child goes on only when it raised std::bad_alloc
// and `check` holds afterwards.
template <class Call, class Check>
void ExpectBadAlloc(Call call, Check check) {
    try {
        call();
    } catch (const std::bad_alloc&) {
        if (!check()) FinishChild(false, "changed");
        return;
    } catch (const EQTXWaveletError& e) {
        FinishChild(false, e.what());
    }
    FinishChild(false, "no error");
}

}  // namespace

TEST(StepMemoryDeathTest, NoScratchForTheWholeBufferLeavesDataAlone) {
    ExpectCappedChildFinishes(
        [] {
            TWavelet1D w;
            Fill(w, TWavelet1D::kMaxSize);
            const std::uint64_t before = Fingerprint(w.Data());
            const auto unchanged = [&] {
                return Fingerprint(w.Data()) == before && w.Size() == TWavelet1D::kMaxSize;
            };
            CapAddressSpace(32 * kMiB);  // the scratch of 2^23 Extended values needs 128 MiB
            ExpectBadAlloc([&] { w.SingleStep(false); }, unchanged);
            ExpectBadAlloc([&] { w.SingleStep(true); }, unchanged);
            // The forward transform starts with the whole buffer, so nothing runs.
            ExpectBadAlloc([&] { w.TransformLevels(5, false); }, unchanged);
#if defined(__x86_64__)
            // A caller's x87 control word comes back also when the step leaves by the error.
            const std::uint16_t precision53 = 0x027f;
            asm volatile("fldcw %0" : : "m"(precision53));
            ExpectBadAlloc([&] { w.SingleStep(true); },
                           [&] {
                               std::uint16_t word;
                               asm volatile("fnstcw %0" : "=m"(word));
                               return word == precision53 && unchanged();
                           });
#endif
            FinishChild(true, "as expected");
        },
        "as expected");
}

TEST(StepMemoryDeathTest, MultiLevelInverseKeepsTheStepsAlreadyRun) {
    ExpectCappedChildFinishes(
        [] {
            // The 22 inverse steps over the stretches of 2 ... 2^22 see only the
            // first half, so a buffer of 2^22 shows what they must leave there.
            std::uint64_t expectedFirstHalf = 0;
            {
                TWavelet1D half;
                Fill(half, kHalf);
                half.InverseLevels(22);
                expectedFirstHalf = Fingerprint(half.Data());
            }
            TWavelet1D w;
            Fill(w, TWavelet1D::kMaxSize);
            const std::uint64_t secondHalf = Fingerprint(w.Data().subspan(kHalf));
            // Room for the 64 MiB scratch of the 22nd step, not for the 128 MiB of the 23rd.
            CapAddressSpace(100 * kMiB);
            ExpectBadAlloc([&] { w.InverseLevels(23); },
                           [&] {
                               return Fingerprint(w.Data().first(kHalf)) == expectedFirstHalf &&
                                      Fingerprint(w.Data().subspan(kHalf)) == secondHalf;
                           });
            FinishChild(true, "as expected");
        },
        "as expected");
}

TEST(StepMemoryDeathTest, ANewSizeGivesTheKeptScratchBack) {
    ExpectCappedChildFinishes(
        [] {
            TWavelet1D w;
            Fill(w, TWavelet1D::kMaxSize);
            w.SingleStep(false);  // the component now keeps a scratch array of 128 MiB
            // The 64 MiB of the new buffer fit only if that scratch goes first.
            CapAddressSpace(32 * kMiB);
            try {
                w.SetSize(kHalf);
                Fill(w, kHalf);
                w.TransformLevels(3, false);
            } catch (const std::exception& e) {
                FinishChild(false, e.what());
            }
            FinishChild(true, "as expected");
        },
        "as expected");
}

TEST(StepMemoryDeathTest, ALargerSizeGivesTheKeptScratchBackFirst) {
    ExpectCappedChildFinishes(
        [] {
            TWavelet1D w;
            Fill(w, kHalf);
            w.SingleStep(false);  // the component now keeps a scratch array of 64 MiB
            // The new buffer of 128 MiB comes while the old one of 64 MiB is still
            // there; it fits only if the kept scratch has gone first.
            CapAddressSpace(96 * kMiB);
            try {
                w.SetSize(TWavelet1D::kMaxSize);
            } catch (const std::exception& e) {
                FinishChild(false, e.what());
            }
            FinishChild(w.Size() == TWavelet1D::kMaxSize, "as expected");
        },
        "as expected");
}

TEST(FilterMemory, NoMemoryForTheFiltersNeverLeavesThemOutOfStepWithOrder) {
    // Fails the first allocation of the write of Order, then the second, ...
    // until the write gets through.
    bool written = false;
    for (int failAt = 0; !written; ++failAt) {
        SCOPED_TRACE(failAt);
        ASSERT_LT(failAt, 16);
        TWavelet1D w;
        w.SetSize(8);
        w.SetOrder(1);
        for (int i = 1; i <= 8; ++i) w.SetElement(i, i);
        gAllocationsBeforeFailure = failAt;
        try {
            w.SetOrder(30);
            written = true;
        } catch (const std::bad_alloc&) {
        }
        gAllocationsBeforeFailure = -1;

        const int order = w.Order();
        ASSERT_TRUE(order == 1 || order == 30) << order;
        const auto table = QTX::DaubechiesTable(order);
        ASSERT_EQ(w.LowPass().size(), table.size());
        ASSERT_EQ(w.HighPass().size(), table.size());
        TWavelet1D fresh;
        fresh.SetOrder(order);
        for (std::size_t k = 0; k < table.size(); ++k) {
            EXPECT_TRUE(SameBits(w.LowPass()[k], fresh.LowPass()[k])) << k;
            EXPECT_TRUE(SameBits(w.HighPass()[k], fresh.HighPass()[k])) << k;
        }
        // A step after the failure runs on the filters of the order it reports.
        fresh.SetSize(8);
        for (int i = 1; i <= 8; ++i) fresh.SetElement(i, i);
        w.SingleStep(false);
        fresh.SingleStep(false);
        for (int i = 1; i <= 8; ++i) EXPECT_EQ(w.GetElement(i), fresh.GetElement(i)) << i;
    }
}
