#pragma once

#include <memory>
#include <string>

#include "core/framework/AggregatedAdministrative.h"
#include "core/framework/AggregatedDescriptive.h"
#include "core/framework/AggregatedObservable.h"
#include "core/framework/AggregatedPersistent.h"
#include "core/framework/ObservableIntfList.h"
#include "core/framework/ObserverAdapter.h"
#include "core/framework/State.h"
#include "core/project/ProjectCase.h"

namespace mivo {

/// A named, owned container of project cases, stored as one project file.
class IProject : public virtual IInterface {
  public:
    virtual bool GetModified() const = 0;
    /// Stores it; then always stamps the modification date with the current time and notifies.
    virtual void SetModified(bool value) = 0;
    /// The one active case of the project, or empty.
    virtual Ref<IProjectCase> GetActiveCase() const = 0;
    /// The case list (accepts observable project cases only).
    virtual Ref<IIntfIndexedCollection> GetCases() const = 0;
    virtual std::string GetFileName() const = 0;
    /// Stored only when a file of that name exists; otherwise ignored.
    virtual void SetFileName(const std::string& value) = 0;
};

/// The project. Its identity is its file path once it has been read or saved.
class TProject : public TAggregatedObservable,
                 public TAggregatedPersistent,
                 public TAggregatedAdministrative,
                 public TAggregatedDescriptive,
                 public virtual IProject,
                 public virtual IObserver {
  public:
    TProject();
    ~TProject() override;

    bool GetModified() const override { return modified_; }
    void SetModified(bool value) override;
    Ref<IProjectCase> GetActiveCase() const override { return activeCase_; }
    Ref<IIntfIndexedCollection> GetCases() const override { return cases_; }
    std::string GetFileName() const override { return fileName_; }
    void SetFileName(const std::string& value) override;

    /// A case, the case list or the project's state changed.
    void Update(const Ref<IInterface>& subject) override;

    bool Equals(const Ref<IInterface>& other) const override { return TAggregatedPersistent::Equals(other); }

    /// The project's own progress state (its changes are relayed to the project's observers).
    const Ref<TState>& GetState() const { return state_; }

  protected:
    /// A change of name, owner, dates or identity marks the project modified.
    void AspectChanged() override;

  private:
    bool modified_ = true;
    bool stamping_ = false;
    Ref<TState> state_;
    Ref<TObservableIntfList> cases_;
    Ref<IProjectCase> activeCase_;
    std::string fileName_;
    std::shared_ptr<TObserverAdapter> adapter_;
};

}  // namespace mivo
