#pragma once

#include <array>
#include <exception>
#include <functional>
#include <string>

namespace mivo {

// Every model parameter the indicator models read by name, in one list so that a run can resolve
// them once. The names are the PARAMETER_NAME values of the Parameters table.
#define MIVO_MODEL_PARAMETERS(X)             \
    X(GANZ_F)                                \
    X(GANZ_X)                                \
    X(MOLAR_ENTH_TRANS)                      \
    X(MOLAR_ENTH_VAPOR)                      \
    X(MOLAR_ENTH_SOLUTION)                   \
    X(SOIL_MOISTURE_CONTENT_5CM_TOPSOIL_pct) \
    X(DENSITY_ORGANIC_MATTER_kg_dm3)         \
    X(DENSITY_MINERAL_PARTS_kg_dm3)          \
    X(MIXING_DEPTH_m)                        \
    X(NRV)                                   \
    X(HRV)                                   \
    X(TIME_LAG_d)                            \
    X(STANDARD_WATER_DEPTH_m)                \
    X(STANDARD_WATER_WIDTH_m)                \
    X(T_NOEC_ALGAE_d)                        \
    X(T_NOEC_DAPHNIA_d)                      \
    X(T_NOEC_FISH_d)                         \
    X(MAXIMUM_EXPOSURE_TIME_d)               \
    X(RUNOFF_PRECIPITATION_AMOUNT_mm)        \
    X(USLE_P)                                \
    X(SOIL_DEPTH_USLE_m)                     \
    X(DRINKING_WATER_CRITERION_ug_L)         \
    X(AB_BODY_LOW)                           \
    X(AB_BODY_HIGH)                          \
    X(AB_HAND_LOW)                           \
    X(AB_HAND_HIGH)                          \
    X(AB_INHAL)                              \
    X(PPE_INHAL)                             \
    X(PPE_HAND)                              \
    X(PPE_OPERATOR)                          \
    X(PPE_CLOTHS)                            \
    X(BW_WORKER_kg)                          \
    X(PPE_REENTRY_WORKER)                    \
    X(AB_DERMAL_LOW)                         \
    X(AB_DERMAL_HIGH)                        \
    X(WORK_RATE_hr_d)                        \
    X(PPE_GHWORKER)                          \
    X(GREENHOUSE_INNER_SURFACE_AREA_m2)      \
    X(GREENHOUSE_LENGTH_m)                   \
    X(GREENHOUSE_HEIGHT_m)                   \
    X(GREENHOUSE_WIDTH_m)                    \
    X(EXPOSURE_TIME_GHWORKER_s)              \
    X(GREENHOUSE_VENTILATION_RATE__s)        \
    X(GREENHOUSE_TEMP_K)                     \
    X(INHALATION_RATE_m3_h)                  \
    X(WORKING_DAYS_d_yr)                     \
    X(YEARLY_EXPOSURE_DURATION_GHWORKER)     \
    X(EXPOSED_AREA_m2)                       \
    X(GREENHOUSE_CONSTRUCTION_FACTOR)        \
    X(GREENHOUSE_WIND_VELOCITY_ABOVE_m_s)    \
    X(BW_BYSTANDER_kg)                       \
    X(EXPOSURE_TIME_bystander_s)             \
    X(NR_HAND_MOUTH_EVENTS__h)               \
    X(EXPOSED_AREA_CHILD_BODY_m2)            \
    X(EXPOSED_AREA_CHILD_FINGERS_cm2)        \
    X(DAILY_EXPOSURE_DURATION_CHILD_h)       \
    X(INHALATION_RATE_CHILD_m3_h)            \
    X(TRANSFER_FACTOR_CHILD_cm2_h)           \
    X(SALIVA_EXTRACTION_FACTOR)              \
    X(TRANSFERABLE_RESIDUE_OBJECT)           \
    X(TRANSFERABLE_RESIDUE_TURF)             \
    X(INGESTION_RATE_CHILD_cm2_d)            \
    X(BW_CHILD_kg)                           \
    X(RESIDENCE_DAYS_d)                      \
    X(DAILY_EXPOSURE_DURATION_RESIDENT_m)    \
    X(EXPOSURE_FREQUENCY_FRACTION)           \
    X(YEARLY_EXPOSURE_DURATION_RESIDENT)

enum class TModelParameter {
#define MIVO_PARAMETER_ENUM(name) name,
    MIVO_MODEL_PARAMETERS(MIVO_PARAMETER_ENUM)
#undef MIVO_PARAMETER_ENUM
        Count
};

inline constexpr int ModelParameterCount = static_cast<int>(TModelParameter::Count);

/// The name under which the parameter is looked up ("GANZ_F", ...).
const char* ModelParameterName(TModelParameter parameter);

/// The model parameters of one run, resolved once by name. A parameter that the look-up could not
/// find keeps the look-up's error, which is raised again, unchanged, wherever a model reads that
/// parameter; so a run sees the same values and the same errors at the same points as a look-up per
/// read would give. Read-only after Resolve, so worker threads share one instance.
class TModelParameters {
  public:
    /// The look-up by name: returns the value or raises (the domain manager's GetParameter).
    using Lookup = std::function<double(const std::string& name)>;

    TModelParameters() = default;
    /// Resolves every parameter of the list through `lookup`, keeping the error of a failed one.
    explicit TModelParameters(const Lookup& lookup) { Resolve(lookup); }
    void Resolve(const Lookup& lookup);
    /// Sets one value (tests, and a caller that changes a parameter between runs).
    void Set(TModelParameter parameter, double value);

    /// The value; raises the look-up's error again when the parameter could not be resolved.
    double Get(TModelParameter parameter) const {
        const Entry& e = entries_[static_cast<int>(parameter)];
        if (e.error)
            std::rethrow_exception(e.error);
        return e.value;
    }
    bool IsResolved(TModelParameter parameter) const { return !entries_[static_cast<int>(parameter)].error; }

  private:
    struct Entry {
        double value = 0.0;
        std::exception_ptr error;
    };
    std::array<Entry, ModelParameterCount> entries_{};
};

}  // namespace mivo
