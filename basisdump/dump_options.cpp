/*
 * Turns the command-line arguments into a DumpOptions, or throws BadRequest with a message for the
 * user, and builds the --help text. One table, Options(), feeds Qt's parser, the error messages
 * and the help. Parsing has two stages: GivenOptions applies the rules that hold for every run,
 * then ParseDumpOptions chooses the task, converts the values with the helpers whose names end in
 * In, and refuses combinations that make no sense. The order of the second stage matters: the
 * family bounds the order, the size bounds the index, and the output paths decide which other
 * options would have an effect. A refusal is an exception, so the first problem found is the one
 * reported.
 */
#include "dump_options.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>
#include <charconv>
#include <cstddef>
#include <limits>
#include <string_view>
#include <vector>

#include "dump_errors.h"
#include "exit_status.h"
#include "wavelet_family.h"

namespace {

// Both bounds are inclusive and serve width and height alike. PixelsIn checks only values given on
// the command line, so the defaults in DumpOptions have to lie within these bounds by themselves.
constexpr int kMinPicturePixels = 100;
constexpr int kMaxPicturePixels = 8192;

// Pairs the spelling of a value on the command line with the value it stands for.
template <typename Value>
struct Named {
    const char* name;
    Value value;
};

// FormatIn and FormatAlternatives both read this table, so a new row is accepted and named in
// error messages at once. The help line for --format spells the formats out by hand and has to be
// changed with it.
constexpr Named<OutputFormat> kFormats[] = {
    {"csv", OutputFormat::Csv}, {"tsv", OutputFormat::Tsv}, {"json", OutputFormat::Json}};

// "a, b or c" (`last` " or "), "a, b and c".
std::string Listed(const std::vector<std::string>& names, const char* last) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The separator goes before each name but the first, and `last` goes before the final one.
        // With three names, i = 1 adds ", " and i = 2 adds `last`; with two names only `last` is
        // used, and a single name stands alone.
        if (i > 0) text += i + 1 == names.size() ? last : ", ";
        text += names[i];
    }
    return text;
}

std::string Alternatives(const std::vector<std::string>& names) { return Listed(names, " or "); }

// The engine names the modes; --mode takes its names.
std::string ModeAlternatives() { return Alternatives(QTX::MemberNames<TWLSigExtMode>()); }

std::string FormatAlternatives() {
    std::vector<std::string> names;
    for (const auto& entry : kFormats) names.emplace_back(entry.name);
    return Alternatives(names);
}

// "1 to 30".
std::string Range(long long low, long long high) {
    return std::to_string(low) + " to " + std::to_string(high);
}

std::string FromTo(long long low, long long high) { return "from " + Range(low, high); }

std::string FamilyAlternatives() {
    std::vector<std::string> names;
    for (const WaveletFamilyNames& family : kWaveletFamilies) names.emplace_back(family.option);
    return Alternatives(names);
}

std::string WaveletAlternatives() { return Alternatives(WaveletNameRanges()); }

std::string OrdersOfFamily(WaveletFamily family) {
    const QTX::TFamilyOrders orders = OrdersOf(family);
    return Range(orders.Min, orders.Max);
}

// "1 to 30": every order some family has.
std::string Orders() {
    // The first family seeds the bounds and the loop widens them, so the family table must have at
    // least one entry. The result is only for texts: an order inside it can still be wrong for one
    // family, which OrderIn checks.
    QTX::TFamilyOrders all = OrdersOf(kWaveletFamilies[0].family);
    for (const WaveletFamilyNames& family : kWaveletFamilies) {
        const QTX::TFamilyOrders orders = OrdersOf(family.family);
        all = {std::min(all.Min, orders.Min), std::max(all.Max, orders.Max)};
    }
    return Range(all.Min, all.Max);
}

// "daubechies 1 to 30, symlets 2 to 30 and coiflets 1 to 17".
std::string OrdersPerFamily() {
    std::vector<std::string> ranges;
    for (const WaveletFamilyNames& family : kWaveletFamilies)
        ranges.push_back(std::string(family.option) + " " + OrdersOfFamily(family.family));
    return Listed(ranges, " and ");
}

std::string Pixels() { return Range(kMinPicturePixels, kMaxPicturePixels); }

