#pragma once

#include <string>
#include <vector>

#include "QTX_wavelet.h"
#include "basis_display.h"
#include "wavelet_family.h"

enum class OutputFormat { Csv, Tsv, Json };

// One basis function as the viewer computes it, on a buffer of `size`.
// Only Daubechies has the three modes; the other families have wseWrap,
// which is PyWavelets' periodization.
struct BasisRequest {
    WaveletFamily family = WaveletFamily::Daubechies;
    int order = 0;
    int index = 0;
    int size = kViewerSize;
    int levels = kViewerLevels;
    TWLSigExtMode mode = wseWrap;
};

struct DumpOptions {
    enum class Task { Help, Basis, Filters };
    Task task = Task::Help;

    BasisRequest basis;                                   // Task::Basis
    WaveletChoice filters{WaveletFamily::Daubechies, 0};  // Task::Filters

    OutputFormat format = OutputFormat::Csv;
    bool exact = false;
    bool force = false;
    std::string outputPath;  // the numbers; empty: standard output
    std::string pngPath;     // empty: no picture
    std::string svgPath;
    int width = 618;  // the viewer's chart
    int height = 473;

    bool WantsPicture() const { return !pngPath.empty() || !svgPath.empty(); }
    // Filters are always written; a basis function's numbers unless only
    // pictures are asked for.
    bool WritesNumbers() const {
        return task == Task::Filters || !outputPath.empty() || !WantsPicture();
    }
    // Standard output carries the numbers unless --output names a file or
    // the run draws a picture.
    bool NumbersToStandardOutput() const { return outputPath.empty() && !WantsPicture(); }
    // Some output goes to a file, not to standard output ("-").
    bool NamesAFile() const {
        for (const std::string* path : {&outputPath, &pngPath, &svgPath})
            if (!path->empty() && *path != "-") return true;
        return false;
    }
};

// Parses the arguments after the program name. Throws BadRequest with a
// one-line message that says what is wrong and what is allowed.
DumpOptions ParseDumpOptions(const std::vector<std::string>& arguments);

std::string HelpText();
