/*
 * Applies one operation to the engine component and to the reference model and returns the
 * differences as text, empty when there are none. Apply sorts the operations: steps on copied
 * samples go to StretchStep, fills to Load, a new control word is only stored, and the rest are
 * single calls on both components. Exceptions become text in an Outcome, so that failures compare
 * like results. CompareState then checks settings, samples and filters. Both components carry
 * their state from one operation to the next, so both must get the same operations in the same
 * order.
 */
#include "lockstep.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <new>
#include <span>
#include <typeinfo>

#include "QTX_transform_step.h"
#include "hex.h"
#include "synthetic_filters.h"

namespace {

constexpr const char* kName = "DWT1";

// How a call ended: normally (with GetElement's result), or by which error.
struct Outcome {
    // Empty when the call returned. Both sides must word the same error alike, because Apply
    // compares the whole text.
    std::string error;
    double result = 0.0;
};

std::string CompareValues(const char* what, std::span<const Extended> engine,
                          const std::vector<long double>& model) {
    // Unequal lengths are reported alone: the loop below indexes both sides up to the model's
    // length and would run past a shorter engine.
    if (engine.size() != model.size())
        return std::string(what) + " has " + std::to_string(engine.size()) + " elements, model " +
               std::to_string(model.size()) + "\n";
    std::string diff;
    int shown = 0;
    for (std::size_t i = 0; i < model.size() && shown < 8; ++i) {
        if (SameBitsOrBothNaN(engine[i], model[i])) continue;
        diff += std::string(what) + "[" + std::to_string(i) + "] engine " + Hex(engine[i]) +
                " model " + Hex(model[i]) + "\n";
        ++shown;
    }
    return diff;
}

template <class Call>
Outcome RunEngine(Call&& call) {
    Outcome out;
    try {
        out.result = call();
    } catch (const EQTXWaveletError& e) {
        // typeid gives the thrown object's own type, so a subclass gets a prefix that RunModel
        // never writes and shows as a difference even with the right message.
        out.error = typeid(e) == typeid(EQTXWaveletError) ? "EQTXWaveletError: "
                                                          : "subclass of EQTXWaveletError: ";
        out.error += e.what();
    } catch (const std::bad_alloc&) {
        // Has to be caught ahead of std::exception, its base, or it would end up among the
        // unexpected ones. RunModel has no such text, so running out of memory counts as a
        // difference.
        out.error = "std::bad_alloc";
    } catch (const std::exception& e) {
        out.error = std::string("unexpected ") + typeid(e).name() + ": " + e.what();
    } catch (...) {
        out.error = "unexpected exception of unknown type";
    }
    return out;
}

void SetControlWord(std::uint16_t word) { asm volatile("fldcw %0" : : "m"(word)); }

std::uint16_t ControlWord() {
    std::uint16_t word;
    asm volatile("fnstcw %0" : "=m"(word));
    return word;
}

// The x87 word of C++ programs: 64 bits, to nearest, exceptions masked.
constexpr std::uint16_t kDefaultWord = 0x037f;

// Runs `call` on the engine as a caller with `word` in place would, and
// notes in `diff` if the engine does not give the word back. The model and
// the harness go on under the default word.
template <class Call>
Outcome RunEngine(std::uint16_t word, std::string& diff, Call&& call) {
    SetControlWord(word);
    // The inner RunEngine catches whatever the call throws, so the lines after it still run and
    // the default word comes back.
    Outcome out = RunEngine(call);
    const std::uint16_t after = ControlWord();
    SetControlWord(kDefaultWord);
    if (after != word) {
        char text[80];
        std::snprintf(text, sizeof text, "control word: caller's %#06x, after the call %#06x\n",
                      word, after);
        diff += text;
    }
    return out;
}

template <class Call>
Outcome RunModel(Call&& call) {
    Outcome out;
    try {
        out.result = call();
    } catch (const ReferenceError& e) {
        // The prefix is the one RunEngine writes for an exact EQTXWaveletError, so equal messages
        // make equal texts. Any other exception from the model is not caught here.
        out.error = std::string("EQTXWaveletError: ") + e.what();
    }
    return out;
}

// Calls `op` on a component with the interface of TWavelet1D; returns
// GetElement's result, 0.0 for every other call.
template <class Component, class ToMode, class ToFamily>
double Call(Component& c, const Operation& op, ToMode toMode, ToFamily toFamily) {
    switch (op.kind) {
        case OperationKind::SetOrder:
            c.SetOrder(op.number);
            break;
        case OperationKind::SetSize:
            c.SetSize(op.number);
            break;
        case OperationKind::SetSignalExtMode:
            c.SetSignalExtMode(toMode(op.number));
            break;
        case OperationKind::SetWaveletFamily:
            c.SetWaveletFamily(toFamily(op.number));
            break;
        case OperationKind::ZeroData:
            c.ZeroData();
            break;
        case OperationKind::GetElement:
            return c.GetElement(op.number);
        case OperationKind::SetElement:
            c.SetElement(op.number, op.value);
            break;
        case OperationKind::SingleStep:
            c.SingleStep(op.inverse);
            break;
        case OperationKind::TransformLevels:
            c.TransformLevels(op.number, op.inverse);
            break;
        case OperationKind::InverseLevels:
            c.InverseLevels(op.number);
            break;
        case OperationKind::SetThreads:
            c.SetThreads(op.number);
            break;
        // Apply handles these four and returns before it gets here. Naming them instead of using a
        // default lets the compiler warn about a kind added later and forgotten.
        case OperationKind::CallerControlWord:
        case OperationKind::StretchStep:
        case OperationKind::DataStep:
        case OperationKind::Fill:
            break;  // not single calls on the component
    }
    return 0.0;
}

}  // namespace

