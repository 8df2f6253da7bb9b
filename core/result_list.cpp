#include "result_list.h"

int ResultList::appendRows(const std::vector<std::string>& texts) {
    int first = rowCount();
    for (const std::string& text : texts) appendRow(text);
    return first;
}
