/*
 * Writes and reads the [ShardOutput] section of a shard's metadata file. MetaDataLines gives the
 * section as lines. FromMetaData finds it again among all of the file's lines and gives none
 * unless each of the four keys holds a value and both counts are whole numbers.
 */
#include "core/shards/ShardRecord.h"

#include <map>

#include "common/Format.h"

namespace mivo {

std::vector<std::string> TShardRecord::MetaDataLines() const {
    // The closing empty line leaves a blank line between this section and whatever the file holds
    // after it.
    return {kSection,
            Format("Rows=%d", {Rows}),
            Format("Bytes=%d", {Bytes}),
            Format("Checksum=%s", {Checksum}),
            Format("Data=%s", {Data}),
            ""};
}

std::optional<TShardRecord> TShardRecord::FromMetaData(const std::vector<std::string>& lines) {
    std::map<std::string, std::string> values;
    bool inSection = false;
    for (const std::string& line : lines) {
        // Any bracketed line ends the previous section, so keys with the same names in other
        // sections are ignored; a key repeated inside the section keeps its last value.
        if (!line.empty() && line.front() == '[') {
            inSection = line == kSection;
            continue;
        }
        const size_t equals = line.find('=');
        if (inSection && equals != std::string::npos)
            values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    // A key written with nothing after '=', such as "Data=", counts as missing.
    for (const char* key : {"Rows", "Bytes", "Checksum", "Data"})
        if (!values.count(key) || values[key].empty())
            return std::nullopt;
    TShardRecord record;
    try {
        size_t used = 0;
        // The whole text must be the number: "12x" stops after 2 of 3 characters and gives none;
        // text with no number, or one out of range, makes stoll throw, which is caught below.
        record.Rows = std::stoll(values["Rows"], &used);
        if (used != values["Rows"].size())
            return std::nullopt;
        record.Bytes = std::stoll(values["Bytes"], &used);
        if (used != values["Bytes"].size())
            return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    record.Checksum = values["Checksum"];
    record.Data = values["Data"];
    return record;
}

}  // namespace mivo
