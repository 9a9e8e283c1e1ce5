/*
 * Streams the rows of a delimited output file through TCsvLineReader. The constructor skips blank
 * lines, takes the first non-blank line as the header and keeps its trimmed column names. Each
 * Next call moves to the next non-blank line and splits it into fields_. Text and Number read
 * columns of that current row, and Progress reports the share of bytes consumed.
 */
#include "gis/CsvOutputSource.h"

#include "common/Format.h"
#include "common/TextUtils.h"
#include "gis/GisError.h"

namespace mivo::gis {

TCsvOutputSource::TCsvOutputSource(const std::string& fileName, char separator, char decimalSeparator)
    : fileName_(fileName), separator_(separator), decimal_(decimalSeparator), reader_(fileName) {
    std::string_view header;
    // Leading blank lines are skipped; at end of file the header stays empty and the constructor
    // throws.
    while (reader_.NextLine(header) && TrimField(header).empty()) {
    }
    if (TrimField(header).empty())
        throw EGisError("The output file holds no rows: " + fileName);
    SplitCsvLine(header, separator_, fields_);
    for (const TCsvField& field : fields_)
        columns_.emplace_back(TrimField(field.Text));
    // Fewer than two columns points to a wrong separator; for example, a semicolon-separated file
    // read with a comma yields a single column.
    if (columns_.size() < 2)
        throw EGisError(Format("The first line of %s is no header of an output file separated by \"%s\"",
                               {fileName, std::string(1, separator_)}));
    // Clearing the fields makes Text return empty before the first Next.
    fields_.clear();
}

bool TCsvOutputSource::Next() {
    std::string_view line;
    while (reader_.NextLine(line)) {
        if (TrimField(line).empty())
            continue;
        SplitCsvLine(line, separator_, fields_);
        return true;
    }
    // At the end the fields are cleared, so Text and Number return nothing after the last row.
    fields_.clear();
    return false;
}

std::string_view TCsvOutputSource::Text(int column) const {
    // An out-of-range column gives an empty view, which Number treats as a missing value.
    if (column < 0 || static_cast<std::size_t>(column) >= fields_.size())
        return {};
    return TrimField(fields_[static_cast<std::size_t>(column)].Text);
}

std::optional<double> TCsvOutputSource::Number(int column) const {
    const std::string_view text = Text(column);
    if (text.empty())
        return std::nullopt;
    double value = 0;
    if (!ParseNumberField(text, decimal_, value))
        throw EGisError(
            Format("%s, line %d, column \"%s\": \"%s\" is not a number with the decimal separator \"%s\".",
                   {fileName_, reader_.LineNumber(), columns_[static_cast<std::size_t>(column)],
                    std::string(text), std::string(1, decimal_)}));
    return value;
}

double TCsvOutputSource::Progress() const {
    // A zero-size file reports 1.0, i.e. done.
    return reader_.FileSize() > 0 ? static_cast<double>(reader_.BytesConsumed()) / reader_.FileSize() : 1.0;
}

}  // namespace mivo::gis
