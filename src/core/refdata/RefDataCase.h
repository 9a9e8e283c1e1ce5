#pragma once

#include <string>

#include "core/framework/Interface.h"

namespace mivo {

class IPeriod;
class IIntfIndexedCollection;

/// What the reference data needs to know of the active case: its period, the three database files
/// of its calculation set, and the crops and compounds it selects. The project case implements it.
class IRefDataCase : virtual public IInterface {
  public:
    /// The case's period (start and end year and month).
    virtual Ref<IPeriod> GetPeriod() = 0;
    virtual std::string GetMivoDbFileName() = 0;
    virtual std::string GetCompoundDbFileName() = 0;
    virtual std::string GetUsageDbFileName() = 0;
    /// True when every database file of the calculation set passed its check.
    virtual bool GetAllDatabasesValid() = 0;
    /// The case's selected crops (elements identified through IPersistent; may be empty).
    virtual Ref<IIntfIndexedCollection> GetCaseCrops() = 0;
    /// The case's selected compounds (elements identified through IPersistent; may be empty).
    virtual Ref<IIntfIndexedCollection> GetCaseCompounds() = 0;
};

/// Gives the active case; installed by the project facilitator, by tests and by the command line.
class IActiveCaseProvider : virtual public IInterface {
  public:
    /// The active case, or an empty reference when there is none.
    virtual Ref<IRefDataCase> GetActiveCase() = 0;
};

/// The installed provider (empty until one is installed: then there is no active case).
Ref<IActiveCaseProvider> GetActiveCaseProvider();
void SetActiveCaseProvider(Ref<IActiveCaseProvider> provider);
/// The active case of the installed provider, or an empty reference.
Ref<IRefDataCase> GetActiveRefDataCase();

}  // namespace mivo
