#include "core/dataimport/CsvTableReader.h"

#include "common/Error.h"
#include "common/Format.h"

namespace mivo {

namespace {

constexpr std::size_t kBufferBytes = 1 << 20;

/// The separator the header line uses most, counted outside quotes; "," when it has none.
char DetectSeparator(const std::string& headerLine) {
    int comma = 0, semicolon = 0, tab = 0;
    bool quoted = false;
    for (char c : headerLine) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted)
            c == ',' ? ++comma : c == ';' ? ++semicolon : c == '\t' ? ++tab : 0;
    }
    if (tab > comma && tab >= semicolon)
        return '\t';
    if (semicolon > comma)
        return ';';
    return ',';
}

}  // namespace

TCsvTableReader::TCsvTableReader(const std::string& fileName) : fileName_(fileName), buffer_(kBufferBytes) {
    in_.rdbuf()->pubsetbuf(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    in_.open(fileName, std::ios::binary);
    if (!in_)
        throw EMivoError(Format("Unable to read \"%s\".", {fileName}));
    // A byte-order mark is no part of the first column's name.
    if (Peek() == 0xEF) {
        char bom[3] = {};
        in_.read(bom, 3);
        if (std::string(bom, 3) != "\xEF\xBB\xBF") {
            in_.clear();
            in_.seekg(0);
        }
    }
    // The separator is found on the header's first physical line, before the fields are split.
    std::string firstLine;
    const std::streampos start = in_.tellg();
    std::getline(in_, firstLine);
    separator_ = DetectSeparator(firstLine);
    in_.clear();
    in_.seekg(start);
    int line = 0;
    while (header_.empty() && ReadRecord(header_, line)) {
    }
}

int TCsvTableReader::Get() {
    return in_.get();
}

int TCsvTableReader::Peek() {
    return in_.peek();
}

// One record: fields up to the line end outside quotes. A line end inside quotes belongs to the
// field but still counts as a line. A blank line gives a record without fields.
bool TCsvTableReader::ReadRecord(std::vector<std::string>& fields, int& line) {
    fields.clear();
    if (Peek() == std::char_traits<char>::eof())
        return false;
    line = line_;
    std::string field;
    bool quoted = false, wasQuoted = false, any = false;
    auto endLine = [this](int c) {
        if (c == '\r' && Peek() == '\n')
            Get();
        ++line_;
    };
    for (int c = Get(); c != std::char_traits<char>::eof(); c = Get()) {
        any = true;
        if (quoted) {
            if (c == '"') {
                if (Peek() == '"') {
                    field += static_cast<char>(Get());
                } else {
                    quoted = false;
                }
            } else {
                if (c == '\n' || c == '\r') {
                    endLine(c);
                    field += '\n';
                    continue;
                }
                field += static_cast<char>(c);
            }
            continue;
        }
        if (c == '"' && !wasQuoted && field.empty()) {
            quoted = wasQuoted = true;
        } else if (c == separator_) {
            fields.push_back(std::move(field));
            field.clear();
            wasQuoted = false;
        } else if (c == '\n' || c == '\r') {
            endLine(c);
            if (!fields.empty() || !field.empty() || wasQuoted)
                fields.push_back(std::move(field));
            return true;
        } else {
            field += static_cast<char>(c);
        }
    }
    if (quoted)
        throw EMivoError(Format("\"%s\", line %d: a quoted field is not closed before the end of the file.",
                                {fileName_, line}));
    if (any && (!fields.empty() || !field.empty() || wasQuoted))
        fields.push_back(std::move(field));
    return any;
}

bool TCsvTableReader::Next(std::vector<std::string>& fields, int& line) {
    while (ReadRecord(fields, line))
        if (!fields.empty())
            return true;
    return false;
}

}  // namespace mivo
