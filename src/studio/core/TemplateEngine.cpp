/*
 * Expands templates by scanning for "<#", parsing each tag into a name and raw parameters,
 * URL-decoding the values and passing them to a caller's handler whose text replaces the tag.
 * ParseTag does only the lexical work and reports where the tag ends, while Produce decides what
 * to copy and what to replace and resumes right after each tag. A decoding or handler failure
 * becomes that tag's output instead of ending the run.
 */
#include "studio/core/TemplateEngine.h"

#include <cctype>

#include "common/Format.h"

namespace mivo::studio {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // -1 marks a character that is not hexadecimal; UrlDecode checks for it.
    return -1;
}

bool IsBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Complete stays false when the text ends before the closing ">" or inside a quoted value; End is
// then not set.
struct ParsedTag {
    std::string Name;
    std::vector<std::pair<std::string, std::string>> RawParams;  // values still encoded
    std::size_t End = 0;                                         // position after ">"
    bool Complete = false;
};

// Reads a tag starting at "<#"; quoted values may hold ">".
ParsedTag ParseTag(std::string_view text, std::size_t start) {
    ParsedTag tag;
    std::size_t i = start + 2;
    // The name runs to the first blank or ">", so "<#Value>" has the name "Value" and no
    // parameters.
    while (i < text.size() && !IsBlank(text[i]) && text[i] != '>')
        tag.Name += text[i++];
    for (;;) {
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        if (i >= text.size())
            return tag;
        if (text[i] == '>') {
            tag.End = i + 1;
            tag.Complete = true;
            return tag;
        }
        std::string name, value;
        // A parameter without "=" is kept with an empty value, e.g. "<#Tag flag>" gives ("flag",
        // "").
        while (i < text.size() && text[i] != '=' && text[i] != '>' && !IsBlank(text[i]))
            name += text[i++];
        if (i < text.size() && text[i] == '=') {
            ++i;
            if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
                const char quote = text[i++];
                // There is no escape for the quote itself: the value ends at the next matching
                // quote but may hold blanks and ">".
                while (i < text.size() && text[i] != quote)
                    value += text[i++];
                if (i >= text.size())
                    return tag;
                ++i;
            } else {
                // An unquoted value ends at the first blank or ">".
                while (i < text.size() && text[i] != '>' && !IsBlank(text[i]))
                    value += text[i++];
            }
        }
        tag.RawParams.emplace_back(std::move(name), std::move(value));
    }
}

}  // namespace

std::string TTemplateEngine::UrlDecode(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            result += ' ';
        } else if (c == '%') {
            // "%%" is checked before the hex case, so "%%41" decodes to "%41" rather than "%A".
            if (i + 1 < text.size() && text[i + 1] == '%') {
                result += '%';
                ++i;
            } else if (i + 2 >= text.size()) {
                throw EUrlDecode(Format("Error decoding URL style (%%XX) encoded string at position %d",
                                        {static_cast<int>(i + 1)}));
            } else {
                const int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
                if (hi < 0 || lo < 0) {
                    throw EUrlDecode(Format("Invalid URL encoded character (%s) at position %d",
                                            {std::string(text.substr(i, 3)), static_cast<int>(i + 1)}));
                }
                // Two hex digits give one byte, e.g. "%41" gives 4 x 16 + 1 = 65.
                result += static_cast<char>(hi * 16 + lo);
                i += 2;
            }
        } else {
            result += c;
        }
    }
    return result;
}

std::string TTemplateEngine::Produce(std::string_view templateText, const TagHandler& handler) {
    std::string out;
    out.reserve(templateText.size());
    std::size_t pos = 0;
    while (pos < templateText.size()) {
        const std::size_t start = templateText.find("<#", pos);
        if (start == std::string_view::npos) {
            out.append(templateText.substr(pos));
            break;
        }
        out.append(templateText.substr(pos, start - pos));
        const ParsedTag tag = ParseTag(templateText, start);
        // An incomplete tag means the parse reached the end of the text, so no later tag could be
        // closed and the rest is copied unchanged.
        if (!tag.Complete) {  // an unclosed tag is plain text
            out.append(templateText.substr(start));
            break;
        }
        try {
            TStrings params;
            for (const auto& [name, value] : tag.RawParams)
                params.push_back(name + "=" + UrlDecode(value));
            out += handler(tag.Name, params);
        } catch (const std::exception& e) {
            // A failure adds only its message: a throwing handler contributes nothing else, and a
            // decoding failure means the handler is not called.
            out += e.what();
        }
        // Scanning resumes after the tag's ">", so text returned by the handler is never searched
        // for tags.
        pos = tag.End;
    }
    return out;
}

}  // namespace mivo::studio
