#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "dump_options.h"

class QIODevice;

// What a numeric table holds, apart from its rows.
struct TableLayout {
    // Shown in JSON only, before the rows: a key and its JSON value text.
    std::vector<std::pair<std::string, std::string>> about;
    // The JSON key of the array of rows.
    std::string rowsName;
    std::vector<std::string> columns;
    // Per column: a text (quoted in JSON) rather than a number.
    std::vector<bool> textColumns;
};

// Fills `cells`, one per column, for row `row`.
using RowSource = std::function<void(std::size_t row, std::vector<std::string>& cells)>;

// CSV and TSV: a header row, then one line per row. JSON: one object with
// the `about` fields and the rows as an array of objects. A number that is
// not finite has no JSON form and is written as null. Throws WriteFailure.
void WriteTable(QIODevice& out, OutputFormat format, const TableLayout& layout,
                std::size_t rowCount, const RowSource& source);
