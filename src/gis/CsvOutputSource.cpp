#include "gis/CsvOutputSource.h"

#include <charconv>

#include "common/Format.h"
#include "common/TextUtils.h"
#include "gis/GisError.h"

namespace mivo::gis {

namespace {

std::string_view TrimView(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

// Only the file's own decimal separator is a decimal point in it; a number written with the other
// one comes from other regional settings and must not be read as a different value.
bool ParseNumber(std::string_view text, char decimalSeparator, double& value) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.size() > 64)
        return false;
    char local[65];
    text.copy(local, text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (local[i] == decimalSeparator)
            local[i] = '.';
        else if (local[i] == '.' || local[i] == ',')
            return false;
    }
    const char* end = local + text.size();
    auto [ptr, ec] = std::from_chars(local, end, value);
    return ec == std::errc() && ptr == end;
}

}  // namespace

TCsvOutputSource::TCsvOutputSource(const std::string& fileName, char separator, char decimalSeparator)
    : fileName_(fileName), separator_(separator), decimal_(decimalSeparator), reader_(fileName) {
    std::string_view header;
    while (reader_.NextLine(header) && TrimView(header).empty()) {
    }
    if (TrimView(header).empty())
        throw EGisError("The output file holds no rows: " + fileName);
    SplitCsvLine(header, separator_, fields_);
    for (const TCsvField& field : fields_)
        columns_.emplace_back(TrimView(field.Text));
    if (columns_.size() < 2)
        throw EGisError(Format("The first line of %s is no header of an output file separated by \"%s\"",
                               {fileName, std::string(1, separator_)}));
    fields_.clear();
}

bool TCsvOutputSource::Next() {
    std::string_view line;
    while (reader_.NextLine(line)) {
        if (TrimView(line).empty())
            continue;
        SplitCsvLine(line, separator_, fields_);
        return true;
    }
    fields_.clear();
    return false;
}

std::string_view TCsvOutputSource::Text(int column) const {
    if (column < 0 || static_cast<std::size_t>(column) >= fields_.size())
        return {};
    return TrimView(fields_[static_cast<std::size_t>(column)].Text);
}

std::optional<double> TCsvOutputSource::Number(int column) const {
    const std::string_view text = Text(column);
    if (text.empty())
        return std::nullopt;
    double value = 0;
    if (!ParseNumber(text, decimal_, value))
        throw EGisError(
            Format("%s, line %d, column \"%s\": \"%s\" is not a number with the decimal separator \"%s\".",
                   {fileName_, reader_.LineNumber(), columns_[static_cast<std::size_t>(column)],
                    std::string(text), std::string(1, decimal_)}));
    return value;
}

double TCsvOutputSource::Progress() const {
    return reader_.FileSize() > 0 ? static_cast<double>(reader_.BytesConsumed()) / reader_.FileSize() : 1.0;
}

}  // namespace mivo::gis
