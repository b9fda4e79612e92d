#pragma once

// The component's vocabulary, which every room of the engine may name: its
// enumerations and its error classes. QTX_wavelet.h declares them for its
// users by including this header.

#include <QMetaEnum>
#include <QObject>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The enumerations live in a Qt namespace so that stored settings can name
// them by member; the using-declarations below make them global.
namespace QTXEnums {
Q_NAMESPACE

// How taps that fall before the start of a stretch of L elements are treated:
//   wseWrap       ... 6 7 | 0 1 2 3 4 5 6 7     (position AND (L-1))
//   wseZeroPad    ... 0 0 | 0 1 2 3 4 5 6 7     (tap skipped)
//   wseSymmetric  ... 1 0 | 0 1 2 3 4 5 6 7     (-p-1, then AND (L-1))
// Any other value of the byte wraps.
enum TWLSigExtMode : std::uint8_t { wseWrap, wseZeroPad, wseSymmetric };
Q_ENUM_NS(TWLSigExtMode)

enum TWaveletFamily : std::uint8_t { wlfDaubechies };
Q_ENUM_NS(TWaveletFamily)

// How a step over a signal of any length (QTX_dwt_step.h) extends it past
// both ends, as PyWavelets' modes of the same names, for x = a b c d:
//   dwmZero            0 0 | a b c d | 0 0
//   dwmConstant        a a | a b c d | d d
//   dwmSymmetric       b a | a b c d | d c
//   dwmPeriodic        c d | a b c d | a b
//   dwmSmooth          linear continuation of the first and last two samples
//   dwmPeriodization   periodic, an odd length first made even by its last
//                      sample, and the coefficients no more than the samples
//   dwmReflect         c b | a b c d | c b
//   dwmAntisymmetric  -b -a | a b c d | -d -c
//   dwmAntireflect     2a-c 2a-b | a b c d | 2d-c 2d-b
// Declared in the order of PyWavelets' list of modes; the values are its
// mode numbers, which follow another order.
enum TDWTMode : std::uint8_t {
    dwmZero = 0,
    dwmConstant = 2,
    dwmSymmetric = 1,
    dwmPeriodic = 4,
    dwmSmooth = 3,
    dwmPeriodization = 5,
    dwmReflect = 6,
    dwmAntisymmetric = 7,
    dwmAntireflect = 8
};
Q_ENUM_NS(TDWTMode)
}  // namespace QTXEnums

using QTXEnums::dwmAntireflect;
using QTXEnums::dwmAntisymmetric;
using QTXEnums::dwmConstant;
using QTXEnums::dwmPeriodic;
using QTXEnums::dwmPeriodization;
using QTXEnums::dwmReflect;
using QTXEnums::dwmSmooth;
using QTXEnums::dwmSymmetric;
using QTXEnums::dwmZero;
using QTXEnums::TDWTMode;
using QTXEnums::TWaveletFamily;
using QTXEnums::TWLSigExtMode;
using QTXEnums::wlfDaubechies;
using QTXEnums::wseSymmetric;
using QTXEnums::wseWrap;
using QTXEnums::wseZeroPad;

// The general error class of the component library.
class EQTXError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raised by TWavelet1D; carries only its message.
class EQTXWaveletError : public EQTXError {
public:
    using EQTXError::EQTXError;
};

// Raised by TWavelet1D when a buffer it needs cannot be had ("not enough
// memory on heap"), so that a caller can tell that case by its type.
class EQTXWaveletOutOfMemory : public EQTXWaveletError {
public:
    using EQTXWaveletError::EQTXWaveletError;
};

namespace QTX {

// The short names of an enumeration's members, as the programs and the
// Python module spell them: the member's name without its lower-case
// prefix, in lower case (wseZeroPad "zeropad", wlfDaubechies "daubechies").
// Read off the enumeration's own keys, so that the names live in one place.
template <class Enum>
std::string MemberName(Enum value) {
    const QMetaEnum meta = QMetaEnum::fromType<Enum>();
    const char* key = meta.valueToKey(static_cast<int>(value));
    if (key == nullptr) return {};
    std::string name(key);
    std::size_t prefix = 0;
    while (prefix < name.size() && name[prefix] >= 'a' && name[prefix] <= 'z') ++prefix;
    name.erase(0, prefix);
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name;
}

// Every member's short name, in declaration order.
template <class Enum>
std::vector<std::string> MemberNames() {
    const QMetaEnum meta = QMetaEnum::fromType<Enum>();
    std::vector<std::string> names;
    for (int i = 0; i < meta.keyCount(); ++i)
        names.push_back(MemberName(static_cast<Enum>(meta.value(i))));
    return names;
}

// The member whose short name is `name` exactly, if any.
template <class Enum>
std::optional<Enum> MemberByName(std::string_view name) {
    const QMetaEnum meta = QMetaEnum::fromType<Enum>();
    for (int i = 0; i < meta.keyCount(); ++i) {
        const Enum value = static_cast<Enum>(meta.value(i));
        if (MemberName(value) == name) return value;
    }
    return std::nullopt;
}

}  // namespace QTX
