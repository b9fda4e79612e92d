#pragma once

// Wavelet1D, the Python face of one TWavelet1D.
//
// Threads: the transforms run without the GIL, so another Python thread may
// call into the same object meanwhile. A mutex serialises every call on the
// component; a caller that has to wait for it lets go of the GIL first, so
// the thread that holds the mutex can always get the GIL back.
//
// Views: `data` hands out numpy views of the component's buffer. Writing
// `size` reallocates that buffer, so while any view is alive the binding
// moves to a fresh component instead and leaves the old one, buffer and all,
// to the views (see SetSize).

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "QTX_wavelet.h"

namespace qtxpy {

namespace py = pybind11;

class WaveletBinding {
public:
    // The package has checked every argument (preconditions.h).
    WaveletBinding(int order, int size, const std::string& mode, const std::string& name);

    int Order();
    void SetOrder(int order);
    int Size();
    void SetSize(int size);
    std::string Mode();
    void SetMode(const std::string& mode);
    std::string Family();
    void SetFamily(const std::string& family);
    std::string Name();
    void SetName(const std::string& name);
    int Threads();
    void SetThreads(int threads);

    void Zero();
    double Get(int index);
    void Set(int index, double value);

    void Step(bool inverse);
    void Transform(int levels, bool inverse);
    void InverseLevels(int levels);

    py::array Data();
    py::array LowPass();
    py::array HighPass();

    std::string Repr();

private:
    // Holds the mutex for one call (see the class comment).
    class Access {
    public:
        explicit Access(std::mutex& busy);

    private:
        std::unique_lock<std::mutex> lock_;
    };

    // Runs `work` on the component with the GIL released.
    template <typename Work>
    void RunWithoutGil(Work work);

    // Makes the views of the current buffer read-only and forgets them.
    void RetireViews();

    std::mutex busy_;
    // Shared with the capsules that keep views' memory alive: a count above
    // one means some array still points into this component's buffer.
    std::shared_ptr<TWavelet1D> component_;
    std::vector<py::weakref> views_;
};

}  // namespace qtxpy
