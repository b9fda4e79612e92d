/*
 * Streams a table to a device as CSV, TSV or JSON. WriteTable owns the buffer and picks the
 * format's writer, which asks the row source for one row at a time and reuses a single vector of
 * cells. Finished lines gather in the buffer and reach the device in chunks, the remainder through
 * the last flush; a short write there becomes a WriteFailure.
 */
#include "table_writer.h"

#include <QIODevice>

#include "dump_errors.h"
#include "output_files.h"

namespace {

// Collects text and hands it to the device in large pieces.
class BufferedOutput {
public:
    // The 256 spare bytes let a short line cross the chunk limit without a reallocation.
    explicit BufferedOutput(QIODevice& out) : out_(out) { buffer_.reserve(kChunk + 256); }

    BufferedOutput& operator<<(const std::string& text) {
        buffer_ += text;
        if (buffer_.size() >= kChunk) Flush();
        return *this;
    }
    BufferedOutput& operator<<(const char* text) { return *this << std::string(text); }

    // No destructor calls this, so the owner must do it last or the tail of the text is lost.
    void Flush() {
        if (buffer_.empty()) return;
        if (out_.write(buffer_.data(), static_cast<qint64>(buffer_.size())) !=
            static_cast<qint64>(buffer_.size())) {
            throw WriteFailure("cannot write " + OutputName(out_) + ": " +
                               out_.errorString().toStdString());
        }
        buffer_.clear();
    }

private:
    static constexpr std::size_t kChunk = 1 << 16;
    QIODevice& out_;
    std::string buffer_;
};

std::string Quoted(const std::string& text) { return '"' + text + '"'; }

bool IsJsonNumber(const std::string& text) {
    // printf spells the non-finite values inf and nan; no finite decimal has an n.
    return text.find('n') == std::string::npos;
}

void WriteSeparated(BufferedOutput& out, char separator, const TableLayout& layout,
                    std::size_t rowCount, const RowSource& source) {
    // The vector is reused, so a cell the source leaves unset keeps the previous row's text.
    std::vector<std::string> cells(layout.columns.size());
    auto line = [&](const std::vector<std::string>& fields) {
        std::string text;
        for (std::size_t c = 0; c < fields.size(); ++c) {
            if (c > 0) text += separator;
            // Fields are joined unescaped: none may hold the separator or a line break.
            text += fields[c];
        }
        text += '\n';
        out << text;
    };
    line(layout.columns);
    for (std::size_t row = 0; row < rowCount; ++row) {
        source(row, cells);
        line(cells);
    }
}

void WriteJson(BufferedOutput& out, const TableLayout& layout, std::size_t rowCount,
               const RowSource& source) {
    out << "{\n";
    // The value goes out as it stands, so a string must arrive already quoted.
    for (const auto& [key, value] : layout.about) out << "  " + Quoted(key) + ": " + value + ",\n";
    out << "  " + Quoted(layout.rowsName) + ": [\n";
    std::vector<std::string> cells(layout.columns.size());
    for (std::size_t row = 0; row < rowCount; ++row) {
        source(row, cells);
        std::string text = "    {";
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (c > 0) text += ", ";
            text += Quoted(layout.columns[c]) + ": ";
            // Needs one textColumns entry per column.
            if (layout.textColumns[c])
                text += Quoted(cells[c]);
            else
                text += IsJsonNumber(cells[c]) ? cells[c] : "null";
        }
        // JSON allows no trailing comma: of 3 rows, rows 0 and 1 get one and row 2 does not.
        text += row + 1 < rowCount ? "},\n" : "}\n";
        out << text;
    }
    out << "  ]\n}\n";
}

}  // namespace

void WriteTable(QIODevice& out, OutputFormat format, const TableLayout& layout,
                std::size_t rowCount, const RowSource& source) {
    BufferedOutput buffered(out);
    switch (format) {
        case OutputFormat::Csv:
            WriteSeparated(buffered, ',', layout, rowCount, source);
            break;
        case OutputFormat::Tsv:
            WriteSeparated(buffered, '\t', layout, rowCount, source);
            break;
        case OutputFormat::Json:
            WriteJson(buffered, layout, rowCount, source);
            break;
    }
    buffered.Flush();
}
