#include "wavelet_binding.h"

#include "argument_checks.h"
#include "longdouble_arrays.h"

namespace qtxpy {

WaveletBinding::Access::Access(std::mutex& busy) : lock_(busy, std::try_to_lock) {
    if (!lock_.owns_lock()) {
        py::gil_scoped_release nogil;
        lock_.lock();
    }
}

template <typename Work>
void WaveletBinding::RunWithoutGil(Work work) {
    TWavelet1D& component = *component_;
    py::gil_scoped_release nogil;
    work(component);
}

WaveletBinding::WaveletBinding(py::object order, py::object size, py::object mode,
                               const std::string& name)
    : component_(std::make_shared<TWavelet1D>()) {
    component_->setObjectName(QString::fromStdString(name));
    component_->SetOrder(ClampedInt(order, "order"));
    component_->SetSize(ClampedInt(size, "size"));
    component_->SetSignalExtMode(ModeFromName(mode));
}

int WaveletBinding::Order() {
    Access access(busy_);
    return component_->Order();
}

void WaveletBinding::SetOrder(py::object order) {
    const int value = ClampedInt(order, "order");
    Access access(busy_);
    component_->SetOrder(value);
}

int WaveletBinding::Size() {
    Access access(busy_);
    return component_->Size();
}

// Writing the same size clears the buffer in place, so views stay live. A
// new size with no view alive is the component's own reallocation. A new
// size while views are alive goes to a fresh component with the same
// settings; the old component stays with the views, which keep the old
// values and turn read-only, so a write meant for the new buffer cannot
// silently land in the old one. The fresh component judges the value first,
// so a rejected size changes nothing.
void WaveletBinding::SetSize(py::object size) {
    const int value = ClampedInt(size, "size");
    Access access(busy_);
    if (value == component_->Size() || component_.use_count() == 1) {
        component_->SetSize(value);
        return;
    }
    auto fresh = std::make_shared<TWavelet1D>();
    fresh->setObjectName(component_->objectName());
    fresh->SetSize(value);
    fresh->SetWaveletFamily(component_->WaveletFamily());
    fresh->SetOrder(component_->Order());
    fresh->SetSignalExtMode(component_->SignalExtMode());
    fresh->SetThreads(component_->Threads());
    RetireViews();
    component_ = std::move(fresh);
}

void WaveletBinding::RetireViews() {
    for (const py::weakref& ref : views_) {
        const py::object view = ref();
        if (!view.is_none()) view.attr("setflags")(py::arg("write") = false);
    }
    views_.clear();
}

std::string WaveletBinding::Mode() {
    Access access(busy_);
    return QTX::MemberName(component_->SignalExtMode());
}

void WaveletBinding::SetMode(py::object mode) {
    const TWLSigExtMode value = ModeFromName(mode);
    Access access(busy_);
    component_->SetSignalExtMode(value);
}

std::string WaveletBinding::Family() {
    Access access(busy_);
    return QTX::MemberName(component_->WaveletFamily());
}

void WaveletBinding::SetFamily(py::object family) {
    const TWaveletFamily value = FamilyFromName(family);
    Access access(busy_);
    component_->SetWaveletFamily(value);
}

std::string WaveletBinding::Name() {
    Access access(busy_);
    return component_->objectName().toStdString();
}

void WaveletBinding::SetName(const std::string& name) {
    Access access(busy_);
    component_->setObjectName(QString::fromStdString(name));
}

int WaveletBinding::Threads() {
    Access access(busy_);
    return component_->Threads();
}

void WaveletBinding::SetThreads(py::object threads) {
    const int count = ClampedInt(threads, "threads");
    Access access(busy_);
    component_->SetThreads(count);
}

void WaveletBinding::Zero() {
    Access access(busy_);
    component_->ZeroData();
}

double WaveletBinding::Get(py::object index) {
    const int position = ClampedInt(index, "i");
    Access access(busy_);
    return component_->GetElement(position);
}

void WaveletBinding::Set(py::object index, double value) {
    const int position = ClampedInt(index, "i");
    Access access(busy_);
    component_->SetElement(position, value);
}

void WaveletBinding::Step(bool inverse) {
    Access access(busy_);
    RunWithoutGil([inverse](TWavelet1D& component) { component.SingleStep(inverse); });
}

void WaveletBinding::Transform(py::object levels, bool inverse) {
    const int count = ClampedInt(levels, "levels");
    Access access(busy_);
    RunWithoutGil([count, inverse](TWavelet1D& component) { component.TransformLevels(count, inverse); });
}

void WaveletBinding::Inverse(py::object levels) {
    const int count = ClampedInt(levels, "levels");
    Access access(busy_);
    RunWithoutGil([count](TWavelet1D& component) { component.InverseLevels(count); });
}

py::array WaveletBinding::Data() {
    Access access(busy_);
    std::erase_if(views_, [](const py::weakref& ref) { return ref().is_none(); });
    py::array view = BufferView(component_);
    views_.emplace_back(view);
    return view;
}

py::array WaveletBinding::LowPass() {
    Access access(busy_);
    return ReadOnlyCopy(component_->LowPass());
}

py::array WaveletBinding::HighPass() {
    Access access(busy_);
    return ReadOnlyCopy(component_->HighPass());
}

std::string WaveletBinding::Repr() {
    Access access(busy_);
    std::string text = "qtxwavelet.Wavelet1D(order=" + std::to_string(component_->Order()) +
                       ", size=" + std::to_string(component_->Size()) + ", mode='" +
                       QTX::MemberName(component_->SignalExtMode()) + "'";
    const std::string name = component_->objectName().toStdString();
    if (!name.empty()) text += ", name=" + std::string(py::repr(py::str(name)));
    return text + ")";
}

}  // namespace qtxpy