// "(default 1024)".
std::string Default(long long value) { return "(default " + std::to_string(value) + ")"; }

// Every option basisdump knows, in the order --help lists them. `value` is
// the value's name in --help and `needs` what it must be, in messages; the
// one is null and the other empty for a switch. `section` starts a group in
// --help.
struct KnownOption {
    const char* name;
    const char* value;
    std::string needs;
    std::string help;
    // An entry without a section belongs to the group opened by the nearest entry before it that
    // has one, so the order of the table also decides the grouping.
    const char* section = nullptr;
};

// Built on first use: the texts read the engine's limits and names, and
// the defaults of a request left alone.
const std::vector<KnownOption>& Options() {
    // The static vector is never changed after it is built, so the pointers FindOption hands out
    // stay valid for the rest of the run. The helpers that supply these texts must not call
    // Options() themselves, because that would enter the initialisation again before it has
    // finished.
    static const std::vector<KnownOption> options = {
        {"order", "N", "an order from " + Orders(),
         "order of the wavelet, by family:\n" + OrdersPerFamily(), "Basis function:"},
        {"index", "C", "a coefficient index",
         "coefficient index, 1 to S; 1 is the coarsest scaling\n"
         "function, 2 the coarsest wavelet"},
        {"family", "F", FamilyAlternatives(),
         "wavelet family: " + FamilyAlternatives() + "\n(default " +
             NamesOf(BasisRequest{}.family).option + ")"},
        {"wavelet", "NAME", "a wavelet name: " + WaveletAlternatives(),
         "family and order in one, as PyWavelets names them:\n" + WaveletAlternatives() +
             ";\ninstead of --family and --order"},
        {"size", "S", "a power of two",
         "number of samples, a power of two " + FromTo(1, TWavelet1D::kMaxSize) + "\n" +
             Default(BasisRequest{}.size)},
        {"levels", "K", "a number of levels",
         "inverse levels, 1 or more; at most log2 S of them run\n" +
             Default(BasisRequest{}.levels)},
        {"mode", "MODE", ModeAlternatives(),
         "treatment of samples before the start of a stretch:\n" + ModeAlternatives() +
             " (default " + QTX::MemberName(BasisRequest{}.mode) +
             ");\nsymlets and coiflets have wrap only"},
        {"filters", "N", "an order from " + Orders() + " or a wavelet name",
         "LowPass and HighPass of order N of --family (2N\n"
         "taps, 6N for coiflets), or of the wavelet named N\n"
         "(db4, sym8, coif5, haar)",
         "Filters:"},
        {"format", "FORMAT", FormatAlternatives(), "csv (default, with a header row), tsv or json",
         "Output:"},
        {"exact", nullptr, "", "add each value's exact Extended bits as a hex float"},
        {"output", "FILE", "a file name", "write the numbers to FILE instead of standard output"},
        {"png", "FILE", "a file name", "draw the basis function as the viewer's chart does"},
        {"svg", "FILE", "a file name", "the same picture as SVG"},
        {"width", "W", "a width in pixels",
         "picture width in pixels, " + Pixels() + " " + Default(DumpOptions{}.width)},
        {"height", "H", "a height in pixels",
         "picture height in pixels, " + Pixels() + " " + Default(DumpOptions{}.height)},
        {"force", nullptr, "",
         "replace output files that exist. The old file is\n"
         "replaced by a new one: other hard links to it keep\n"
         "the old content, and the new file belongs to the\n"
         "user who runs basisdump"},
        {"help", nullptr, "", "show this help and exit"},
    };
    return options;
}

// The options a --filters run cannot use: they describe a basis function.
constexpr const char* kBasisOnly[] = {"order", "index", "size",  "levels", "mode",
                                      "png",   "svg",   "width", "height"};

// Returns null for a name that is not in the table. That includes "h", which exists only as an
// alias in the parser, so callers translate it to "help" first.
const KnownOption* FindOption(std::string_view name) {
    for (const KnownOption& known : Options())
        if (name == known.name) return &known;
    return nullptr;
}

std::string Dashed(std::string_view name) { return "--" + std::string(name); }

