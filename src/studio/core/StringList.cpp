/*
 * Helpers for lines of the form "name=value": splitting at the first "=", finding entries by name
 * without regard to case, and turning a list into CR LF text and back.
 */
#include "studio/core/StringList.h"

#include "common/TextUtils.h"

namespace mivo::studio {

std::string NameOf(std::string_view line) {
    const auto pos = line.find('=');
    // Only the first "=" splits, so "a=b=c" has name "a" and value "b=c".
    return std::string(pos == std::string_view::npos ? line : line.substr(0, pos));
}

std::string ValueOf(std::string_view line) {
    const auto pos = line.find('=');
    return pos == std::string_view::npos ? std::string() : std::string(line.substr(pos + 1));
}

std::string CaptionOf(std::string_view line) {
    const auto pos = line.find('=');
    // Differs from ValueOf only for a bare name: "Region" has the value "" but the caption
    // "Region".
    return std::string(pos == std::string_view::npos ? line : line.substr(pos + 1));
}

int IndexOfName(const TStrings& list, std::string_view name) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The first match wins, so a later entry with the same name is never found.
        if (SameText(NameOf(list[i]), name))
            return static_cast<int>(i);
    }
    return -1;
}

std::string ValueOfName(const TStrings& list, std::string_view name) {
    const int i = IndexOfName(list, name);
    // An absent name and an entry with an empty value both give "".
    return i < 0 ? std::string() : ValueOf(list[static_cast<std::size_t>(i)]);
}

std::string LinesText(const TStrings& list) {
    std::string text;
    for (const auto& line : list) {
        text += line;
        text += "\r\n";
    }
    return text;
}

TStrings SplitLines(std::string_view text) {
    TStrings lines;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(current);
            current.clear();
            // A CR directly followed by LF counts as one line end, so "a\r\n\r\nb" gives "a", "",
            // "b".
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            current += c;
        }
    }
    // An empty last segment is dropped, so "a\n" gives one line and "" gives none, while empty
    // lines in between are kept.
    if (!current.empty())
        lines.push_back(current);
    return lines;
}

}  // namespace mivo::studio
