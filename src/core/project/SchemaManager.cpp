/*
 * Reads the workpackage scheme XML into a list of TOutputWorkpackage objects, each holding its
 * TOutputParameter objects, and answers lookups by scanning that list in file order.
 * GetSchemaManager creates one shared instance on first use and ResetSchemaManager drops it, so
 * the next call reads the file again.
 */
#include "core/project/SchemaManager.h"

#include <pugixml.hpp>

#include "common/Error.h"
#include "common/FileUtils.h"
#include "common/IniComponent.h"
#include "core/mapping/XmlFileReader.h"

namespace mivo {

// Delegates to the file-name constructor with the path the ini component gives for
// XMLWorkpackages.
TSchemaManager::TSchemaManager() : TSchemaManager(GetIniComponent().FileName("XMLWorkpackages")) {}

TSchemaManager::TSchemaManager(const std::string& fileName) : workpackages_(std::make_shared<TIntfList>()) {
    Load(fileName);
}

void TSchemaManager::Load(const std::string& fileName) {
    if (!FileExists(fileName))
        throw EMivoError(FileNotFoundMessage(fileName));
    pugi::xml_document document;
    LoadXmlFile(fileName, document);
    const pugi::xml_node root = XmlRoot(document, "WorkpackageScheme", fileName);
    for (const pugi::xml_node node : root.children("Workpackage")) {
        // The Code attribute serves as identity, code and name; a missing attribute gives an empty
        // text for all three.
        const std::string code = node.attribute("Code").value();
        auto workpackage = std::make_shared<TOutputWorkpackage>(code);
        workpackage->SetCode(code);
        workpackage->SetName(code);
        workpackage->SetDescription(node.attribute("Description").value());
        for (const pugi::xml_node item : node.child("Outputparameters").children("Outputparameter")) {
            const std::string parameterCode = item.attribute("Code").value();
            auto parameter = std::make_shared<TOutputParameter>(parameterCode);
            parameter->SetCode(parameterCode);
            parameter->SetCategory(item.attribute("Category").value());
            // The parameter's Description attribute fills both its name and its description.
            parameter->SetName(item.attribute("Description").value());
            parameter->SetDescription(item.attribute("Description").value());
            workpackage->AddParameter(parameter);
        }
        workpackages_->Add(workpackage);
    }
}

Ref<IOutputParameter> TSchemaManager::FindOutputParameter(const std::string& code) const {
    for (const auto& element : workpackages_->Elements()) {
        // Elements that are not workpackages are skipped.
        if (auto workpackage = Supports<IOutputWorkpackage>(element)) {
            if (auto parameter = workpackage->FindParameter(code))
                return parameter;
        }
    }
    return nullptr;
}

Ref<IOutputWorkpackage> TSchemaManager::FindWorkpackage(const std::string& code) const {
    for (const auto& element : workpackages_->Elements()) {
        auto persistent = Supports<IPersistent>(element);
        if (persistent && persistent->GetID() == code)
            return Supports<IOutputWorkpackage>(element);
    }
    return nullptr;
}

namespace {
Ref<ISchemaManager>& Instance() {
    static Ref<ISchemaManager> instance;
    return instance;
}
}  // namespace

Ref<ISchemaManager> GetSchemaManager() {
    // A throwing constructor leaves the instance empty, so the next call tries to create it again.
    if (!Instance())
        Instance() = std::make_shared<TSchemaManager>();
    return Instance();
}

void ResetSchemaManager() {
    Instance().reset();
}

}  // namespace mivo
