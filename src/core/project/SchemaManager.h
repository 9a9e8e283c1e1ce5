#pragma once

#include <string>

#include "core/framework/AggregatedObservable.h"
#include "core/framework/IntfList.h"
#include "core/project/OutputParameter.h"
#include "core/project/OutputWorkpackage.h"

namespace mivo {

/// The workpackage scheme: which indicator outputs exist, grouped in workpackages.
class ISchemaManager : public virtual IInterface {
  public:
    /// Asks each workpackage in file order; the first parameter found, or empty.
    virtual Ref<IOutputParameter> FindOutputParameter(const std::string& code) const = 0;
    /// The first workpackage whose identity equals `code` exactly (letter case counts), or empty.
    virtual Ref<IOutputWorkpackage> FindWorkpackage(const std::string& code) const = 0;
    virtual Ref<IIntfIndexedCollection> GetWorkpackages() const = 0;
};

/// Reads the scheme file at creation. Observers may attach; it sends no notifications of its own.
class TSchemaManager : public TAggregatedObservable, public virtual IObserver, public virtual ISchemaManager {
  public:
    /// Reads the file of [XMLWorkpackages] FileName.
    TSchemaManager();
    /// Reads the given scheme file. A missing file raises "The following file was not found.
    /// \r\rFilename:\r- %s"; a malformed one the parser's reason with the file name and line.
    explicit TSchemaManager(const std::string& fileName);

    Ref<IOutputParameter> FindOutputParameter(const std::string& code) const override;
    Ref<IOutputWorkpackage> FindWorkpackage(const std::string& code) const override;
    Ref<IIntfIndexedCollection> GetWorkpackages() const override { return workpackages_; }
    void Update(const Ref<IInterface>&) override {}

  private:
    void Load(const std::string& fileName);

    Ref<TIntfList> workpackages_;
};

/// The program's schema manager, created on first use; a failed creation raises and the next use
/// tries again.
Ref<ISchemaManager> GetSchemaManager();
/// Drops the instance (tests, or a changed configuration).
void ResetSchemaManager();

}  // namespace mivo
