#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QTX_filter_families.h"

// The wavelet families basisdump draws. Daubechies runs on the component,
// as the viewer does; the others on the engine's step of any filter pair.
enum class WaveletFamily { Daubechies, Symlets, Coiflets };

struct WaveletFamilyNames {
    WaveletFamily family;
    const char* option;  // --family's value, and the JSON field
    const char* prefix;  // the engine's name, and PyWavelets' (sym8, coif5)
    const char* title;   // in picture titles: "Symlets order 8"
};

// In the order --help and every message list them.
inline constexpr WaveletFamilyNames kWaveletFamilies[] = {
    {WaveletFamily::Daubechies, "daubechies", "db", "Daubechies"},
    {WaveletFamily::Symlets, "symlets", "sym", "Symlets"},
    {WaveletFamily::Coiflets, "coiflets", "coif", "Coiflets"},
};

const WaveletFamilyNames& NamesOf(WaveletFamily family);

// The family --family names, if any.
std::optional<WaveletFamily> FamilyByOption(std::string_view text);

// The orders the engine has for the family.
QTX::TFamilyOrders OrdersOf(WaveletFamily family);

QTX::TFilterPair FiltersOf(WaveletFamily family, int order);

// A family and one of its orders.
struct WaveletChoice {
    WaveletFamily family;
    int order;
};

// PyWavelets' name of a wavelet basisdump has: dbN, symN, coifN with an
// order of the family, written without sign or leading zeros, or haar (db1).
std::optional<WaveletChoice> WaveletByName(std::string_view name);

// Every name WaveletByName takes, as ranges: "haar", "db1 to db30", ...
std::vector<std::string> WaveletNameRanges();
