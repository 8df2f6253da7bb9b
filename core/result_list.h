#pragma once
// The rows of one result list, as the passes see them. The window carries these out on its
// own controls; tests and benchmarks use the in-memory list.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class Side { left, right };

// What the comparison saw of a row's entry, kept with the row and never shown: a delete acts
// only while the entry at the row's path is still that entry.
struct SeenEntry {
    bool known = false;  // rows not made by a comparison carry nothing
    bool folder = false;
    std::int64_t size = 0;        // of a file
    std::uint64_t lastWrite = 0;  // of a file, in FILETIME ticks
    std::uint64_t index = 0;      // the file system's number for the entry; 0 when not known
};

// One row as a pass reads it.
struct RowState {
    std::string text;    // column 0
    std::string result;  // column 1
    int checked = 0;
    SeenEntry seen;
    std::string reason;
};

using Colour = std::uint32_t;  // 0x00BBGGRR

// A cell's text and back colours, where they are not the list's own.
struct CellColour {
    Colour text = 0;
    Colour back = 0;
    bool operator==(const CellColour&) const = default;
};

// A new row, what the comparison saw of its entry and its cells' colours (none: the list's
// own), which stay with the row wherever it moves.
struct ListedRow {
    std::string text;
    SeenEntry seen;
    std::optional<CellColour> colour[2];  // by column
};

// A result for column 1 of one row.
struct RowResult {
    int row;
    std::string text;
    std::string reason;
};

class ResultList {
public:
    virtual ~ResultList() = default;

    virtual int rowCount() = 0;
    // Adds an unchecked row with an empty column 1; returns its number, or -1 when it could
    // not be added.
    virtual int appendRow(const std::string& text) = 0;
    // Appends the rows in order; returns the number of the first one (the row count before
    // the call). Lists that can add many rows at once more cheaply override it.
    virtual int appendRows(const std::vector<std::string>& texts);
    // The same with what the comparison saw of each entry and its cells' colours; lists that
    // keep them override this.
    virtual int appendListed(const std::vector<ListedRow>& rows);
    // Empty for a row that does not exist.
    virtual std::string cellText(int row, int column) = 0;
    virtual void setCellText(int row, int column, const std::string& text) = 0;
    // 1 checked, 0 unchecked, -1 when the row does not exist.
    virtual int checkState(int row) = 0;
    virtual void setCheckState(int row, int state) = 0;
    virtual void deleteRow(int row) = 0;
    virtual void deleteAllRows() = 0;

    // Bulk forms for passes over many rows; lists that can do them in one update override them.
    // Every row, top to bottom.
    virtual std::vector<RowState> allRows();
    // Column 1 of each named row, with why it reads "no"; rows that do not exist are passed
    // over.
    virtual void setResults(const std::vector<RowResult>& results);
    // Removes the rows named in ascending order; later rows move up.
    virtual void deleteRows(const std::vector<int>& ascendingRows);
};
