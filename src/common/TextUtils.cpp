/*
 * ASCII-only text helpers for trimming, case mapping, case-insensitive comparison and search,
 * splitting, joining, replacing and quoting. All case folding goes through Upper and Lower, which
 * change only a-z and A-Z, so results do not depend on the process locale and bytes from 0x80 up
 * pass through unchanged. IsInList keeps per-thread buffers so its frequent calls reuse storage.
 */
#include "common/TextUtils.h"

#include <algorithm>

namespace mivo {

namespace {
bool IsBlank(char c) {
    // Bytes 0 to 32 count as blank; the unsigned cast keeps bytes from 0x80 up, such as UTF-8
    // letters, from being trimmed.
    return static_cast<unsigned char>(c) <= ' ';
}
// Letters a-z only, whatever the process locale: the desktop programs run under the user's locale
// and the command line under "C", and names must compare the same in both. It is also what the
// models call per pair, where the library's locale-aware call was a noticeable cost.
char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// `separator` + `text` + `separator` in capitals into `out`, reusing its storage.
void PadUpper(std::string& out, std::string_view text, std::string_view separator) {
    out.assign(separator);
    out.append(text);
    out.append(separator);
    // The separators pass through Upper as well, so letter separators match whatever their case.
    std::transform(out.begin(), out.end(), out.begin(), Upper);
}
}  // namespace

// Blanks are the control characters and the space, as Delphi's Trim takes them.
std::string Trim(std::string_view text) {
    return TrimRight(TrimLeft(text));
}

std::string TrimLeft(std::string_view text) {
    size_t i = 0;
    // Stops at the first non-blank; input that is all blanks gives an empty string.
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    return std::string(text.substr(i));
}

std::string TrimRight(std::string_view text) {
    size_t n = text.size();
    while (n > 0 && IsBlank(text[n - 1]))
        --n;
    return std::string(text.substr(0, n));
}

std::string UpperCase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), Upper);
    return out;
}

std::string LowerCase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), Lower);
    return out;
}

bool SameText(std::string_view a, std::string_view b) {
    return CompareText(a, b) == 0;
}

int CompareText(std::string_view a, std::string_view b) {
    // Compares unsigned bytes after ASCII upper-casing, so bytes from 0x80 up sort after letters;
    // when one string is a prefix of the other the shorter sorts first, so "ab" comes before
    // "ABC".
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char ca = static_cast<unsigned char>(Upper(a[i]));
        unsigned char cb = static_cast<unsigned char>(Upper(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool StartsWithText(std::string_view text, std::string_view prefix) {
    // The length check comes first so the substring compared is as long as the prefix.
    return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

bool ContainsText(std::string_view text, std::string_view part) {
    // Both sides are copied in capitals; an empty part is always found.
    return UpperCase(text).find(UpperCase(part)) != std::string::npos;
}

std::vector<std::string> SplitString(std::string_view text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        // "a,,b" gives "a", "", "b"; an empty text gives one empty part, and a trailing separator
        // gives a trailing empty part.
        size_t pos = text.find(separator, start);
        if (pos == std::string_view::npos) {
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, pos - start));
        start = pos + 1;
    }
}

std::string JoinStrings(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        // The separator goes only between parts; no parts give an empty string.
        if (i > 0)
            out += separator;
        out += parts[i];
    }
    return out;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    // An empty search string would match at the same position forever because start would never
    // advance, so the text is returned unchanged.
    if (from.empty())
        return std::string(text);
    std::string out;
    size_t start = 0;
    for (;;) {
        size_t pos = text.find(from, start);
        if (pos == std::string_view::npos)
            break;
        out.append(text.substr(start, pos - start));
        out.append(to);
        // The search resumes after the replaced match, so matches never overlap: replacing "aa" in
        // "aaa" changes only the first two letters.
        start = pos + from.size();
    }
    out.append(text.substr(start));
    return out;
}

std::string CleanText(std::string_view text) {
    // Trimming comes first, so " a,b; " becomes "a,b;" and then "a b ", keeping the blank left by
    // the semicolon.
    std::string out = Trim(text);
    for (char& c : out) {
        if (c == ',' || c == ';')
            c = ' ';
    }
    return out;
}

bool IsInList(std::string_view value, std::string_view list, std::string_view separator) {
    // Called per pair by the models: the buffers keep their storage between calls.
    thread_local std::string needle;
    // thread_local gives each calculation thread its own buffers, so parallel calls do not share
    // them.
    thread_local std::string haystack;
    PadUpper(needle, value, separator);
    PadUpper(haystack, list, separator);
    // With value "ab", list "x;ab;c" and separator ";", the needle ";AB;" is found in ";X;AB;C;",
    // while value "a" gives ";A;" and is not, so a value never matches part of a longer item.
    return haystack.find(needle) != std::string::npos;
}

std::string QuoteTrimmed(std::string_view text) {
    return "\"" + Trim(text) + "\"";
}

std::string SqlQuote(std::string_view text) {
    // Each quote is doubled: "O'Neil" becomes "'O''Neil'".
    return "'" + ReplaceAll(text, "'", "''") + "'";
}

std::string EscapeMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Each input character is escaped once, so "&lt;" in the input becomes "&amp;lt;".
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace mivo