Lockstep::Lockstep() : model_(kName) { engine_.setObjectName(kName); }

std::string Lockstep::Apply(const Operation& op) {
    if (op.kind == OperationKind::StretchStep)
        return StretchStep(op, op.stretch,
                           std::vector<long double>(op.stretch.begin(), op.stretch.end()));
    if (op.kind == OperationKind::DataStep)
        return StretchStep(op, std::vector<Extended>(engine_.Data().begin(), engine_.Data().end()),
                           model_.data);
    // Every element gets the same value; the length comes from the model, and at size 0 Load only
    // compares.
    if (op.kind == OperationKind::Fill)
        return Load(std::vector<double>(static_cast<std::size_t>(model_.size), op.value));
    if (op.kind == OperationKind::CallerControlWord) {
        // Takes effect from the next call through RunEngine on; neither component is touched, so
        // there is nothing to compare.
        callerWord_ = static_cast<std::uint16_t>(op.number);
        return {};
    }
    std::string diff;
    const Outcome engine = RunEngine(callerWord_, diff, [&] {
        return Call(
            engine_, op, [](int v) { return static_cast<TWLSigExtMode>(v); },
            [](int v) { return static_cast<TWaveletFamily>(v); });
    });
    // The model takes mode and family as bytes, so only the low 8 bits of a number reach it: 255
    // stays 255, 256 would arrive as 0.
    const auto byte = [](int v) { return static_cast<std::uint8_t>(v); };
    const Outcome model = RunModel([&] { return Call(model_, op, byte, byte); });

    if (engine.error != model.error)
        diff += "outcome: engine [" + (engine.error.empty() ? "returned" : engine.error) +
                "], model [" + (model.error.empty() ? "returned" : model.error) + "]\n";
    if (!SameBitsOrBothNaN(engine.result, model.result))
        diff += "result: engine " + Hex(engine.result) + " model " + Hex(model.result) + "\n";
    // The state is compared after a failed call as well, which shows a refused call that changed
    // something on one side only. A control word not given back stands first in the text.
    return diff + CompareState();
}

std::string Lockstep::Load(std::span<const double> samples) {
    for (std::size_t i = 0; i < samples.size(); ++i) {
        engine_.SetElement(static_cast<int>(i + 1), samples[i]);
        model_.SetElement(static_cast<int>(i + 1), samples[i]);
    }
    return CompareState();
}

// The component's mode, and its filters or the op's synthetic ones, on a
// copy of some samples: the engine's fast step, cut into as many blocks as
// op.shareThreads and the length allow, against the model's tap loop.
// Neither component changes.
std::string Lockstep::StretchStep(const Operation& op, std::vector<Extended> engine,
                                  std::vector<long double> model) const {
    const int length = static_cast<int>(engine.size());
    const QTX::StepSharing finest{op.shareThreads, 1, 1};
    // Lives as long as the function because low and high may point into it.
    SyntheticFilterPair synthetic;
    if (op.stepTaps > 0) synthetic = SyntheticFilters(op.stepTaps);
    const std::span<const Extended> low =
        op.stepTaps > 0 ? std::span<const Extended>(synthetic.low) : engine_.LowPass();
    const std::span<const Extended> high =
        op.stepTaps > 0 ? std::span<const Extended>(synthetic.high) : engine_.HighPass();
    std::string diff;
    const Outcome ran = RunEngine(callerWord_, diff, [&] {
        QTX::TransformStepFast(engine.data(), length, low, high, engine_.SignalExtMode(),
                               op.inverse, finest);
        return 0.0;
    });
    // The model takes the same values as long doubles, its own type for them.
    const std::vector<long double> modelLow =
        op.stepTaps > 0 ? std::vector<long double>(low.begin(), low.end()) : model_.lowPass;
    const std::vector<long double> modelHigh =
        op.stepTaps > 0 ? std::vector<long double>(high.begin(), high.end()) : model_.highPass;
    ReferenceStep(model.data(), length, modelLow, modelHigh, model_.mode, op.inverse);
    // The model's step has returned by now, so any error of the engine is a difference. The
    // samples are still compared, as far as the engine got with them.
    if (!ran.error.empty()) diff += "outcome: engine [" + ran.error + "], model [returned]\n";
    return diff + CompareValues("Stretch", engine, model) + CompareState();
}

std::string Lockstep::CompareState() const {
    std::string diff;
    // Enums, bytes and ints all convert to int here, so one helper compares every setting.
    const auto field = [&diff](const char* name, int engine, int model) {
        if (engine != model)
            diff += std::string(name) + ": engine " + std::to_string(engine) + " model " +
                    std::to_string(model) + "\n";
    };
    field("Order", engine_.Order(), model_.order);
    field("Size", engine_.Size(), model_.size);
    field("SignalExtMode", engine_.SignalExtMode(), model_.mode);
    field("WaveletFamily", engine_.WaveletFamily(), model_.family);
    field("Threads", engine_.Threads(), model_.threads);
    diff += CompareValues("Data", engine_.Data(), model_.data);
    diff += CompareValues("LowPass", engine_.LowPass(), model_.lowPass);
    diff += CompareValues("HighPass", engine_.HighPass(), model_.highPass);
    return diff;
}
