#include "core/project/CalculationSet.h"

#include "core/refdata/DatabaseComponent.h"

namespace mivo {

void TCalculationSet::Reset() {
    writeResults_ = true;
    resultDirectory_.clear();
    scenarioFileName_.clear();
}

void TCalculationSet::SetWriteResults(bool value) {
    SetBooleanAndNotify(writeResults_, value, SelfSubject());
}

void TCalculationSet::SetResultDirectory(const std::string& value) {
    SetStringAndNotify(resultDirectory_, value, SelfSubject());
}

void TCalculationSet::SetScenarioFileName(const std::string& value) {
    SetStringAndNotify(scenarioFileName_, value, SelfSubject());
}

void TCalculationSet::SetDbFileName(int index, const std::string& value) {
    const TDatabaseKind& kind = DatabaseKind(index);
    std::string message;  // the case editor runs its own check to show the text; it is not kept here
    const bool failed = CheckDatabaseFile(kind.KindName, value, kind.RequiredTable, message) != dcsValid;
    // A name that fails the check is kept with its error flag: a database that is missing today
    // (an unplugged drive, a moved file) keeps its name in the project until the user chooses
    // another one, instead of being silently forgotten or replaced.
    errors_[index] = failed;
    // Valid is settled before observers hear of the new name, so they read a consistent set.
    UpdateValid(index, value);
    SetStringAndNotify(fileNames_[index], value, SelfSubject());
}

void TCalculationSet::UpdateValid(int index, const std::string& newName) {
    // A set that does not name all three databases cannot be calculated either: it counts as
    // invalid rather than letting activation go on without databases.
    bool valid = true;
    for (int i = 0; i < 3; ++i) {
        const std::string& name = i == index ? newName : fileNames_[i];
        if (errors_[i] || name.empty())
            valid = false;
    }
    valid_ = valid;
}

bool TCalculationSet::Equals(const Ref<IInterface>& other) const {
    auto set = Supports<ICalculationSet>(other);
    return set && set->GetResultDirectory() == resultDirectory_;
}

Ref<IInterface> TCalculationSet::IntfClone() const {
    auto copy = std::make_shared<TCalculationSet>();
    copy->resultDirectory_ = resultDirectory_;
    copy->writeResults_ = writeResults_;
    copy->fileNames_ = fileNames_;
    copy->errors_ = errors_;
    copy->valid_ = valid_;
    copy->scenarioFileName_ = scenarioFileName_;
    return copy;
}

}  // namespace mivo
