#pragma once

#include <cstdint>
#include <string>

#include "common/DateTime.h"
#include "core/framework/Interface.h"

namespace mivo {

/// Identity of a domain object: a GUID in registry form ("{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}").
class IPersistent : public virtual IInterface {
  public:
    virtual std::string GetID() const = 0;
    /// Stores and notifies when the value differs.
    virtual void SetID(const std::string& value) = 0;
};

/// Gives any interface (for example an XML node) a persistent identity.
class IPersistentInterface : public virtual IInterface {
  public:
    virtual Ref<IInterface> GetWrapped() const = 0;
};

/// Name and description. Setters store and notify when the value differs (case-sensitive).
class IDescriptive : public virtual IInterface {
  public:
    virtual void SetName(const std::string& value) = 0;
    virtual std::string GetName() const = 0;
    virtual void SetDescription(const std::string& value) = 0;
    virtual std::string GetDescription() const = 0;
};

/// Owner and time stamps. Setters store and notify when the value differs.
class IAdministrative : public virtual IInterface {
  public:
    virtual void SetOwnerName(const std::string& value) = 0;
    virtual std::string GetOwnerName() const = 0;
    virtual void SetCreationDate(TDateTime value) = 0;
    virtual TDateTime GetCreationDate() const = 0;
    virtual void SetModificationDate(TDateTime value) = 0;
    virtual TDateTime GetModificationDate() const = 0;
};

/// A calculation period of start/end year and month, with the fixed month-week table
/// (weeks per month 4, 4, 5, 4, 5, 4, 4, 5, 4, 4, 5, 4; 52 weeks).
class IPeriod : public virtual IInterface {
  public:
    virtual std::int32_t GetStartYear() const = 0;
    virtual void SetStartYear(std::int32_t value) = 0;
    virtual std::int32_t GetEndYear() const = 0;
    virtual void SetEndYear(std::int32_t value) = 0;
    virtual std::int32_t GetStartMonth() const = 0;
    /// Asserts 1 <= value <= 12.
    virtual void SetStartMonth(std::int32_t value) = 0;
    virtual std::int32_t GetEndMonth() const = 0;
    /// Asserts 1 <= value <= 12.
    virtual void SetEndMonth(std::int32_t value) = 0;
    /// First week of Month, or its last week when Last; 0 for a month outside 1..12.
    virtual std::uint16_t MonthToWeek(std::uint16_t month, bool last) const = 0;
    /// Month of Week (1..52), otherwise 0.
    virtual std::uint16_t WeekToMonth(std::uint16_t week) const = 0;
};

/// Progress of a long operation: Reset -> Start -> progress reports -> Reset. Observers that
/// update windows read only GetMessage and GetPercentage.
class IState : public virtual IInterface {
  public:
    virtual void Reset() = 0;
    virtual void Start(std::int32_t maximum, const std::string& message) = 0;
    virtual std::int32_t GetPosition() const = 0;
    virtual void SetPosition(std::int32_t value) = 0;
    virtual std::string GetMessage() const = 0;
    virtual void SetMessage(const std::string& value) = 0;
    /// 0..100.
    virtual std::int32_t GetPercentage() const = 0;
    virtual void SetProgress(std::int32_t value) = 0;
    virtual std::int32_t GetTag() const = 0;
    virtual void SetTag(std::int32_t value) = 0;
};

/// A light-weight stand-in for a domain object known by identity and name only.
class INameObject : public virtual IInterface {
  public:
    virtual bool GetMarked() const = 0;
    /// Stores the value; when true, notifies (also when it was already true).
    virtual void SetMarked(bool value) = 0;
};

}  // namespace mivo
