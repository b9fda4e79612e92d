/*
 * Turns a computed basis function or a wavelet's filter pair into a table. Each writer fills a
 * TableLayout with the describing fields and columns, then hands WriteTable a row count and a
 * lambda that fills the cells of one row. The lambdas capture by reference and run over data the
 * writer holds as a parameter or a local. With options.exact the layout gains columns and the
 * lambda gains cells, and both must change together.
 */
#include "number_tables.h"

#include <string>
#include <utility>
#include <vector>

#include "QTX_wavelet_types.h"
#include "number_text.h"
#include "table_writer.h"

namespace {

// Adds the quotes but escapes nothing, so the text must hold no quote, backslash or control
// character.
std::string JsonText(const std::string& text) { return '"' + text + '"'; }

// The wavelet, as JSON fields. Daubechies, the family of the first files,
// goes without "family", so that those stay as they were.
std::vector<std::pair<std::string, std::string>> WaveletFields(WaveletFamily family, int order) {
    std::vector<std::pair<std::string, std::string>> fields;
    if (family != WaveletFamily::Daubechies)
        fields.emplace_back("family", JsonText(NamesOf(family).option));
    fields.emplace_back("order", std::to_string(order));
    return fields;
}

}  // namespace

void WriteBasisTable(QIODevice& out, const DumpOptions& options, const BasisFunction& basis) {
    const BasisRequest& request = options.basis;
    TableLayout layout;
    layout.about = WaveletFields(request.family, request.order);
    // The values are JSON text already: numbers go in bare, the mode name with its quotes.
    layout.about.insert(layout.about.end(), {{"index", std::to_string(request.index)},
                                             {"size", std::to_string(request.size)},
                                             {"levels", std::to_string(request.levels)},
                                             {"mode", JsonText(QTX::MemberName(request.mode))}});
    layout.rowsName = "samples";
    layout.columns = {"index", "value"};
    layout.textColumns = {false, false};
    if (options.exact) {
        layout.columns.push_back("exact");
        // Kept parallel to columns, one flag each; a hex float is no JSON number, so it has to be
        // quoted.
        layout.textColumns.push_back(true);
    }
    WriteTable(out, options.format, layout, basis.values.size(),
               [&](std::size_t row, std::vector<std::string>& cells) {
                   // Rows count from 0 but samples from 1: row 0 shows index 1 beside
                   // basis.values[0].
                   cells[0] = std::to_string(row + 1);
                   cells[1] = DoubleText(basis.values[row]);
                   if (options.exact) cells[2] = ExtendedHex(basis.exact[row]);
               });
}

void WriteFilterTable(QIODevice& out, const DumpOptions& options) {
    const QTX::TFilterPair filters = FiltersOf(options.filters.family, options.filters.order);
    const std::vector<Extended>& lowPass = filters.LowPass;
    const std::vector<Extended>& highPass = filters.HighPass;

    TableLayout layout;
    layout.about = WaveletFields(options.filters.family, options.filters.order);
    layout.rowsName = "taps";
    layout.columns = {"k", "lowpass", "highpass"};
    layout.textColumns = {false, false, false};
    if (options.exact) {
        layout.columns.insert(layout.columns.end(), {"lowpass_exact", "highpass_exact"});
        layout.textColumns.insert(layout.textColumns.end(), {true, true});
    }
    // The low-pass length sets the row count, and highPass is read at the same k, so it must be at
    // least as long.
    WriteTable(out, options.format, layout, lowPass.size(),
               [&](std::size_t k, std::vector<std::string>& cells) {
                   cells[0] = std::to_string(k);
                   cells[1] = ExtendedText(lowPass[k]);
                   cells[2] = ExtendedText(highPass[k]);
                   if (options.exact) {
                       cells[3] = ExtendedHex(lowPass[k]);
                       cells[4] = ExtendedHex(highPass[k]);
                   }
               });
}
