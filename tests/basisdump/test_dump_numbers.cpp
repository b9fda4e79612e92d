// basisdump's numbers: every sample and every filter tap as the component
// holds it (for Symlets and Coiflets, as the engine's step gives it), to the
// bit, in each of the three formats.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "QTX_filter_families.h"
#include "QTX_wavelet.h"
#include "dump_program.h"
#include "hex.h"
#include "step_chain.h"
#include "viewer_sequence.h"
#include "wide_value.h"

namespace {

struct BasisCase {
    int order;
    int index;
    int size;
    int levels;
    const char* mode;
    TWLSigExtMode extMode;
    const char* family = nullptr;  // --family's value; the default (Daubechies) if null
};

// PyWavelets' (and the engine's) name of each family but the component's.
const char* EngineFamily(const std::string& family) {
    return family == "symlets" ? "sym" : family == "coiflets" ? "coif" : "?";
}

// Daubechies: the viewer's sequence on the component itself; the other
// families: the step's chain.
std::vector<Extended> Synthesised(const BasisCase& c) {
    if (c.family && std::string(c.family) != "daubechies")
        return SynthesisedOnTheStep(QTX::FamilyFilters(EngineFamily(c.family), c.order), c.index,
                                    c.size, c.levels);
    TWavelet1D wavelet;
    wavelet.SetSize(c.size);
    wavelet.SetSignalExtMode(c.extMode);
    SynthesiseAsTheViewerDoes(wavelet, c.order, c.index, c.levels);
    return {wavelet.Data().begin(), wavelet.Data().end()};
}

QStringList BasisArguments(const BasisCase& c) {
    QStringList arguments = {"--order",  QString::number(c.order),
                             "--index",  QString::number(c.index),
                             "--size",   QString::number(c.size),
                             "--levels", QString::number(c.levels),
                             "--mode",   c.mode};
    if (c.family) arguments << "--family" << c.family;
    return arguments;
}

Extended ParseExtended(const std::string& text) {
    return Narrowed(std::strtold(text.c_str(), nullptr));
}

// How far two computations of the chain may lie apart when each rounds
// every product and sum to Extended in an order of its own: per step,
// the inputs' bound carried through the filters' magnitudes, plus
// gamma_F = F u / (1 - F u) of the terms' magnitudes (F terms an output),
// for each of the two. The magnitudes run through the same step with |h|
// and |g|; their own rounding is a relative F u, far inside the bound.
std::vector<Extended> ApartAtMost(const QTX::TFilterPair& filters, const BasisCase& c) {
    QTX::TFilterPair absolute = filters;
    for (auto* taps : {&absolute.LowPass, &absolute.HighPass})
        for (Extended& tap : *taps) tap = Narrowed(std::fabs(Wide(tap)));
    const long double terms = static_cast<long double>(filters.LowPass.size());
    const long double gamma = terms * 0x1p-64L / (1 - terms * 0x1p-64L);
    // |values| and the bound of one computation's error, both after each
    // step: the single 1 is exact.
    std::vector<Extended> magnitude(static_cast<std::size_t>(c.size));
    std::vector<Extended> bound(magnitude.size());
    QTX::StoreFromDouble(magnitude[static_cast<std::size_t>(c.index - 1)], 1.0);
    const auto turn = static_cast<std::ptrdiff_t>(filters.LowPass.size() / 2 - 1);
    for (int length = 2, step = 0; length <= c.size && step < c.levels; length *= 2, ++step) {
        const auto half = static_cast<std::size_t>(length / 2);
        std::vector<Extended> magnitudeOut(2 * half), boundOut(2 * half);
        const std::span<const Extended> magnitudes(magnitude.data(), 2 * half);
        const std::span<const Extended> bounds(bound.data(), 2 * half);
        QTX::DwtSynthesis(magnitudes.first(half), magnitudes.subspan(half), absolute.LowPass,
                          absolute.HighPass, dwmPeriodization, magnitudeOut);
        QTX::DwtSynthesis(bounds.first(half), bounds.subspan(half), absolute.LowPass,
                          absolute.HighPass, dwmPeriodization, boundOut);
        for (auto* out : {&magnitudeOut, &boundOut})
            std::rotate(out->begin(), out->begin() + turn % length, out->end());
        for (std::size_t n = 0; n < 2 * half; ++n) {
            magnitude[n] = magnitudeOut[n];
            bound[n] = Narrowed(Wide(boundOut[n]) + gamma * Wide(magnitudeOut[n]));
        }
    }
    for (Extended& b : bound) b = Narrowed(2 * Wide(b));
    return bound;
}

}  // namespace