std::string OptionList() {
    std::string list;
    for (const KnownOption& known : Options()) {
        if (!list.empty()) list += ' ';
        list += Dashed(known.name);
    }
    return list;
}

// Builds messages of the form "--format must be csv, tsv or json, not 'xml'". Since it never
// returns, the converters below can end with a call to it and need no return value for the failing
// case.
[[noreturn]] void RejectValue(const std::string& option, const std::string& allowed,
                              const std::string& text) {
    throw BadRequest(option + " must be " + allowed + ", not '" + text + "'");
}

TWLSigExtMode ModeIn(const std::string& text) {
    if (const auto mode = QTX::MemberByName<TWLSigExtMode>(text)) return *mode;
    RejectValue("--mode", ModeAlternatives(), text);
}

// The comparison is exact, so "CSV" is refused where "csv" is accepted.
OutputFormat FormatIn(const std::string& text) {
    for (const auto& entry : kFormats)
        if (text == entry.name) return entry.value;
    RejectValue("--format", FormatAlternatives(), text);
}

// A decimal integer, digits with an optional minus sign and nothing else,
// within low ... high.
int IntegerIn(const std::string& option, const std::string& text, long long low, long long high,
              const std::string& allowed) {
    long long value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Four kinds of text fail here: an empty one, one that from_chars cannot read or that
    // overflows long long, one with something left after the digits ("12x" stops at the x, before
    // `end`), and a number outside the range. from_chars skips no blanks and takes no plus sign,
    // so " 5" and "+5" fail too.
    if (text.empty() || error != std::errc() || stop != end || value < low || value > high)
        RejectValue(option, allowed, text);
    // The range check above is what makes this cast lossless, so `low` and `high` must themselves
    // fit in an int. The widest bound passed in is the int maximum, for --levels.
    return static_cast<int>(value);
}

WaveletFamily FamilyIn(const std::string& text) {
    if (const auto family = FamilyByOption(text)) return *family;
    RejectValue("--family", FamilyAlternatives(), text);
}

// `option` is a parameter because both --wavelet and --filters take a wavelet name, and the
// message has to blame the one the user typed.
WaveletChoice WaveletIn(const std::string& option, const std::string& text) {
    if (const auto wavelet = WaveletByName(text)) return *wavelet;
    RejectValue(option, "a wavelet name: " + WaveletAlternatives(), text);
}

// The family's orders, "from 2 to 30", and for whom when the family was
// named: "from 2 to 30 for symlets".
std::string FamilyOrders(WaveletFamily family, bool familyNamed) {
    const QTX::TFamilyOrders orders = OrdersOf(family);
    return FromTo(orders.Min, orders.Max) +
           (familyNamed ? std::string(" for ") + NamesOf(family).option : "");
}

// The bounds are those of the one family, not the overall range shown in the help. Order 1 passes
// for daubechies, but for symlets it is refused with "must be an integer from 2 to 30 for symlets,
// not '1'".
int OrderIn(const std::string& option, const std::string& text, WaveletFamily family,
            bool familyNamed) {
    const QTX::TFamilyOrders orders = OrdersOf(family);
    return IntegerIn(option, text, orders.Min, orders.Max,
                     "an integer " + FamilyOrders(family, familyNamed));
}

// Digits or a sign: an order, right or wrong; anything else a wavelet name.
bool LooksLikeOrder(const std::string& text) {
    // A leading plus counts as an order although IntegerIn refuses it: "+8" then gets the message
    // about the allowed orders and not the one about wavelet names. An empty text is treated as a
    // name and is refused there.
    return !text.empty() &&
           (text[0] == '-' || text[0] == '+' || (text[0] >= '0' && text[0] <= '9'));
}

int SizeIn(const std::string& text) {
    const std::string allowed = "a power of two " + FromTo(1, TWavelet1D::kMaxSize);
    const int size = IntegerIn("--size", text, 1, TWavelet1D::kMaxSize, allowed);
    // A power of two has a single bit set, so clearing its lowest set bit leaves zero: 8 & 7 is 0,
    // while 12 & 11 is 8. Zero would pass this test as well, but IntegerIn has already refused
    // everything below 1. Size 1 is accepted.
    if ((size & (size - 1)) != 0) RejectValue("--size", allowed, text);
    return size;
}

