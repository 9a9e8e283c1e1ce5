/*
 * Keeps an ini file as its raw lines and answers every query by scanning them again. FindSection
 * locates a header without regard to case, SectionEnd finds the next header, and FindKey finds the
 * first matching "key=value" line between the two. Comments, blank lines and line order survive
 * because Set edits or inserts single lines, and Save writes lines_ back joined with CR LF through
 * WriteFileAtomic. Nothing beyond the lines is cached, so each lookup is linear in the file's
 * length. The free ReadIniValue and WriteIniValue helpers open, change and save a fresh IniFile on
 * each call.
 */
#include "common/IniFile.h"

#include <cstdlib>

#include "common/FileUtils.h"
#include "common/TextUtils.h"

namespace mivo {

namespace {

// A trimmed line starting with "[" and containing "]" is a header; text after "]" is ignored and
// the name is trimmed, so " [ Main ] x" names "Main".
bool IsSectionLine(const std::string& line, std::string* name = nullptr) {
    std::string t = Trim(line);
    if (t.size() < 2 || t.front() != '[')
        return false;
    size_t close = t.find(']');
    if (close == std::string::npos)
        return false;
    if (name)
        *name = Trim(t.substr(1, close - 1));
    return true;
}

bool IsComment(const std::string& line) {
    std::string t = TrimLeft(line);
    // Blank lines count as comments, so they never yield keys.
    return t.empty() || t[0] == ';' || t[0] == '#';
}

bool KeyOf(const std::string& line, std::string& key, std::string& value) {
    if (IsComment(line) || IsSectionLine(line))
        return false;
    // Splits at the first "=", so a value may itself contain "="; a line without one is no key.
    size_t eq = line.find('=');
    if (eq == std::string::npos)
        return false;
    key = Trim(line.substr(0, eq));
    value = Trim(line.substr(eq + 1));
    return true;
}

}  // namespace

IniFile::IniFile(std::string fileName) : fileName_(std::move(fileName)) {
    Reload();
}

void IniFile::Reload() {
    lines_.clear();
    // A missing file leaves lines_ empty, so every lookup reports absence.
    exists_ = FileExists(fileName_);
    if (!exists_)
        return;
    lines_ = ReadLines(fileName_);
    // A UTF-8 byte order mark is not part of the first section name.
    if (!lines_.empty() && lines_[0].rfind("\xEF\xBB\xBF", 0) == 0)
        lines_[0].erase(0, 3);
}

void IniFile::Save() const {
    WriteFileAtomic(fileName_, Text());
}

std::string IniFile::Text() const {
    std::string text;
    for (const auto& line : lines_) {
        text += line;
        text += "\r\n";
    }
    return text;
}

int IniFile::FindSection(const std::string& section) const {
    std::string name;
    for (size_t i = 0; i < lines_.size(); ++i) {
        // The first matching header wins; lookups never see a repeated section after it.
        if (IsSectionLine(lines_[i], &name) && SameText(name, section))
            return static_cast<int>(i);
    }
    return -1;
}

int IniFile::SectionEnd(int sectionLine) const {
    size_t i = static_cast<size_t>(sectionLine) + 1;
    // Returns one past the section's last line, or lines_.size() for the last section.
    while (i < lines_.size() && !IsSectionLine(lines_[i]))
        ++i;
    return static_cast<int>(i);
}

int IniFile::FindKey(int sectionLine, const std::string& key) const {
    // Lets callers pass FindSection's -1 straight through.
    if (sectionLine < 0)
        return -1;
    int end = SectionEnd(sectionLine);
    std::string k, v;
    for (int i = sectionLine + 1; i < end; ++i) {
        if (KeyOf(lines_[i], k, v) && SameText(k, key))
            return i;
    }
    return -1;
}

bool IniFile::SectionExists(const std::string& section) const {
    return FindSection(section) >= 0;
}

bool IniFile::ValueExists(const std::string& section, const std::string& key) const {
    return FindKey(FindSection(section), key) >= 0;
}

std::optional<std::string> IniFile::Get(const std::string& section, const std::string& key) const {
    int line = FindKey(FindSection(section), key);
    if (line < 0)
        return std::nullopt;
    std::string k, v;
    // The value is parsed from the line again because FindKey returns only the index.
    KeyOf(lines_[line], k, v);
    return v;
}

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& def) const {
    auto v = Get(section, key);
    return v ? *v : def;
}

int IniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
    auto v = Get(section, key);
    if (!v || v->empty())
        return def;
    char* end = nullptr;
    // Base 16 applies only with a lowercase "0x" prefix; strtol reads the leading digits and
    // stops, so "12abc" gives 12, and text with no digits gives def.
    long n = std::strtol(v->c_str(), &end, v->rfind("0x", 0) == 0 ? 16 : 10);
    return end == v->c_str() ? def : static_cast<int>(n);
}

bool IniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
    auto v = Get(section, key);
    if (!v)
        return def;
    // The words "yes" and "no" are accepted too; any other text is read as an integer with
    // non-zero meaning true, so "2" gives true.
    if (SameText(*v, "true") || SameText(*v, "yes"))
        return true;
    if (SameText(*v, "false") || SameText(*v, "no"))
        return false;
    char* end = nullptr;
    long n = std::strtol(v->c_str(), &end, 10);
    return end == v->c_str() ? def : n != 0;
}

double IniFile::ReadFloat(const std::string& section, const std::string& key, double def) const {
    auto v = Get(section, key);
    if (!v || v->empty())
        return def;
    char* end = nullptr;
    // Only the leading number is read; text with no number gives def.
    double d = std::strtod(v->c_str(), &end);
    return end == v->c_str() ? def : d;
}

void IniFile::Set(const std::string& section, const std::string& key, const std::string& value) {
    int sectionLine = FindSection(section);
    if (sectionLine < 0) {
        // One blank line separates a new section from non-blank content before it.
        if (!lines_.empty() && !Trim(lines_.back()).empty())
            lines_.push_back("");
        lines_.push_back("[" + section + "]");
        lines_.push_back(key + "=" + value);
        return;
    }
    int keyLine = FindKey(sectionLine, key);
    if (keyLine >= 0) {
        // Keep the key as written in the file.
        std::string k, v;
        KeyOf(lines_[keyLine], k, v);
        // Rewriting the line drops any spaces around "=" and any text of the old value.
        lines_[keyLine] = k + "=" + value;
        return;
    }
    // After the last non-blank line of the section.
    int end = SectionEnd(sectionLine);
    int insertAt = end;
    // Backs up over trailing blank lines so that the key joins the section body;
    // "[A]","x=1","","[B]" gives end 3 and insertAt 2, producing "[A]","x=1","y=2","","[B]".
    while (insertAt > sectionLine + 1 && Trim(lines_[insertAt - 1]).empty())
        --insertAt;
    lines_.insert(lines_.begin() + insertAt, key + "=" + value);
}

std::vector<std::string> IniFile::Sections() const {
    std::vector<std::string> out;
    std::string name;
    // A repeated header appears once for each occurrence.
    for (const auto& line : lines_)
        if (IsSectionLine(line, &name))
            out.push_back(name);
    return out;
}

std::vector<std::string> IniFile::Keys(const std::string& section) const {
    std::vector<std::string> out;
    int sectionLine = FindSection(section);
    if (sectionLine < 0)
        return out;
    int end = SectionEnd(sectionLine);
    std::string k, v;
    for (int i = sectionLine + 1; i < end; ++i)
        if (KeyOf(lines_[i], k, v))
            out.push_back(k);
    return out;
}

std::string ReadIniValue(const std::string& fileName, const std::string& section, const std::string& key,
                         const std::string& def) {
    // A missing file reads as empty, so def is returned.
    return IniFile(fileName).ReadString(section, key, def);
}

void WriteIniValue(const std::string& fileName, const std::string& section, const std::string& key,
                   const std::string& value) {
    IniFile ini(fileName);
    ini.Set(section, key, value);
    ini.Save();
}

void WriteIniValue(const std::string& fileName, const std::string& section, const std::string& key,
                   int value) {
    WriteIniValue(fileName, section, key, std::to_string(value));
}

void WriteIniValue(const std::string& fileName, const std::string& section, const std::string& key,
                   bool value) {
    // Stored as "1" or "0", which ReadBool reads back through its integer path.
    WriteIniValue(fileName, section, key, std::string(value ? "1" : "0"));
}

}  // namespace mivo
