#pragma once

#include <array>
#include <string>

#include "core/framework/AggregatedObservable.h"
#include "core/framework/IntfClonable.h"
#include "core/framework/IntfEquals.h"

namespace mivo {

/// Where a case's results go and which three reference databases it reads.
class ICalculationSet : public virtual IInterface {
  public:
    /// WriteResults := true, ResultDirectory and the scenario := empty; no notification.
    virtual void Reset() = 0;
    virtual bool GetWriteResults() const = 0;
    virtual void SetWriteResults(bool value) = 0;
    virtual std::string GetResultDirectory() const = 0;
    virtual void SetResultDirectory(const std::string& value) = 0;
    virtual std::string GetMivoDbFileName() const = 0;
    /// Validating setter: a file that fails the database check keeps its name, gets its error flag
    /// and marks the set invalid.
    virtual void SetMivoDbFileName(const std::string& value) = 0;
    virtual std::string GetCompoundDbFileName() const = 0;
    virtual void SetCompoundDbFileName(const std::string& value) = 0;
    virtual std::string GetUsageDbFileName() const = 0;
    virtual void SetUsageDbFileName(const std::string& value) = 0;
    /// True when all three database files are named and passed their check.
    virtual bool IsValid() const = 0;
    /// The what-if scenario file whose changes apply to the case's runs; empty for none.
    virtual std::string GetScenarioFileName() const = 0;
    virtual void SetScenarioFileName(const std::string& value) = 0;
};

/// The calculation set. Observable itself; Equals compares the result directories (exact).
class TCalculationSet : public TAggregatedObservable,
                        public virtual ICalculationSet,
                        public virtual IIntfEquals,
                        public virtual IIntfClonable {
  public:
    TCalculationSet() = default;

    void Reset() override;
    bool GetWriteResults() const override { return writeResults_; }
    void SetWriteResults(bool value) override;
    std::string GetResultDirectory() const override { return resultDirectory_; }
    void SetResultDirectory(const std::string& value) override;
    std::string GetMivoDbFileName() const override { return fileNames_[0]; }
    void SetMivoDbFileName(const std::string& value) override { SetDbFileName(0, value); }
    std::string GetCompoundDbFileName() const override { return fileNames_[1]; }
    void SetCompoundDbFileName(const std::string& value) override { SetDbFileName(1, value); }
    std::string GetUsageDbFileName() const override { return fileNames_[2]; }
    void SetUsageDbFileName(const std::string& value) override { SetDbFileName(2, value); }
    bool IsValid() const override { return valid_; }
    std::string GetScenarioFileName() const override { return scenarioFileName_; }
    void SetScenarioFileName(const std::string& value) override;

    bool Equals(const Ref<IInterface>& other) const override;
    /// A copy of every field (without re-checking the files); observers are not copied.
    Ref<IInterface> IntfClone() const override;

    /// Whether the last name given for database `index` (0 main, 1 compound, 2 usage) failed its check.
    bool GetDbError(int index) const { return errors_.at(index); }

  private:
    void SetDbFileName(int index, const std::string& value);
    void UpdateValid(int index, const std::string& newName);

    std::string resultDirectory_;
    bool writeResults_ = true;
    std::array<std::string, 3> fileNames_;
    std::array<bool, 3> errors_{false, false, false};
    std::string scenarioFileName_;
    bool valid_ = false;
};

}  // namespace mivo