int PixelsIn(const std::string& option, const std::string& text) {
    return IntegerIn(option, text, kMinPicturePixels, kMaxPicturePixels,
                     "an integer " + FromTo(kMinPicturePixels, kMaxPicturePixels));
}

std::string FileNameIn(const std::string& option, const std::string& text) {
    // An empty path means "not given" in DumpOptions. Without this check, --png= would be taken as
    // no picture at all and the request silently dropped.
    if (text.empty()) RejectValue(option, "a file name", text);
    return text;
}

// Arguments are bytes, and a file name need not be valid text in any
// encoding. They pass through QCommandLineParser as Latin-1, one character
// per byte, and come back out as the same bytes.
QString Latin1(const std::string& bytes) { return QString::fromLatin1(bytes); }
// toLatin1 is the exact inverse of fromLatin1. Calling toStdString on the QString directly would
// encode it as UTF-8 and turn the single byte 0xE9 into two, which names a different file.
std::string Text(const QString& text) { return text.toLatin1().toStdString(); }

// Only for options that take a value: `needs` is empty for a switch, and the message would break
// off after "needs".
[[noreturn]] void NeedsValue(const KnownOption& known) {
    throw BadRequest(Dashed(known.name) + " needs " + known.needs);
}

// Why QCommandLineParser refused the arguments, in basisdump's words.
[[noreturn]] void RejectUnparsed(const QCommandLineParser& parser, const QStringList& arguments) {
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        const QString name = unknown.first();
        // Qt reports unknown names without their dashes. One dash is assumed, and the loop changes
        // it to two if the arguments hold the name in that form, alone or followed by "=", so the
        // message shows what the user typed.
        std::string spelled = "-" + Text(name);
        for (const QString& argument : arguments)
            if (argument == "--" + name || argument.startsWith("--" + name + "="))
                spelled = "--" + Text(name);
        throw BadRequest("unknown option '" + spelled + "'; the options are " + OptionList());
    }
    // Entry 0 is the program name. A bare "--" ends the options, so nothing after it can be the
    // cause.
    for (qsizetype i = 1; i < arguments.size() && arguments[i] != "--"; ++i) {
        const std::string argument = Text(arguments[i]);
        if (argument.rfind("--", 0) != 0) continue;
        const std::size_t equals = argument.find('=');
        // For "--size=8", `equals` is 6 and the count 4, which gives "size". Without an equals
        // sign the count is a huge number, and substr cuts it off at the end of the text.
        const KnownOption* known = FindOption(argument.substr(2, equals - 2));
        if (!known) continue;
        if (!known->value && equals != std::string::npos)
            throw BadRequest("option " + Dashed(known->name) + " takes no value");
        // A value can be missing in this sense only at the very end, because elsewhere the parser
        // takes the next argument as the value, whatever it looks like. The GivenOptions
        // constructor catches that other case with LooksLikeOption.
        if (known->value && equals == std::string::npos && i + 1 == arguments.size())
            NeedsValue(*known);
    }
    // The loop looks only at arguments with two dashes, so what it does not recognise ends here
    // with Qt's own wording.
    throw BadRequest(Text(parser.errorText()));
}

// A value that looks like an option: the option before it lacks its value.
bool LooksLikeOption(const std::string& text) {
    // A lone "-" is a valid value, standard output, and "-5" is let through so that IntegerIn can
    // refuse it with the allowed range. A file name such as "-x" is taken for an option even when
    // written as --output=-x; "./-x" gets past this test.
    return text.size() > 1 && text[0] == '-' && !(text[1] >= '0' && text[1] <= '9');
}

