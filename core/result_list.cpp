#include "result_list.h"

int ResultList::appendRows(const std::vector<std::string>& texts) {
    int first = rowCount();
    for (const std::string& text : texts) appendRow(text);
    return first;
}

int ResultList::appendListed(const std::vector<ListedRow>& rows) {
    std::vector<std::string> texts;
    texts.reserve(rows.size());
    for (const ListedRow& row : rows) texts.push_back(row.text);
    return appendRows(texts);
}

std::vector<RowState> ResultList::allRows() {
    std::vector<RowState> rows;
    int count = rowCount();
    for (int row = 0; row < count; ++row) rows.push_back({cellText(row, 0), cellText(row, 1), checkState(row), {}, {}});
    return rows;
}

void ResultList::setResults(const std::vector<RowResult>& results) {
    for (const RowResult& result : results) setCellText(result.row, 1, result.text);
}

void ResultList::deleteRows(const std::vector<int>& ascendingRows) {
    for (auto it = ascendingRows.rbegin(); it != ascendingRows.rend(); ++it) deleteRow(*it);
}
