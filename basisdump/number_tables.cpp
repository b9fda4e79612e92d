#include "number_tables.h"

#include <string>

#include "QTX_wavelet.h"
#include "number_text.h"
#include "table_writer.h"

namespace {

std::string JsonText(const std::string& text) { return '"' + text + '"'; }

}  // namespace

void WriteBasisTable(QIODevice& out, const DumpOptions& options, const BasisFunction& basis) {
    const BasisRequest& request = options.basis;
    TableLayout layout;
    layout.about = {{"order", std::to_string(request.order)},
                    {"index", std::to_string(request.index)},
                    {"size", std::to_string(request.size)},
                    {"levels", std::to_string(request.levels)},
                    {"mode", JsonText(QTX::MemberName(request.mode))}};
    layout.rowsName = "samples";
    layout.columns = {"index", "value"};
    layout.textColumns = {false, false};
    if (options.exact) {
        layout.columns.push_back("exact");
        layout.textColumns.push_back(true);
    }
    WriteTable(out, options.format, layout, basis.values.size(),
               [&](std::size_t row, std::vector<std::string>& cells) {
                   cells[0] = std::to_string(row + 1);
                   cells[1] = DoubleText(basis.values[row]);
                   if (options.exact) cells[2] = ExtendedHex(basis.exact[row]);
               });
}

void WriteFilterTable(QIODevice& out, const DumpOptions& options) {
    TWavelet1D wavelet;
    wavelet.SetOrder(options.filterOrder);
    const auto lowPass = wavelet.LowPass();
    const auto highPass = wavelet.HighPass();

    TableLayout layout;
    layout.about = {{"order", std::to_string(options.filterOrder)}};
    layout.rowsName = "taps";
    layout.columns = {"k", "lowpass", "highpass"};
    layout.textColumns = {false, false, false};
    if (options.exact) {
        layout.columns.insert(layout.columns.end(), {"lowpass_exact", "highpass_exact"});
        layout.textColumns.insert(layout.textColumns.end(), {true, true});
    }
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
