// basisdump's numbers: every sample and every filter tap as the component
// holds it, to the bit, in each of the three formats.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cstdlib>
#include <vector>

#include "QTX_wavelet.h"
#include "dump_program.h"
#include "hex.h"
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
};

// The viewer's sequence on the component itself.
void Synthesise(TWavelet1D& wavelet, const BasisCase& c) {
    wavelet.SetSize(c.size);
    wavelet.SetSignalExtMode(c.extMode);
    SynthesiseAsTheViewerDoes(wavelet, c.order, c.index, c.levels);
}

QStringList BasisArguments(const BasisCase& c) {
    return {"--order",  QString::number(c.order),
            "--index",  QString::number(c.index),
            "--size",   QString::number(c.size),
            "--levels", QString::number(c.levels),
            "--mode",   c.mode};
}

Extended ParseExtended(const std::string& text) {
    return Narrowed(std::strtold(text.c_str(), nullptr));
}

}  // namespace

// The viewer's own case, the first functions, wavelets at the edges, each
// mode, filters far longer than the buffer, a single sample, and fewer
// levels than the buffer has.
TEST(DumpNumbers, SamplesAreTheComponentsToTheBit) {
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
    };
    for (const BasisCase& c : cases) {
        SCOPED_TRACE(BasisArguments(c).join(' ').toStdString());
        TWavelet1D wavelet;
        Synthesise(wavelet, c);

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
            const Extended expected = wavelet.Data()[static_cast<std::size_t>(i - 1)];
            ASSERT_EQ(Hex(value), Hex(wavelet.GetElement(i)))
                << "sample " << i << ": " << fields[1];
            ASSERT_TRUE(SameBits(exact, expected))
                << "sample " << i << ": expected " << Hex(expected) << ", written " << fields[2];
        }
    }
}

// --opt=value and --opt value mean the same, - is standard output, and the
// defaults are the viewer's: 1024 samples, ten levels, wrap, CSV.
TEST(DumpNumbers, OptionFormsAndDefaultsAgree) {
    const DumpRun shortest = RunDumpProgram({"--order=4", "--index=7"});
    const DumpRun spelledOut =
        RunDumpProgram({"--order", "4", "--index", "7", "--size=1024", "--levels", "10", "--mode",
                        "wrap", "--format=csv", "--output", "-"});
    ASSERT_EQ(shortest.status, 0) << shortest.err.toStdString();
    ASSERT_EQ(spelledOut.status, 0) << spelledOut.err.toStdString();
    EXPECT_EQ(shortest.out, spelledOut.out);
    EXPECT_EQ(Lines(shortest.out).size(), 1025u);
}

// TSV is CSV with tabs; JSON carries the same numbers and the request.
TEST(DumpNumbers, TheThreeFormatsCarryTheSameValues) {
    const QStringList request = {"--order", "6",      "--index",   "9",      "--size",
                                 "128",     "--mode", "symmetric", "--exact"};
    const DumpRun csv = RunDumpProgram(request);
    const DumpRun tsv = RunDumpProgram(QStringList(request) << "--format"
                                                            << "tsv");
    const DumpRun json = RunDumpProgram(QStringList(request) << "--format=json");
    ASSERT_EQ(csv.status, 0) << csv.err.toStdString();
    ASSERT_EQ(tsv.status, 0) << tsv.err.toStdString();
    ASSERT_EQ(json.status, 0) << json.err.toStdString();

    EXPECT_EQ(QByteArray(tsv.out).replace('\t', ','), csv.out);
    EXPECT_FALSE(csv.out.contains('\t'));

    QJsonParseError error;
    const QJsonObject document = QJsonDocument::fromJson(json.out, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_EQ(document["order"].toInt(), 6);
    EXPECT_EQ(document["index"].toInt(), 9);
    EXPECT_EQ(document["size"].toInt(), 128);
    EXPECT_EQ(document["levels"].toInt(), 10);
    EXPECT_EQ(document["mode"].toString(), "symmetric");
    const QJsonArray samples = document["samples"].toArray();
    const std::vector<std::string> rows = Lines(csv.out);
    ASSERT_EQ(static_cast<std::size_t>(samples.size()) + 1, rows.size());
    for (qsizetype i = 0; i < samples.size(); ++i) {
        const std::vector<std::string> fields = Fields(rows[static_cast<std::size_t>(i) + 1]);
        const QJsonObject sample = samples[i].toObject();
        EXPECT_EQ(sample["index"].toInt(), i + 1);
        EXPECT_EQ(Hex(sample["value"].toDouble()), Hex(std::strtod(fields[1].c_str(), nullptr)))
            << "sample " << i + 1;
        EXPECT_EQ(sample["exact"].toString().toStdString(), fields[2]) << "sample " << i + 1;
    }
}

// LowPass and HighPass as the component builds them for the order: the
// hex floats are their bits, and the 21-digit decimals read back to them.
TEST(DumpNumbers, FiltersAreTheComponentsToTheBit) {
    for (const int order : {1, 2, 17, 30}) {
        SCOPED_TRACE("order " + std::to_string(order));
        TWavelet1D wavelet;
        wavelet.SetOrder(order);
        const DumpRun run = RunDumpProgram({"--filters", QString::number(order), "--exact"});
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        const std::vector<std::string> lines = Lines(run.out);
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(2 * order) + 1);
        EXPECT_EQ(lines[0], "k,lowpass,highpass,lowpass_exact,highpass_exact");
        for (std::size_t k = 0; k < static_cast<std::size_t>(2 * order); ++k) {
            const std::vector<std::string> fields = Fields(lines[k + 1]);
            ASSERT_EQ(fields.size(), 5u) << lines[k + 1];
            EXPECT_EQ(fields[0], std::to_string(k));
            const Extended low = wavelet.LowPass()[k];
            const Extended high = wavelet.HighPass()[k];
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

// --output puts the numbers in a file, and standard output stays empty.
TEST(DumpNumbers, OutputFileHoldsWhatStandardOutputWould) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const DumpRun toScreen = RunDumpProgram({"--filters", "3", "--format", "json"});
    const DumpRun toFile = RunDumpProgram(
        {"--filters", "3", "--format", "json", "--output", "taps.json"}, folder.path());
    ASSERT_EQ(toFile.status, 0) << toFile.err.toStdString();
    EXPECT_TRUE(toFile.out.isEmpty());
    QFile written(folder.filePath("taps.json"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), toScreen.out);
}
