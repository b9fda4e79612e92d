#pragma once

// Components kept between calls of the module's transforms. A fresh
// component zeroes a buffer of fresh pages, and its first step faults in a
// fresh scratch array as large; for a long lane on all CPUs that can cost
// more than the transform itself (bench/python_lanes.py prints the pieces).
// A kept component has both. Idle components are kept up to kShelfBytes in
// all, the one used longest ago given back first.

#include <cstddef>
#include <memory>

#include "QTX_wavelet.h"

namespace qtxpy {

inline constexpr std::size_t kShelfBytes = std::size_t{256} << 20;

// A component of `size` values for one worker: taken from the shelf, or
// made, and put back on it when this goes.
class ShelvedComponent {
public:
    explicit ShelvedComponent(int size);
    ~ShelvedComponent();
    ShelvedComponent(const ShelvedComponent&) = delete;
    ShelvedComponent& operator=(const ShelvedComponent&) = delete;

    TWavelet1D& operator*() const { return *component_; }
    TWavelet1D* operator->() const { return component_.get(); }

private:
    std::unique_ptr<TWavelet1D> component_;
};

// The idle components' buffers and scratch arrays, in bytes.
std::size_t ShelvedBytes();

}  // namespace qtxpy
