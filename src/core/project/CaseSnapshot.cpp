/*
 * Captures a case's editable state in plain fields and can write it back any number of times. The
 * constructor reads each aspect (descriptive, administrative, period, calculation set) only if the
 * case has it, and Restore writes through the same aspects. An aspect that is missing leaves the
 * field's default in place. The four selection lists are kept as vectors of the same item
 * references, not copies of the items.
 */
#include "core/project/CaseSnapshot.h"

#include "core/framework/AspectIntf.h"
#include "core/framework/IntfIndexedCollection.h"
#include "core/framework/IntfList.h"
#include "core/project/CalculationSet.h"
#include "core/project/ProjectCase.h"

namespace mivo {

TCaseSnapshot::TCaseSnapshot(const Ref<IProjectCase>& aCase) : case_(aCase) {
    if (auto descriptive = Supports<IDescriptive>(aCase)) {
        name_ = descriptive->GetName();
        description_ = descriptive->GetDescription();
    }
    if (auto administrative = Supports<IAdministrative>(aCase)) {
        owner_ = administrative->GetOwnerName();
        created_ = administrative->GetCreationDate();
        modified_ = administrative->GetModificationDate();
    }
    if (auto period = Supports<IPeriod>(aCase)) {
        startYear_ = period->GetStartYear();
        endYear_ = period->GetEndYear();
        startMonth_ = period->GetStartMonth();
        endMonth_ = period->GetEndMonth();
    }
    // Index i follows CaseSelectionList's order (crops, compounds, areas, outputs), and Restore's
    // switch relies on that same order.
    for (std::size_t i = 0; i < lists_.size(); ++i) {
        auto list = CaseSelectionList(aCase, static_cast<int>(i));
        for (int k = list->First(); k <= list->Last(); ++k)
            lists_[i].push_back(list->GetItem(k));
    }
    // Without a calculation set the defaults stay: results written, empty directory and file
    // names.
    if (auto set = aCase->GetCalculationSet()) {
        writeResults_ = set->GetWriteResults();
        resultDirectory_ = set->GetResultDirectory();
        databases_ = {set->GetMivoDbFileName(), set->GetCompoundDbFileName(), set->GetUsageDbFileName()};
        scenario_ = set->GetScenarioFileName();
    }
    // Read last, after all the getters above, so the flag is the one the caller saw when editing
    // began.
    caseModified_ = aCase->GetModified();
}

void TCaseSnapshot::Restore() const {
    if (auto descriptive = Supports<IDescriptive>(case_)) {
        descriptive->SetName(name_);
        descriptive->SetDescription(description_);
    }
    if (auto period = Supports<IPeriod>(case_)) {
        period->SetStartYear(startYear_);
        period->SetEndYear(endYear_);
        period->SetStartMonth(startMonth_);
        period->SetEndMonth(endMonth_);
    }
    for (std::size_t i = 0; i < lists_.size(); ++i) {
        // Each Restore builds a new list, so the case never holds the snapshot's own storage and a
        // later Restore still has the original items.
        auto copy = std::make_shared<TIntfList>();
        for (const auto& item : lists_[i])
            copy->Add(item);
        // Any index above 2 is the outputs list, which is the fourth entry of lists_.
        switch (i) {
            case 0:
                case_->SetCrops(copy);
                break;
            case 1:
                case_->SetCompounds(copy);
                break;
            case 2:
                case_->SetAreas(copy);
                break;
            default:
                case_->SetOutputs(copy);
                break;
        }
    }
    if (auto set = case_->GetCalculationSet()) {
        set->SetWriteResults(writeResults_);
        set->SetResultDirectory(resultDirectory_);
        set->SetMivoDbFileName(databases_[0]);
        set->SetCompoundDbFileName(databases_[1]);
        set->SetUsageDbFileName(databases_[2]);
        set->SetScenarioFileName(scenario_);
    }
    // The administrative dates last: the changes above stamp them.
    if (auto administrative = Supports<IAdministrative>(case_)) {
        administrative->SetOwnerName(owner_);
        administrative->SetCreationDate(created_);
        administrative->SetModificationDate(modified_);
    }
    // Restored after all the setters, because those may mark the case as modified.
    case_->SetModified(caseModified_);
}

}  // namespace mivo
