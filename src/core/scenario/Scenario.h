#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/Error.h"

namespace mivo {

struct TCompoundApplicationRecord;

/// A scenario file that cannot be used; the message names the file, the section and what is wrong.
class EScenario : public EMivoError {
  public:
    using EMivoError::EMivoError;
};

/// What one change of a scenario does to an application.
enum class TScenarioAction {
    SetBufferWidth,
    AddBufferWidth,
    SetFieldMarginWidth,
    AddFieldMarginWidth,
    MultiplyMitigationFactor,
    SetMitigationFactor,
    ScaleApplicationRate,
    ReplaceCompound,
    DropCompound,
    SetMethod
};

/// One named change of a scenario and the applications it is limited to (an empty list limits nothing).
struct TScenarioChange {
    std::string Name;
    TScenarioAction Action = TScenarioAction::SetBufferWidth;
    double Number = 0;      ///< the width, factor or scale of numeric actions
    std::string Text;       ///< the compound ID or method of ReplaceCompound and SetMethod
    std::string ValueText;  ///< the Value as the file writes it
    int Line = 0;           ///< the line of the change's section
    std::vector<std::string> Compounds, Crops, Regions, Methods;

    /// One line that says what the change does: "buffer: BUFFER_WIDTH_m set to 10; regions NL1, NL2".
    std::string Describe() const;
};

/// A what-if scenario: named changes applied, in the file's order, to the applications as they are
/// read from the usage database, so that a run computes the case as if the database said so. The
/// databases themselves are never touched.
class TScenario {
  public:
    /// Reads and checks a scenario file; raises EScenario for anything that would make the run
    /// compute something other than what the file seems to say.
    static std::shared_ptr<TScenario> Load(const std::string& fileName);

    const std::string& Name() const { return name_; }
    const std::string& FileName() const { return fileName_; }
    const std::vector<TScenarioChange>& Changes() const { return changes_; }

    /// Applies the changes to one application row; false when a change drops it. Every change acts
    /// on the value the models would use (the effective buffer width and mitigation factor). A
    /// result the reference data could not hold (a negative width, a factor outside 0 to 1, a rate
    /// of 0, a number too large to be finite) raises EScenario naming the file, change, key, value
    /// and application, so that the run is refused. Rows whose value a change would touch but that
    /// the application check rejects anyway (unreadable, or out of range before the change) are
    /// left alone.
    bool Apply(TCompoundApplicationRecord& record);
    /// Applications each change applied to since the last ResetCounts (same order as Changes()).
    const std::vector<long long>& AppliedCounts() const { return applied_; }
    /// Since the last ResetCounts: the message of the result that refused the run, or empty. The
    /// loader wraps what Apply raises; the run shows this instead.
    const std::string& Refusal() const { return refusal_; }
    void ResetCounts();

    /// The metadata section written after the output's other sections.
    std::vector<std::string> MetaDataLines() const;
    /// The case summary's lines: quoted values, `separator` between them, CR LF line ends.
    std::string SummaryText(char separator) const;

  private:
    std::string name_;
    std::string fileName_;
    std::vector<TScenarioChange> changes_;
    std::vector<long long> applied_;
    std::string refusal_;
};

}  // namespace mivo
