/*
 * Helpers for XML configuration files read with pugixml. They load a file from its text with an
 * error naming the file and the line, fetch a required root element, read child text, and resolve
 * configured paths against the program folder.
 */
#include "core/mapping/XmlFileReader.h"

#include <pugixml.hpp>

#include <algorithm>

#include "common/Error.h"
#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/ProgramFolders.h"

namespace mivo {

void LoadXmlFile(const std::string& fileName, pugi::xml_document& document) {
    const std::string text = ReadTextFile(fileName);
    const pugi::xml_parse_result result = document.load_buffer(text.data(), text.size());
    if (!result) {
        const auto offset = static_cast<std::size_t>(std::max<std::ptrdiff_t>(result.offset, 0));
        const auto line =
            1 + std::count(text.begin(),
                           text.begin() + static_cast<std::ptrdiff_t>(std::min(offset, text.size())), '\n');
        throw EMivoError(Format("The XML file %s cannot be read: %s (line %d)",
                                {fileName, std::string(result.description()), static_cast<long long>(line)}));
    }
}

pugi::xml_node XmlRoot(const pugi::xml_document& document, const std::string& rootName,
                       const std::string& fileName) {
    pugi::xml_node root = document.document_element();
    // The name comparison is case-sensitive. A document with no element fails the same way.
    if (!root || rootName != root.name()) {
        throw EMivoError(Format("The XML file %s has no root element \"%s\"", {fileName, rootName}));
    }
    return root;
}

std::string XmlChildText(const pugi::xml_node& node, const char* name) {
    // A missing child gives an empty pugixml node, whose text reads as "".
    return node.child(name).text().get();
}

std::string FileNotFoundMessage(const std::string& fileName) {
    return Format("The following file was not found. \r\rFilename:\r- %s", {fileName});
}

std::string ResolveConfiguredFileName(const std::string& path) {
    const std::string normalized = NormalizeConfiguredPath(path);
    // A relative path is prefixed with ProgramFolder() by plain string concatenation before
    // ExpandFileName makes it absolute.
    return ExpandFileName(IsAbsolutePath(normalized) ? normalized : ProgramFolder() + normalized);
}

}  // namespace mivo
