#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/refdata/entities/Compound.h"

namespace mivo::demo {

/// Missing value of the reference data.
inline constexpr double kMissing = -9999.0;

/// The property columns of the compound table, in table order after COMPOUND_ID, COMPOUND_NAME,
/// CHEMICAL_CLASS and CHEMICAL_USE.
inline constexpr int kCompoundPropertyCount = cpCount;

/// One active ingredient with its properties; kMissing marks a gap (some on purpose, so the class
/// and use averages and the missing-value statuses all occur).
struct TDemoCompound {
    int Id;
    const char* Name;
    const char* ChemicalClass;  ///< nullptr: unknown
    const char* ChemicalUse;    ///< nullptr: unknown
    std::array<double, kCompoundPropertyCount> Properties;
};

/// How a compound is used: on which crops, with which method and formulation, when and how much.
struct TDemoUse {
    int CompoundId;
    std::vector<int> Crops;
    const char* Method;
    const char* Formulation;
    double RateLow_kg_ha;
    double RateHigh_kg_ha;
    int MonthFrom;
    int MonthTo;
    int MaxEvents;
    int Interval_d;
    double Weight;  ///< relative frequency among the uses of the same crop
};

class TDemoCompounds {
  public:
    static const std::vector<TDemoCompound>& Compounds();
    static const std::vector<TDemoUse>& Uses();
    /// A compound recorded in the usage data that the compound database does not know.
    static constexpr int kUnknownCompoundId = 999;
};

}  // namespace mivo::demo