// The arguments as QCommandLineParser reads them, checked for the rules
// that hold whatever the task: known options, each at most once, values
// that are no options, and no other arguments.
class GivenOptions {
public:
    explicit GivenOptions(const std::vector<std::string>& arguments) {
        // Makes "-size 8" mean the same as "--size 8". By default Qt would read it as the separate
        // one-letter options s, i, z and e.
        parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        for (const KnownOption& known : Options()) {
            QStringList names{QString::fromLatin1(known.name)};
            if (std::string_view(known.name) == "help") names.prepend(QStringLiteral("h"));
            QCommandLineOption option(names, QString::fromStdString(known.help));
            if (known.value) option.setValueName(QString::fromLatin1(known.value));
            parser_.addOption(option);
        }
        // parse() takes the first entry for the program name and skips it, so without this
        // placeholder the first real argument would be lost. Unlike process(), parse() reports an
        // error by returning false and does not end the program.
        QStringList all{QStringLiteral("basisdump")};
        for (const std::string& argument : arguments) all << Latin1(argument);
        if (!parser_.parse(all)) RejectUnparsed(parser_, all);

        const QStringList positional = parser_.positionalArguments();
        if (!positional.isEmpty())
            throw BadRequest("unexpected argument '" + Text(positional.first()) +
                             "'; basisdump takes options only (see --help)");
        const QStringList given = parser_.optionNames();
        for (const QString& name : given) {
            // optionNames() lists the names as they were typed, once for each time, and holds only
            // registered ones, so after "h" is translated the lookup cannot fail. The count finds
            // "-h -h"; the second half of `twice` finds "-h --help", where each name occurs once.
            const KnownOption* known = FindOption(Text(name == "h" ? "help" : name));
            const bool twice =
                given.count(name) > 1 ||
                (known == FindOption("help") && given.contains("h") && given.contains("help"));
            if (twice) throw BadRequest(Dashed(known->name) + " is given more than once");
            if (known->value && LooksLikeOption(Value(known->name))) NeedsValue(*known);
        }
    }

    // Qt resolves aliases here, so Has("help") is also true when only -h was given.
    bool Has(const char* name) const { return parser_.isSet(QString::fromLatin1(name)); }
    // Gives an empty string when the option is absent, so callers ask Has() first. Qt would return
    // the last of several values, but the constructor has already refused repeated options.
    std::string Value(const char* name) const {
        return Text(parser_.value(QString::fromLatin1(name)));
    }
    bool Empty() const { return parser_.optionNames().isEmpty(); }

private:
    QCommandLineParser parser_;
};

}  // namespace