// The viewer's own case, the first functions, wavelets at the edges, each
// mode, filters far longer than the buffer, a single sample, and fewer
// levels than the buffer has; for Symlets and Coiflets the same kinds of
// case, with the longest filters of each.
TEST(DumpNumbers, SamplesAreTheirSynthesisToTheBit) {
    const BasisCase cases[] = {
        {1, 2, 1024, 10, "wrap", wseWrap},
        {2, 5, 1024, 10, "wrap", wseWrap},
        {13, 1, 1024, 10, "wrap", wseWrap},
        {7, 300, 1024, 10, "zeropad", wseZeroPad},
        {30, 1024, 1024, 10, "symmetric", wseSymmetric},
        {30, 3, 64, 10, "wrap", wseWrap},
        {5, 17, 4096, 3, "symmetric", wseSymmetric},
        {9, 77, 256, 8, "zeropad", wseZeroPad},
        {20, 2, 2, 1, "zeropad", wseZeroPad},
        {3, 1, 1, 10, "wrap", wseWrap},
        {4, 7, 1024, 10, "wrap", wseWrap, "daubechies"},
        {8, 37, 1024, 10, "wrap", wseWrap, "symlets"},
        {2, 2, 1024, 10, "wrap", wseWrap, "symlets"},
        {30, 3, 64, 10, "wrap", wseWrap, "symlets"},
        {6, 17, 4096, 3, "wrap", wseWrap, "symlets"},
        {5, 7, 1024, 10, "wrap", wseWrap, "coiflets"},
        {1, 1024, 1024, 10, "wrap", wseWrap, "coiflets"},
        {10, 77, 256, 8, "wrap", wseWrap, "coiflets"},
        {17, 500, 1024, 10, "wrap", wseWrap, "coiflets"},
        {3, 1, 1, 10, "wrap", wseWrap, "coiflets"},
    };
    for (const BasisCase& c : cases) {
        SCOPED_TRACE(BasisArguments(c).join(' ').toStdString());
        const std::vector<Extended> data = Synthesised(c);

        const DumpRun run = RunDumpProgram(BasisArguments(c) << "--exact");
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        const std::vector<std::string> lines = Lines(run.out);
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(c.size) + 1);
        EXPECT_EQ(lines[0], "index,value,exact");
        for (int i = 1; i <= c.size; ++i) {
            const std::vector<std::string> fields = Fields(lines[static_cast<std::size_t>(i)]);
            ASSERT_EQ(fields.size(), 3u) << lines[static_cast<std::size_t>(i)];
            EXPECT_EQ(fields[0], std::to_string(i));
            const double value = std::strtod(fields[1].c_str(), nullptr);
            const Extended exact = ParseExtended(fields[2]);
            const Extended expected = data[static_cast<std::size_t>(i - 1)];
            ASSERT_EQ(Hex(value), Hex(QTX::RoundedToDouble(expected)))
                << "sample " << i << ": " << fields[1];
            ASSERT_TRUE(SameBits(exact, expected))
                << "sample " << i << ": expected " << Hex(expected) << ", written " << fields[2];
        }
    }
}

// The chain basisdump runs for Symlets and Coiflets, run with Daubechies
// filters, gives the component's wrap within the rounding of the two: the
// turned periodization step is the component's step, at every length, for
// filters shorter and longer than the stretch, over all levels and fewer.
// (Where a sample has one term at each step, the bits are the same; where
// terms meet, the two add them in their own orders, a few units in the
// last place of the function's largest sample apart.)
TEST(DumpNumbers, TheTurnedStepIsTheComponentsWrap) {
    const BasisCase cases[] = {
        {1, 2, 1024, 10, "wrap", wseWrap},  {2, 5, 1024, 10, "wrap", wseWrap},
        {4, 7, 1024, 10, "wrap", wseWrap},  {10, 37, 4096, 12, "wrap", wseWrap},
        {30, 3, 64, 10, "wrap", wseWrap},   {30, 1000, 2048, 5, "wrap", wseWrap},
        {7, 1, 8, 30, "wrap", wseWrap},     {17, 40000, 65536, 16, "wrap", wseWrap},
        {23, 130, 256, 8, "wrap", wseWrap},
    };
    for (const BasisCase& c : cases) {
        SCOPED_TRACE(BasisArguments(c).join(' ').toStdString());
        const QTX::TFilterPair filters = QTX::FamilyFilters("db", c.order);
        const std::vector<Extended> component = Synthesised(c);
        const std::vector<Extended> chain =
            SynthesisedOnTheStep(filters, c.index, c.size, c.levels);
        const std::vector<Extended> bound = ApartAtMost(filters, c);
        ASSERT_EQ(chain.size(), component.size());
        for (std::size_t n = 0; n < chain.size(); ++n)
            ASSERT_LE(std::fabs(Wide(chain[n]) - Wide(component[n])), Wide(bound[n]))
                << "sample " << n + 1 << ": component " << Hex(component[n]) << ", chain "
                << Hex(chain[n]) << ", apart at most " << Hex(bound[n]);
    }
}

