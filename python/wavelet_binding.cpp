/*
 * Forwards Python calls to one shared component, one call at a time. Each public method after the
 * constructor first builds an Access on the stack, so the mutex is held until the method returns
 * or throws. Short calls keep the GIL while they work; the transforms go through RunWithoutGil and
 * give it up. Data records a weak reference to each array it hands out, and SetSize uses those
 * records when it has to replace the component.
 */
#include "wavelet_binding.h"

#include "longdouble_arrays.h"
#include "preconditions.h"
#include "released_gil.h"

namespace qtxpy {

WaveletBinding::Access::Access(std::mutex& busy) : lock_(busy, std::try_to_lock) {
    // The uncontended case keeps the GIL and costs only the try. After a wait, the GIL is taken
    // back with the mutex already held; that cannot deadlock, because no thread here blocks on the
    // mutex while holding the GIL.
    if (!lock_.owns_lock()) {
        const ReleasedGil nogil;
        lock_.lock();
    }
}

template <typename Work>
void WaveletBinding::RunWithoutGil(Work work) {
    // The reference is taken while the caller's Access holds the mutex, and that Access must
    // outlive this call: otherwise SetSize could replace the component under a running transform.
    // The GIL is back before the caller lets go of the mutex.
    TWavelet1D& component = *component_;
    const ReleasedGil nogil;
    work(component);
}

WaveletBinding::WaveletBinding(int order, int size, const std::string& mode,
                               const std::string& name)
    : component_(std::make_shared<TWavelet1D>()) {
    component_->setObjectName(QString::fromStdString(name));
    component_->SetOrder(order);
    component_->SetSize(size);
    component_->SetSignalExtMode(Member<TWLSigExtMode>(mode));
}

int WaveletBinding::Order() {
    Access access(busy_);
    return component_->Order();
}

void WaveletBinding::SetOrder(int order) {
    Access access(busy_);
    component_->SetOrder(order);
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
void WaveletBinding::SetSize(int size) {
    Access access(busy_);
    if (size == component_->Size() || component_.use_count() == 1) {
        component_->SetSize(size);
        return;
    }
    auto fresh = std::make_shared<TWavelet1D>();
    fresh->setObjectName(component_->objectName());
    fresh->SetSize(size);
    // Only settings are carried over; the old samples are not copied.
    fresh->SetWaveletFamily(component_->WaveletFamily());
    fresh->SetOrder(component_->Order());
    fresh->SetSignalExtMode(component_->SignalExtMode());
    fresh->SetThreads(component_->Threads());
    // Comes after the setters, so that if one of them throws, the old component stays in place
    // with its views still writable.
    RetireViews();
    component_ = std::move(fresh);
}

// Needs the caller's Access, since it changes the list that Data fills. An array that has died
// meanwhile gives None and is passed over; a live one is held by the strong reference while its
// flag changes.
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

void WaveletBinding::SetMode(const std::string& mode) {
    // The name is looked up before locking, as this needs nothing from the component.
    const auto value = Member<TWLSigExtMode>(mode);
    Access access(busy_);
    component_->SetSignalExtMode(value);
}

std::string WaveletBinding::Family() {
    Access access(busy_);
    return QTX::MemberName(component_->WaveletFamily());
}

void WaveletBinding::SetFamily(const std::string& family) {
    const auto value = Member<TWaveletFamily>(family);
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

void WaveletBinding::SetThreads(int threads) {
    Access access(busy_);
    component_->SetThreads(threads);
}

void WaveletBinding::Zero() {
    Access access(busy_);
    component_->ZeroData();
}

double WaveletBinding::Get(int index) {
    Access access(busy_);
    return component_->GetElement(index);
}

void WaveletBinding::Set(int index, double value) {
    Access access(busy_);
    component_->SetElement(index, value);
}

void WaveletBinding::Step(bool inverse) {
    Access access(busy_);
    RunWithoutGil([inverse](TWavelet1D& component) { component.SingleStep(inverse); });
}

void WaveletBinding::Transform(int levels, bool inverse) {
    Access access(busy_);
    RunWithoutGil(
        [levels, inverse](TWavelet1D& component) { component.TransformLevels(levels, inverse); });
}

void WaveletBinding::InverseLevels(int levels) {
    Access access(busy_);
    RunWithoutGil([levels](TWavelet1D& component) { component.InverseLevels(levels); });
}

py::array WaveletBinding::Data() {
    Access access(busy_);
    // Dead references go first, so the list does not grow with every read: after three reads whose
    // arrays were dropped, a fourth leaves one entry.
    std::erase_if(views_, [](const py::weakref& ref) { return ref().is_none(); });
    py::array view = BufferView(component_);
    views_.emplace_back(view);
    return view;
}

py::array WaveletBinding::LowPass() {
    Access access(busy_);
    // The copy is not recorded among the views, so a later change of size does not touch it.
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
    // Python's own repr picks the quotes and escapes: the name it's appears as name="it's". An
    // empty name is left out.
    if (!name.empty()) text += ", name=" + std::string(py::repr(py::str(name)));
    return text + ")";
}

}  // namespace qtxpy