DumpOptions ParseDumpOptions(const std::vector<std::string>& arguments) {
    const GivenOptions given(arguments);
    DumpOptions options;
    // Help wins over whatever else was asked for, and no value is converted. The general rules
    // have already run, though, so an unknown or repeated option next to --help is still refused.
    if (given.Has("help")) return options;  // Task::Help
    if (given.Empty())
        throw BadRequest("nothing to do: give --order N --index C, or --filters N (see --help)");

    // The wavelet is named once: by --family and its order, or by a name
    // that says both.
    const bool familyNamed = given.Has("family");
    // Needed by both tasks, so it is read before either branch. A misspelt family is therefore
    // reported before any conflict between --family and --wavelet.
    const WaveletFamily family =
        familyNamed ? FamilyIn(given.Value("family")) : BasisRequest{}.family;
    if (given.Has("filters")) {
        if (given.Has("wavelet"))
            throw BadRequest(
                "--filters names its wavelet itself (--filters sym8, or --family symlets "
                "--filters 8); drop --wavelet");
        // An option added to the table that matters only to a basis function belongs in kBasisOnly
        // as well; otherwise a --filters run would accept it and ignore it.
        for (const char* name : kBasisOnly)
            if (given.Has(name))
                throw BadRequest("--filters cannot be combined with " + Dashed(name) +
                                 "; it writes the two filters only");
        options.task = DumpOptions::Task::Filters;
        const std::string value = given.Value("filters");
        if (LooksLikeOrder(value)) {
            options.filters = {family, OrderIn("--filters", value, family, familyNamed)};
        } else {
            // The name is looked up before the conflict with --family is raised, so a misspelt
            // name is reported as such and the user is not told to drop --family for a wavelet
            // that does not exist.
            options.filters = WaveletIn("--filters", value);
            if (familyNamed)
                throw BadRequest("--filters " + value +
                                 " names the family itself; drop --family, or give --filters "
                                 "an order");
        }
    } else {
        options.task = DumpOptions::Task::Basis;
        BasisRequest& basis = options.basis;
        if (given.Has("wavelet")) {
            for (const char* name : {"family", "order"})
                if (given.Has(name))
                    throw BadRequest("--wavelet names the family and the order; drop " +
                                     Dashed(name) + ", or give --family and --order instead");
            const WaveletChoice wavelet = WaveletIn("--wavelet", given.Value("wavelet"));
            basis.family = wavelet.family;
            basis.order = wavelet.order;
        } else {
            basis.family = family;
            // A missing order leaves the 0 from BasisRequest, which is no valid order. It is
            // refused further down, once size, levels and mode have been checked.
            if (given.Has("order"))
                basis.order = OrderIn("--order", given.Value("order"), family, familyNamed);
        }
        // Has to come before the index is read, because the size is the index's upper bound and
        // appears in its messages.
        if (given.Has("size")) basis.size = SizeIn(given.Value("size"));
        // There is no upper limit tied to the size, because surplus levels simply do not run: with
        // 1024 samples, 50 levels have the effect of 10.
        if (given.Has("levels"))
            basis.levels = IntegerIn("--levels", given.Value("levels"), 1,
                                     std::numeric_limits<int>::max(), "a positive integer");
        // The default is wseWrap, so any other mode below can only have come from --mode, and the
        // refusal always has a value to quote.
        if (given.Has("mode")) basis.mode = ModeIn(given.Value("mode"));
        // The step of any filter pair extends periodically only.
        if (basis.family != WaveletFamily::Daubechies && basis.mode != wseWrap)
            RejectValue("--mode",
                        std::string(QTX::MemberName(wseWrap)) + " for " +
                            NamesOf(basis.family).option + " (they extend periodically)",
                        given.Value("mode"));
        if (!given.Has("order") && !given.Has("wavelet"))
            throw BadRequest("--order is missing: give the order of the wavelet, " +
                             FamilyOrders(family, familyNamed) + ", or --wavelet NAME");
        const std::string indexRange =
            "an integer from 1 to the size (" + std::to_string(basis.size) + ")";
        if (!given.Has("index"))
            throw BadRequest("--index is missing: give the coefficient index, " + indexRange);
        // Coefficients count from 1, so with --size 8 the valid indices are 1 to 8, both included.
        basis.index = IntegerIn("--index", given.Value("index"), 1, basis.size, indexRange);
    }

    if (given.Has("format")) options.format = FormatIn(given.Value("format"));
    options.exact = given.Has("exact");
    options.force = given.Has("force");
    // All three paths must be stored before the checks below, since WantsPicture, WritesNumbers
    // and NamesAFile answer from them.
    if (given.Has("output")) options.outputPath = FileNameIn("--output", given.Value("output"));
    if (given.Has("png")) options.pngPath = FileNameIn("--png", given.Value("png"));
    if (given.Has("svg")) options.svgPath = FileNameIn("--svg", given.Value("svg"));

    // An option the run would ignore is refused, so that no one relies on it.
    for (const char* name : {"width", "height"})
        if (given.Has(name) && !options.WantsPicture())
            throw BadRequest(Dashed(name) + " sets the size of a picture; add --png or --svg");
    // A --filters run always writes numbers, so this refuses only basis runs that draw a picture
    // and give no --output. With --png a.png --output - the numbers are written and both options
    // are accepted.
    for (const char* name : {"format", "exact"})
        if (given.Has(name) && !options.WritesNumbers())
            throw BadRequest(Dashed(name) +
                             " shapes the numbers, and only pictures are written; add --output "
                             "FILE for the numbers");
    if (options.force && !options.NamesAFile())
        throw BadRequest(
            "--force replaces output files, and every output goes to standard output; drop it");
    // Read only after a picture is known to be wanted, so --width without --png or --svg is
    // answered with the missing picture even if its number is bad too.
    if (given.Has("width")) options.width = PixelsIn("--width", given.Value("width"));
    if (given.Has("height")) options.height = PixelsIn("--height", given.Value("height"));
    return options;
}

