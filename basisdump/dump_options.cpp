#include "dump_options.h"

#include <charconv>
#include <cstddef>
#include <map>
#include <string_view>

#include "QTX_daubechies.h"
#include "dump_errors.h"

namespace {

constexpr int kMinPicturePixels = 100;
constexpr int kMaxPicturePixels = 8192;
// The chart's display list grows in fixed steps of 1000 items, as the
// viewer's must, so plotting n samples costs in the order of n^2: 2^20 take
// seconds, 2^23 would take hours.
constexpr int kMaxPictureSamples = 1 << 20;

template <typename Value>
struct Named {
    const char* name;
    Value value;
};

constexpr Named<TWLSigExtMode> kModes[] = {
    {"wrap", wseWrap}, {"zeropad", wseZeroPad}, {"symmetric", wseSymmetric}};
constexpr Named<OutputFormat> kFormats[] = {
    {"csv", OutputFormat::Csv}, {"tsv", OutputFormat::Tsv}, {"json", OutputFormat::Json}};

// Every option basisdump knows; `value` names its value in messages, and is
// null for a switch, which takes none.
struct KnownOption {
    const char* name;
    const char* value;
};

constexpr KnownOption kOptions[] = {
    {"--order", "an order from 1 to 30"},
    {"--index", "a coefficient index"},
    {"--size", "a power of two"},
    {"--levels", "a number of levels"},
    {"--mode", "wrap, zeropad or symmetric"},
    {"--filters", "an order from 1 to 30"},
    {"--format", "csv, tsv or json"},
    {"--exact", nullptr},
    {"--output", "a file name"},
    {"--png", "a file name"},
    {"--svg", "a file name"},
    {"--width", "a width in pixels"},
    {"--height", "a height in pixels"},
    {"--force", nullptr},
    {"--help", nullptr},
};

// The options a --filters run cannot use: they describe a basis function.
constexpr const char* kBasisOnly[] = {"--order", "--index", "--size",  "--levels", "--mode",
                                      "--png",   "--svg",   "--width", "--height"};

const KnownOption* FindOption(std::string_view name) {
    for (const KnownOption& known : kOptions)
        if (name == known.name) return &known;
    return nullptr;
}

std::string OptionList() {
    std::string list;
    for (const KnownOption& known : kOptions) {
        if (!list.empty()) list += ' ';
        list += known.name;
    }
    return list;
}

template <typename Value, std::size_t Count>
std::string Alternatives(const Named<Value> (&names)[Count]) {
    std::string text;
    for (std::size_t i = 0; i < Count; ++i) {
        if (i > 0) text += i + 1 == Count ? " or " : ", ";
        text += names[i].name;
    }
    return text;
}

[[noreturn]] void RejectValue(const std::string& option, const std::string& allowed,
                              const std::string& text) {
    throw BadRequest(option + " must be " + allowed + ", not '" + text + "'");
}

template <typename Value, std::size_t Count>
Value LookUp(const Named<Value> (&names)[Count], const std::string& option,
             const std::string& text) {
    for (const auto& entry : names)
        if (text == entry.name) return entry.value;
    RejectValue(option, Alternatives(names), text);
}

// A decimal integer, digits with an optional minus sign and nothing else,
// within low ... high.
int IntegerIn(const std::string& option, const std::string& text, long long low, long long high,
              const std::string& allowed) {
    long long value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < low || value > high)
        RejectValue(option, allowed, text);
    return static_cast<int>(value);
}

std::string FromTo(long long low, long long high) {
    return "from " + std::to_string(low) + " to " + std::to_string(high);
}

int OrderIn(const std::string& option, const std::string& text) {
    return IntegerIn(option, text, QTX::kMinDaubechiesOrder, QTX::kMaxDaubechiesOrder,
                     "an integer " + FromTo(QTX::kMinDaubechiesOrder, QTX::kMaxDaubechiesOrder));
}

int SizeIn(const std::string& text) {
    const std::string allowed = "a power of two " + FromTo(1, TWavelet1D::kMaxSize);
    const int size = IntegerIn("--size", text, 1, TWavelet1D::kMaxSize, allowed);
    if ((size & (size - 1)) != 0) RejectValue("--size", allowed, text);
    return size;
}

int PixelsIn(const std::string& option, const std::string& text) {
    return IntegerIn(option, text, kMinPicturePixels, kMaxPicturePixels,
                     "an integer " + FromTo(kMinPicturePixels, kMaxPicturePixels));
}

std::string FileNameIn(const std::string& option, const std::string& text) {
    if (text.empty()) RejectValue(option, "a file name", text);
    return text;
}

// The options as given: the last value of each, and the switches.
using GivenOptions = std::map<std::string, std::string>;

// Splits the arguments into options and their values. Returns false when
// the run only shows the help.
bool Scan(const std::vector<std::string>& arguments, GivenOptions& given) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "-h") return false;
        if (argument == "--") {
            // Ends the options; basisdump takes no other arguments.
            if (i + 1 < arguments.size())
                throw BadRequest("unexpected argument '" + arguments[i + 1] +
                                 "'; basisdump takes options only (see --help)");
            break;
        }
        if (argument.rfind("--", 0) != 0) {
            if (argument.size() > 1 && argument[0] == '-')
                throw BadRequest("unknown option '" + argument + "'; the options are " +
                                 OptionList());
            throw BadRequest("unexpected argument '" + argument +
                             "'; basisdump takes options only (see --help)");
        }
        const std::size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const KnownOption* known = FindOption(name);
        if (!known)
            throw BadRequest("unknown option '" + name + "'; the options are " + OptionList());
        if (name == "--help") return false;

        if (!known->value) {
            if (equals != std::string::npos) throw BadRequest("option " + name + " takes no value");
            given[name];
        } else if (equals != std::string::npos) {
            given[name] = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            given[name] = arguments[++i];
        } else {
            throw BadRequest("option " + name + " needs a value: " + known->value);
        }
    }
    return true;
}

}  // namespace

