#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mivo {

std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
/// ASCII upper/lower case (identifiers and codes of this system are ASCII).
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
/// Equal without regard to (ASCII) letter case.
bool SameText(std::string_view a, std::string_view b);
/// <0, 0, >0 comparing without regard to letter case.
int CompareText(std::string_view a, std::string_view b);
bool StartsWithText(std::string_view text, std::string_view prefix);
bool ContainsText(std::string_view text, std::string_view part);
std::vector<std::string> SplitString(std::string_view text, char separator);
std::string JoinStrings(const std::vector<std::string>& parts, std::string_view separator);
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

/// Trims blanks, then replaces every "," and ";" by a blank, so that identifiers read from the
/// databases can be written into comma- or semicolon-separated files.
std::string CleanText(std::string_view text);
/// True when separator + value + separator occurs in separator + list + separator, ignoring case:
/// IsInList("granular", "|EC|GRANULAR|WP|", "|") is true.
bool IsInList(std::string_view value, std::string_view list, std::string_view separator);
/// A double quote, the trimmed text, a double quote.
std::string QuoteTrimmed(std::string_view text);
/// SQL text literal: single-quoted with inner single quotes doubled.
std::string SqlQuote(std::string_view text);
/// Text for HTML or XML (content or a double-quoted attribute): & < > " as entities.
std::string EscapeMarkup(std::string_view text);

}  // namespace mivo