// Joins fixed passages with two generated lists, the options from Options() and the exit statuses
// from kExitStatusMeanings. A new option appears in the list by itself, but the usage lines at the
// top are written by hand.
std::string HelpText() {
    std::string text =
        R"(Usage: basisdump --order N --index C [--family F] [--size S] [--levels K]
                 [--mode MODE] [--exact] [--format FORMAT] [--output FILE]
                 [--png FILE] [--svg FILE] [--width W] [--height H] [--force]
   or: basisdump --wavelet NAME --index C [the same options but --family]
   or: basisdump --filters N [--family F] [--exact] [--format FORMAT]
                 [--output FILE] [--force]
   or: basisdump --filters NAME [--exact] [--format FORMAT] [--output FILE]
                 [--force]

Writes one basis function as the basisview window computes it: a buffer of
S zeros, coefficient C set to 1, K inverse levels with the wavelet's
filters, then samples 1 ... S. Or writes the wavelet's two filters.

The wavelet is named once: by --family (Daubechies unless given) and
--order, or by --wavelet alone, or for --filters by its value alone (an
order, of --family, or a name such as sym8). Giving --wavelet with --order,
--family or --filters, or --family with a named --filters, is refused.

Daubechies wavelets run on the viewer's own component, in each of its
modes. Symlets and coiflets run, level by level, on the engine's step of any
filter pair in PyWavelets' mode 'periodization', with the coefficients where
the component keeps them (PyWavelets' [cA_K, cD_K, ..., cD_1]). That step is
the component's wrap but for where its output starts: with filters of F
taps, the component's sample n is periodization's sample n + F/2 - 1, round
the stretch. basisdump turns each step's output so, and the three families
line up as their filters do (sym2 writes the bits of db2). Symlets and
coiflets take --mode wrap only.
)";
    constexpr std::size_t kDescriptionColumn = 20;
    for (const KnownOption& known : Options()) {
        // Only the first group gets a blank line before its heading. The test compares pointers,
        // not texts, which is enough because the first entry is compared with itself.
        if (known.section)
            text += std::string(known.section == Options().front().section ? "\n" : "") +
                    known.section + "\n";
        std::string names =
            std::string_view(known.name) == "help" ? "  -h, --help" : "  " + Dashed(known.name);
        if (known.value) names += std::string(" ") + known.value;
        // At least two blanks follow the names. "  --order N" has 11 characters and is filled up
        // to 20; names of more than 18 characters would push their first help line out of the
        // column.
        names.resize(std::max(names.size() + 2, kDescriptionColumn), ' ');
        std::string_view help = known.help;
        // Prints one line of the help text per round, with the names before the first and blanks
        // before the rest. For "ab\ncd" the first round prints "ab" and drops 3 characters; the
        // second finds no line break, prints "cd" and drops 2, which ends the loop. An option with
        // an empty help text would not be listed at all.
        for (bool first = true; !help.empty(); first = false) {
            const std::size_t end = std::min(help.find('\n'), help.size());
            text += (first ? names : std::string(kDescriptionColumn, ' ')) +
                    std::string(help.substr(0, end)) + "\n";
            help.remove_prefix(std::min(end + 1, help.size()));
        }
    }
    text += R"(
Samples are written with 17 significant digits and filter values with 21,
enough to read back the double and the Extended value exactly. With --png or
--svg the numbers are written only to a file named by --output. A FILE of -
is standard output. Options take their value as --option=value or --option
value; each option may be given once. An option that the run would ignore
is refused.

Files are written whole or not at all, and only regular files are written:
a FILE that is a folder, a device, a named pipe, a socket, a broken symbolic
link or a link loop is refused. A symbolic link to a regular file stands for
that file. Without --force an existing file is never replaced, not even one
that appears while basisdump writes.

Exit status:
)";
    for (const ExitStatusMeaning& entry : kExitStatusMeanings) {
        std::string_view meaning = entry.meaning;
        for (bool first = true; !meaning.empty(); first = false) {
            const std::size_t end = std::min(meaning.find('\n'), meaning.size());
            // Two blanks, the number and two blanks make five characters for a one-digit status,
            // which is why continuation lines are indented by five. A status of two digits would
            // break the alignment.
            text += (first ? "  " + std::to_string(static_cast<int>(entry.status)) + "  "
                           : std::string(5, ' ')) +
                    std::string(meaning.substr(0, end)) + "\n";
            // The minimum matters on the last line, where no line break follows: remove_prefix
            // must not be asked for more characters than are left.
            meaning.remove_prefix(std::min(end + 1, meaning.size()));
        }
    }
    return text;
}