// --opt=value and --opt value mean the same, - is standard output, and the
// defaults are the viewer's: 1024 samples, ten levels, wrap, CSV.
TEST(DumpNumbers, OptionFormsAndDefaultsAgree) {
    const DumpRun shortest = RunDumpProgram({"--order=4", "--index=7"});
    const DumpRun spelledOut =
        RunDumpProgram({"--order", "4", "--index", "7", "--size=1024", "--levels", "10", "--mode",
                        "wrap", "--format=csv", "--output", "-"});
    // Both runs must have succeeded before their outputs are compared: two refusals would agree as
    // well.
    ASSERT_EQ(shortest.status, 0) << shortest.err.toStdString();
    ASSERT_EQ(spelledOut.status, 0) << spelledOut.err.toStdString();
    EXPECT_EQ(shortest.out, spelledOut.out);
    // 1024 rows and the header; equality alone would not show which size the default is.
    EXPECT_EQ(Lines(shortest.out).size(), 1025u);
}

// TSV is CSV with tabs; JSON carries the same numbers and the request.
TEST(DumpNumbers, TheThreeFormatsCarryTheSameValues) {
    const QStringList request = {"--order", "6",      "--index",   "9",      "--size",
                                 "128",     "--mode", "symmetric", "--exact"};
    const DumpRun csv = RunDumpProgram(request);
    // Appending to a copy keeps the shared request as it is for the next run.
    const DumpRun tsv = RunDumpProgram(QStringList(request) << "--format"
                                                            << "tsv");
    const DumpRun json = RunDumpProgram(QStringList(request) << "--format=json");
    ASSERT_EQ(csv.status, 0) << csv.err.toStdString();
    ASSERT_EQ(tsv.status, 0) << tsv.err.toStdString();
    ASSERT_EQ(json.status, 0) << json.err.toStdString();

    // replace() changes its array in place, hence the copy of the TSV output.
    EXPECT_EQ(QByteArray(tsv.out).replace('\t', ','), csv.out);
    EXPECT_FALSE(csv.out.contains('\t'));

    QJsonParseError error;
    // A failed parse yields an empty object here, so the error is asserted before the fields are
    // looked at.
    const QJsonObject document = QJsonDocument::fromJson(json.out, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_EQ(document["order"].toInt(), 6);
    EXPECT_EQ(document["index"].toInt(), 9);
    EXPECT_EQ(document["size"].toInt(), 128);
    EXPECT_EQ(document["levels"].toInt(), 10);
    EXPECT_EQ(document["mode"].toString(), "symmetric");
    const QJsonArray samples = document["samples"].toArray();
    const std::vector<std::string> rows = Lines(csv.out);
    // The CSV has a header and the JSON array has none; this also keeps rows[i + 1] in range.
    ASSERT_EQ(static_cast<std::size_t>(samples.size()) + 1, rows.size());
    for (qsizetype i = 0; i < samples.size(); ++i) {
        const std::vector<std::string> fields = Fields(rows[static_cast<std::size_t>(i) + 1]);
        const QJsonObject sample = samples[i].toObject();
        EXPECT_EQ(sample["index"].toInt(), i + 1);
        // The value is a JSON number, compared after reading both texts back to doubles; the exact
        // form is a JSON string and must match the CSV field character for character.
        EXPECT_EQ(Hex(sample["value"].toDouble()), Hex(std::strtod(fields[1].c_str(), nullptr)))
            << "sample " << i + 1;
        EXPECT_EQ(sample["exact"].toString().toStdString(), fields[2]) << "sample " << i + 1;
    }
}

// LowPass and HighPass as the component builds them for the order, and as
// the engine's tables give them for the other families: the hex floats are
// their bits, and the 21-digit decimals read back to them.
TEST(DumpNumbers, FiltersAreTheComponentsToTheBit) {
    const struct {
        QStringList arguments;
        const char* family;  // the engine's name
        int order;
    } cases[] = {
        {{"--filters", "1"}, "db", 1},
        {{"--filters", "2"}, "db", 2},
        {{"--filters", "17"}, "db", 17},
        {{"--filters", "30"}, "db", 30},
        {{"--filters", "haar"}, "db", 1},
        {{"--filters", "db4"}, "db", 4},
        {{"--filters", "sym8"}, "sym", 8},
        {{"--filters", "30", "--family", "symlets"}, "sym", 30},
        {{"--filters", "coif5"}, "coif", 5},
        {{"--filters", "1", "--family=coiflets"}, "coif", 1},
        {{"--filters", "coif17"}, "coif", 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        std::vector<Extended> lowPass, highPass;
        if (std::string(c.family) == "db") {
            TWavelet1D wavelet;
            wavelet.SetOrder(c.order);
            lowPass.assign(wavelet.LowPass().begin(), wavelet.LowPass().end());
            highPass.assign(wavelet.HighPass().begin(), wavelet.HighPass().end());
        } else {
            QTX::TFilterPair filters = QTX::FamilyFilters(c.family, c.order);
            lowPass = std::move(filters.LowPass);
            highPass = std::move(filters.HighPass);
        }
        const DumpRun run = RunDumpProgram(QStringList(c.arguments) << "--exact");
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        const std::vector<std::string> lines = Lines(run.out);
        ASSERT_EQ(lines.size(), lowPass.size() + 1);
        EXPECT_EQ(lines[0], "k,lowpass,highpass,lowpass_exact,highpass_exact");
        for (std::size_t k = 0; k < lowPass.size(); ++k) {
            const std::vector<std::string> fields = Fields(lines[k + 1]);
            ASSERT_EQ(fields.size(), 5u) << lines[k + 1];
            EXPECT_EQ(fields[0], std::to_string(k));
            const Extended low = lowPass[k];
            const Extended high = highPass[k];
            EXPECT_TRUE(SameBits(ParseExtended(fields[1]), low))
                << "h_" << k << " " << fields[1] << " vs " << Hex(low);
            EXPECT_TRUE(SameBits(ParseExtended(fields[2]), high))
                << "g_" << k << " " << fields[2] << " vs " << Hex(high);
            EXPECT_TRUE(SameBits(ParseExtended(fields[3]), low))
                << "h_" << k << " " << fields[3] << " vs " << Hex(low);
            EXPECT_TRUE(SameBits(ParseExtended(fields[4]), high))
                << "g_" << k << " " << fields[4] << " vs " << Hex(high);
        }
    }
}

// JSON names the family of every wavelet but Daubechies, whose files stay
// as they were before there were others.
TEST(DumpNumbers, JsonNamesEveryFamilyButDaubechies) {
    const struct {
        QStringList arguments;
        const char* family;  // null: no "family" field
        int order;
        const char* rows;
        qsizetype rowCount;
    } cases[] = {
        {{"--wavelet", "sym8", "--index", "3", "--size", "16"}, "symlets", 8, "samples", 16},
        {{"--family", "coiflets", "--order", "2", "--index", "3", "--size", "8"},
         "coiflets",
         2,
         "samples",
         8},
        {{"--filters", "coif5"}, "coiflets", 5, "taps", 30},
        {{"--filters", "4", "--family", "symlets"}, "symlets", 4, "taps", 8},
        {{"--wavelet", "haar", "--index", "2", "--size", "4"}, nullptr, 1, "samples", 4},
        {{"--family", "daubechies", "--order", "3", "--index", "2", "--size", "4"},
         nullptr,
         3,
         "samples",
         4},
        {{"--filters", "db3"}, nullptr, 3, "taps", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const DumpRun run = RunDumpProgram(QStringList(c.arguments) << "--format"
                                                                    << "json");
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        QJsonParseError error;
        const QJsonObject document = QJsonDocument::fromJson(run.out, &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
        if (c.family)
            EXPECT_EQ(document["family"].toString().toStdString(), c.family);
        else
            EXPECT_FALSE(document.contains("family")) << run.out.left(200).toStdString();
        EXPECT_EQ(document["order"].toInt(), c.order);
        EXPECT_EQ(document[c.rows].toArray().size(), c.rowCount);
        if (std::string(c.rows) == "samples") {
            EXPECT_EQ(document["mode"].toString(), "wrap");
        }
    }
}

// --output puts the numbers in a file, and standard output stays empty.
TEST(DumpNumbers, OutputFileHoldsWhatStandardOutputWould) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const DumpRun toScreen = RunDumpProgram({"--filters", "3", "--format", "json"});
    // The file name is relative and the child starts in the test's folder, so the file is looked
    // for there afterwards.
    const DumpRun toFile = RunDumpProgram(
        {"--filters", "3", "--format", "json", "--output", "taps.json"}, folder.path());
    ASSERT_EQ(toFile.status, 0) << toFile.err.toStdString();
    EXPECT_TRUE(toFile.out.isEmpty());
    QFile written(folder.filePath("taps.json"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), toScreen.out);
}
