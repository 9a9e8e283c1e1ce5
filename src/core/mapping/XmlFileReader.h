#pragma once

#include <string>

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

namespace mivo {

/// Reads an XML file into `document`. A file that cannot be read or parsed raises EMivoError
/// naming the file, the parser's reason and the line.
void LoadXmlFile(const std::string& fileName, pugi::xml_document& document);

/// The root element, which must be named `rootName`; otherwise EMivoError naming the file.
pugi::xml_node XmlRoot(const pugi::xml_document& document, const std::string& rootName,
                       const std::string& fileName);

/// Text of the child element `name` of `node` ("" when absent).
std::string XmlChildText(const pugi::xml_node& node, const char* name);

/// "The following file was not found. \r\rFilename:\r- %s"
std::string FileNotFoundMessage(const std::string& fileName);

/// A configured path: an absolute path as is, any other relative to the program folder; made
/// absolute, backslashes read as "/".
std::string ResolveConfiguredFileName(const std::string& path);

}  // namespace mivo
