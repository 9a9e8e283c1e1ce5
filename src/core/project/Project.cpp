/*
 * Implements the project. It owns a progress state and a case list and observes both through one
 * adapter. State changes are relayed; any other change marks the project modified with a fresh
 * time stamp. When a second case reports itself active, the previous active case is deactivated,
 * so at most one case stays active.
 */
#include "core/project/Project.h"

#include "common/DateTime.h"
#include "common/FileUtils.h"
#include "core/project/CasePredicates.h"

namespace mivo {

TProject::TProject()
    : state_(std::make_shared<TState>()),
      cases_(std::make_shared<TObservableIntfList>()),
      adapter_(
          std::make_shared<TObserverAdapter>([this](const Ref<IInterface>& subject) { Update(subject); })) {
    cases_->SetPredicate(std::make_shared<TValidProjectCasePredicate>());
    state_->Attach(adapter_);
    cases_->Attach(adapter_);
}

TProject::~TProject() {
    adapter_->Disconnect();
    state_->Detach(adapter_);
    cases_->Detach(adapter_);
}

void TProject::AspectChanged() {
    // Stamping the date is itself an aspect change, and the flag keeps that change from overriding
    // SetModified(false).
    if (!stamping_)
        modified_ = true;
    TAggregatedObject::AspectChanged();
}

void TProject::SetModified(bool value) {
    modified_ = value;
    // One notification for the flag and the time stamp together.
    BeginUpdate();
    stamping_ = true;
    try {
        SetModificationDate(Now());
    } catch (...) {
        stamping_ = false;
        EndUpdate(nullptr);
        throw;
    }
    stamping_ = false;
    EndUpdate(SelfSubject());
}

void TProject::SetFileName(const std::string& value) {
    if (!value.empty() && FileExists(value))
        fileName_ = value;
}

void TProject::Update(const Ref<IInterface>& subject) {
    if (Supports<IState>(subject)) {
        Notify(subject);
        return;
    }
    if (auto aCase = Supports<IProjectCase>(subject)) {
        if (SameObject(aCase, activeCase_)) {
            if (!aCase->GetActive())
                activeCase_ = nullptr;
        } else if (aCase->GetActive()) {
            // At most one case of a project is active.
            if (auto old = activeCase_) {
                // The field is cleared before SetActive(false), so the old case's own notification
                // back to Update no longer matches it as the active case.
                activeCase_ = nullptr;
                old->SetActive(false);
            }
            activeCase_ = aCase;
        }
    }
    SetModified(true);
}

}  // namespace mivo
