/*
 * Reads a delimited file one line at a time and splits, trims and parses its fields.
 * TCsvLineReader keeps the unread bytes between begin_ and end_ in one buffer that starts at 1
 * MiB. NextLine looks for the next LF there; when none is found, it calls Fill to move the unread
 * tail to the front and append more of the file. The buffer is doubled only when one line fills
 * it. Returned views point into that buffer, and the free functions work on those views without
 * copying.
 */
#include "outputviewer/core/CsvLineReader.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "common/Error.h"

namespace mivo {

namespace {
constexpr std::size_t kBufferSize = 1 << 20;
}

TCsvLineReader::TCsvLineReader(const std::string& fileName) : fileName_(fileName), buffer_(kBufferSize) {
    file_ = std::fopen(fileName.c_str(), "rb");
    if (!file_)
        throw EFileError("Cannot open file \"" + fileName + "\": " + std::strerror(errno));
    // The size only scales progress. When seeking fails it stays 0, and reading still works.
    if (std::fseek(file_, 0, SEEK_END) == 0) {
        fileSize_ = std::ftell(file_);
        std::fseek(file_, 0, SEEK_SET);
    }
}

TCsvLineReader::~TCsvLineReader() {
    if (file_)
        std::fclose(file_);
}

bool TCsvLineReader::Fill() {
    if (eof_)
        return false;
    // Keep the unread part at the front; grow the buffer when a single line fills it.
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    // Reached only when the unread part already fills the whole buffer, that is, one line is
    // longer than the buffer; doubling it lets the search go on.
    if (end_ == buffer_.size())
        buffer_.resize(buffer_.size() * 2);
    const std::size_t got = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_);
    if (got == 0) {
        if (std::ferror(file_))
            throw EFileError("Error reading file \"" + fileName_ + "\": " + std::strerror(errno));
        eof_ = true;
        return false;
    }
    end_ += got;
    return true;
}

bool TCsvLineReader::NextLine(std::string_view& line) {
    std::size_t searchFrom = begin_;
    for (;;) {
        const char* start = buffer_.data() + searchFrom;
        const void* nl = std::memchr(start, '\n', end_ - searchFrom);
        if (nl) {
            const std::size_t pos = static_cast<const char*>(nl) - buffer_.data();
            std::size_t lineEnd = pos;
            // A CR is dropped only right before the LF and only when it belongs to this line, so a
            // line that is just an LF stays empty.
            if (lineEnd > begin_ && buffer_[lineEnd - 1] == '\r')
                --lineEnd;
            line = std::string_view(buffer_.data() + begin_, lineEnd - begin_);
            consumed_ += static_cast<std::int64_t>(pos + 1 - begin_);
            begin_ = pos + 1;
            ++lineNumber_;
            terminated_ = true;
            return true;
        }
        // Bytes already searched, taken before Fill moves them to the front. With 300 unread bytes
        // at begin_ 5000, Fill sets begin_ to 0 and the search resumes at offset 300.
        const std::size_t scanned = end_ - begin_;
        if (!Fill()) {
            if (begin_ == end_)
                return false;
            // The last line has no line end.
            std::size_t lineEnd = end_;
            if (buffer_[lineEnd - 1] == '\r')
                --lineEnd;
            line = std::string_view(buffer_.data() + begin_, lineEnd - begin_);
            consumed_ += static_cast<std::int64_t>(end_ - begin_);
            begin_ = end_;
            ++lineNumber_;
            terminated_ = false;
            return true;
        }
        searchFrom = begin_ + scanned;
    }
}

void SplitCsvLine(std::string_view line, char separator, std::vector<TCsvField>& fields) {
    fields.clear();
    std::size_t pos = 0;
    const std::size_t n = line.size();
    for (;;) {
        // Quoted: the closing quote is the one followed by the separator or the end of the line; a
        // field without such a quote is read as unquoted text.
        std::size_t close = std::string_view::npos;
        // A doubled quote inside a quoted field is kept as it is: "say ""hi""",x gives the text
        // say ""hi"" and then x.
        if (pos < n && line[pos] == '"') {
            close = pos + 1;
            for (;;) {
                close = line.find('"', close);
                if (close == std::string_view::npos || close + 1 == n || line[close + 1] == separator)
                    break;
                ++close;
            }
        }
        std::size_t end;
        if (close != std::string_view::npos) {
            fields.push_back({line.substr(pos + 1, close - pos - 1), true});
            end = close + 1;
        } else {
            // An empty line gives one empty field; "a," gives "a" and an empty field.
            end = std::min(line.find(separator, pos), n);
            fields.push_back({line.substr(pos, end - pos), false});
        }
        if (end >= n)
            return;
        pos = end + 1;  // past the separator
        if (pos == n) {
            fields.push_back(
                {line.substr(n), false});  // a line ending in a separator has an empty last field
            return;
        }
    }
}

}  // namespace mivo

namespace mivo {

bool EndsInsideQuotes(std::string_view line, char separator) {
    std::size_t pos = 0;
    const std::size_t n = line.size();
    while (pos < n) {
        if (line[pos] == '"') {
            // Unlike SplitCsvLine, an opening quote with no closing one counts here as still open,
            // so the caller joins the next line to it.
            std::size_t close = pos + 1;
            for (;;) {
                close = line.find('"', close);
                if (close == std::string_view::npos)
                    return true;
                if (close + 1 == n || line[close + 1] == separator)
                    break;
                ++close;
            }
            pos = close + 1;
        } else {
            pos = line.find(separator, pos);
            if (pos == std::string_view::npos)
                return false;
        }
        if (pos >= n)
            return false;
        ++pos;  // past the separator
    }
    return false;
}

std::string_view TrimField(std::string_view text) {
    // Compared as unsigned bytes, so every character up to the space is removed while the bytes of
    // multi-byte UTF-8 text are kept.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

bool ParseNumberField(std::string_view text, char decimalSeparator, double& value) {
    // std::from_chars takes no leading plus sign, so it is dropped here. The 64-byte limit matches
    // the copy buffer below.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.size() > 64)
        return false;
    const char* begin = text.data();
    char local[65];
    // With a comma as separator, "1,5" is copied as "1.5" and parsed to 1.5, while "1.5" is
    // refused.
    if (decimalSeparator != '.') {
        if (text.find('.') != std::string_view::npos)
            return false;
        text.copy(local, text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (local[i] == decimalSeparator)
                local[i] = '.';
        }
        begin = local;
    }
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // The whole text must be consumed, so "1.5x" fails. from_chars does accept "inf" and "nan",
    // which BindRow rejects separately.
    return ec == std::errc() && ptr == end;
}

}  // namespace mivo