const char* ModeName(TWLSigExtMode mode) {
    for (const auto& entry : kModes)
        if (entry.value == mode) return entry.name;
    return "?";
}

DumpOptions ParseDumpOptions(const std::vector<std::string>& arguments) {
    GivenOptions given;
    DumpOptions options;
    if (!Scan(arguments, given)) return options;  // Task::Help

    auto has = [&](const char* name) { return given.count(name) != 0; };
    if (given.empty())
        throw BadRequest("nothing to do: give --order N --index C, or --filters N (see --help)");

    if (has("--filters")) {
        for (const char* name : kBasisOnly)
            if (has(name))
                throw BadRequest(std::string("--filters cannot be combined with ") + name +
                                 "; it writes the two filters only");
        options.task = DumpOptions::Task::Filters;
        options.filterOrder = OrderIn("--filters", given["--filters"]);
    } else {
        options.task = DumpOptions::Task::Basis;
        BasisRequest& basis = options.basis;
        if (has("--order")) basis.order = OrderIn("--order", given["--order"]);
        if (has("--size")) basis.size = SizeIn(given["--size"]);
        if (has("--levels"))
            basis.levels =
                IntegerIn("--levels", given["--levels"], 1, 2147483647, "a positive integer");
        if (has("--mode")) basis.mode = LookUp(kModes, "--mode", given["--mode"]);
        if (!has("--order"))
            throw BadRequest("--order is missing: give the order of the wavelet, " +
                             FromTo(QTX::kMinDaubechiesOrder, QTX::kMaxDaubechiesOrder));
        const std::string indexRange =
            "an integer from 1 to the size (" + std::to_string(basis.size) + ")";
        if (!has("--index"))
            throw BadRequest("--index is missing: give the coefficient index, " + indexRange);
        basis.index = IntegerIn("--index", given["--index"], 1, basis.size, indexRange);
    }

    if (has("--format")) options.format = LookUp(kFormats, "--format", given["--format"]);
    options.exact = has("--exact");
    options.force = has("--force");
    if (has("--output")) options.outputPath = FileNameIn("--output", given["--output"]);
    if (has("--png")) options.pngPath = FileNameIn("--png", given["--png"]);
    if (has("--svg")) options.svgPath = FileNameIn("--svg", given["--svg"]);
    for (const char* name : {"--width", "--height"})
        if (has(name) && !options.WantsPicture())
            throw BadRequest(std::string(name) + " sets the size of a picture; add --png or --svg");
    if (options.WantsPicture() && options.basis.size > kMaxPictureSamples)
        throw BadRequest("a picture shows at most " + std::to_string(kMaxPictureSamples) +
                         " samples, not " + std::to_string(options.basis.size) +
                         "; give a smaller --size");
    if (has("--width")) options.width = PixelsIn("--width", given["--width"]);
    if (has("--height")) options.height = PixelsIn("--height", given["--height"]);
    return options;
}

std::string HelpText() {
    return R"(Usage: basisdump --order N --index C [--size S] [--levels K] [--mode MODE]
                 [--exact] [--format FORMAT] [--output FILE]
                 [--png FILE] [--svg FILE] [--width W] [--height H] [--force]
   or: basisdump --filters N [--exact] [--format FORMAT] [--output FILE] [--force]

Writes one Daubechies basis function as the basisview window computes it: a
buffer of S zeros, coefficient C set to 1, K inverse levels with the filters
of order N, then samples 1 ... S. Or writes the two filters of order N.

Basis function:
  --order N         order of the Daubechies wavelet, 1 to 30
  --index C         coefficient index, 1 to S; 1 is the coarsest scaling
                    function, 2 the coarsest wavelet
  --size S          number of samples, a power of two from 1 to 8388608
                    (default 1024)
  --levels K        inverse levels, 1 or more; at most log2 S of them run
                    (default 10)
  --mode MODE       treatment of samples before the start of a stretch:
                    wrap, zeropad or symmetric (default wrap)
Filters:
  --filters N       LowPass and HighPass of order N, 2N taps each
Output:
  --format FORMAT   csv (default, with a header row), tsv or json
  --exact           add each value's exact Extended bits as a hex float
  --output FILE     write the numbers to FILE instead of standard output
  --png FILE        draw the basis function as the viewer's chart does
                    (S at most 1048576)
  --svg FILE        the same picture as SVG
  --width W         picture width in pixels, 100 to 8192 (default 618)
  --height H        picture height in pixels, 100 to 8192 (default 473)
  --force           replace output files that exist
  -h, --help        show this help and exit

Samples are written with 17 significant digits and filter values with 21,
enough to read back the double and the Extended value exactly. With --png or
--svg the numbers are written only to a file named by --output. Options take
their value as --option=value or --option value. Files are written whole or
not at all.

Exit status: 0 done; 2 bad option, value or output file (nothing written);
1 writing failed.
)";
}
