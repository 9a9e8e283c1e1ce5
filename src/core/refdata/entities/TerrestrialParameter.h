/*
 * Models one species row of the terrestrial model, together with two program-wide lookup tables of
 * assimilation efficiencies. TTerrestrialParameter keeps all row values in one private TFields
 * struct and exposes each value through a virtual getter and setter pair. It compares by ID and
 * clones by copying the whole struct. The bird and mammal tables are fixed-size arrays reached
 * through functions that return references, so a loader fills them in place and readers see those
 * values until the next load.
 */
#pragma once

#include <array>
#include <string>

#include "core/framework/AggregatedObservable.h"
#include "core/framework/IntfClonable.h"
#include "core/framework/IntfEquals.h"
#include "core/framework/ObservableIntf.h"
#include "core/refdata/entities/RefDataObject.h"

namespace mivo {

/// One bird or mammal species record of the terrestrial model: ID = ID, name = NAME (the group).
class ITerrestrialParameter : public virtual IInterface {
  public:
    // Each getter returns the stored value unchanged and each setter only stores; no member checks
    // ranges or keeps values consistent with one another.
    virtual std::string GetMethodOfApplication() const = 0;
    virtual void SetMethodOfApplication(const std::string& value) = 0;
    // These are plain integer codes: nothing in this class resolves them against other tables, so
    // a code with no matching row is stored as given.
    virtual int GetTreatedCropScenario() const = 0;
    virtual void SetTreatedCropScenario(int value) = 0;
    virtual int GetNumberOfSpecies() const = 0;
    virtual void SetNumberOfSpecies(int value) = 0;
    virtual int GetSpeciesNr() const = 0;
    virtual void SetSpeciesNr(int value) = 0;
    virtual int GetSpecGroupDEE() const = 0;
    virtual void SetSpecGroupDEE(int value) = 0;
    virtual int GetSpecGroupAE() const = 0;
    virtual void SetSpecGroupAE(int value) = 0;
    virtual int GetFoodItemsNr() const = 0;
    virtual void SetFoodItemsNr(int value) = 0;
    // Stored as given; the class converts no units.
    virtual double GetPercDrySoil() const = 0;
    virtual void SetPercDrySoil(double value) = 0;
    virtual double GetSpeciesBW_g() const = 0;
    virtual void SetSpeciesBW_g(double value) = 0;
    // The suffixes 1 to 3 number three food item slots; the ID, name, energy and moisture members
    // that share a suffix are set independently, and nothing links them.
    virtual int GetFoodItemID1() const = 0;
    virtual void SetFoodItemID1(int value) = 0;
    virtual int GetFoodItemID2() const = 0;
    virtual void SetFoodItemID2(int value) = 0;
    virtual int GetFoodItemID3() const = 0;
    virtual void SetFoodItemID3(int value) = 0;
    virtual std::string GetTaxonomicGroupName() const = 0;
    virtual void SetTaxonomicGroupName(const std::string& value) = 0;
    virtual double GetLog_a() const = 0;
    virtual void SetLog_a(double value) = 0;
    virtual double Getb() const = 0;
    virtual void Setb(double value) = 0;
    virtual std::string GetFoodItemName1() const = 0;
    virtual void SetFoodItemName1(const std::string& value) = 0;
    virtual double GetFoodEnergy1() const = 0;
    virtual void SetFoodEnergy1(double value) = 0;
    virtual double GetFoodMoistureContent1() const = 0;
    virtual void SetFoodMoistureContent1(double value) = 0;
    virtual std::string GetFoodItemName2() const = 0;
    virtual void SetFoodItemName2(const std::string& value) = 0;
    virtual double GetFoodEnergy2() const = 0;
    virtual void SetFoodEnergy2(double value) = 0;
    virtual double GetFoodMoistureContent2() const = 0;
    virtual void SetFoodMoistureContent2(double value) = 0;
    virtual std::string GetFoodItemName3() const = 0;
    virtual void SetFoodItemName3(const std::string& value) = 0;
    virtual double GetFoodEnergy3() const = 0;
    virtual void SetFoodEnergy3(double value) = 0;
    virtual double GetFoodMoistureContent3() const = 0;
    virtual void SetFoodMoistureContent3(double value) = 0;
};

// Final, with no state beyond identity and fields_. Equality ignores the name, so two records with
// the same ID but different groups compare equal.
class TTerrestrialParameter final : public TAggregatedObservable,
                                    public ITerrestrialParameter,
                                    public TRefDataObject,
                                    public IIntfEquals,
                                    public IIntfClonable,
                                    public IObserver {
  public:
    // Only identity is set here; every other value reads zero or empty until the loader calls the
    // setters.
    TTerrestrialParameter(std::string id, std::string name)
        : TRefDataObject(std::move(id), std::move(name)) {}

    // Each accessor is a one-line inline body that touches only fields_. Adding a column means a
    // pair in the interface, a pair here and a member in TFields.
    std::string GetMethodOfApplication() const override { return fields_.methodOfApplication_; }
    void SetMethodOfApplication(const std::string& value) override { fields_.methodOfApplication_ = value; }
    int GetTreatedCropScenario() const override { return fields_.treatedCropScenario_; }
    void SetTreatedCropScenario(int value) override { fields_.treatedCropScenario_ = value; }
    int GetNumberOfSpecies() const override { return fields_.numberOfSpecies_; }
    void SetNumberOfSpecies(int value) override { fields_.numberOfSpecies_ = value; }
    int GetSpeciesNr() const override { return fields_.speciesNr_; }
    void SetSpeciesNr(int value) override { fields_.speciesNr_ = value; }
    int GetSpecGroupDEE() const override { return fields_.specGroupDEE_; }
    void SetSpecGroupDEE(int value) override { fields_.specGroupDEE_ = value; }
    int GetSpecGroupAE() const override { return fields_.specGroupAE_; }
    void SetSpecGroupAE(int value) override { fields_.specGroupAE_ = value; }
    int GetFoodItemsNr() const override { return fields_.foodItemsNr_; }
    void SetFoodItemsNr(int value) override { fields_.foodItemsNr_ = value; }
    double GetPercDrySoil() const override { return fields_.percDrySoil_; }
    void SetPercDrySoil(double value) override { fields_.percDrySoil_ = value; }
    double GetSpeciesBW_g() const override { return fields_.speciesBW_g_; }
    void SetSpeciesBW_g(double value) override { fields_.speciesBW_g_ = value; }
    int GetFoodItemID1() const override { return fields_.foodItemID1_; }
    void SetFoodItemID1(int value) override { fields_.foodItemID1_ = value; }
    int GetFoodItemID2() const override { return fields_.foodItemID2_; }
    void SetFoodItemID2(int value) override { fields_.foodItemID2_ = value; }
    int GetFoodItemID3() const override { return fields_.foodItemID3_; }
    void SetFoodItemID3(int value) override { fields_.foodItemID3_ = value; }
    std::string GetTaxonomicGroupName() const override { return fields_.taxonomicGroupName_; }
    void SetTaxonomicGroupName(const std::string& value) override { fields_.taxonomicGroupName_ = value; }
    double GetLog_a() const override { return fields_.log_a_; }
    void SetLog_a(double value) override { fields_.log_a_ = value; }
    double Getb() const override { return fields_.b_; }
    void Setb(double value) override { fields_.b_ = value; }
    std::string GetFoodItemName1() const override { return fields_.foodItemName1_; }
    void SetFoodItemName1(const std::string& value) override { fields_.foodItemName1_ = value; }
    double GetFoodEnergy1() const override { return fields_.foodEnergy1_; }
    void SetFoodEnergy1(double value) override { fields_.foodEnergy1_ = value; }
    double GetFoodMoistureContent1() const override { return fields_.foodMoistureContent1_; }
    void SetFoodMoistureContent1(double value) override { fields_.foodMoistureContent1_ = value; }
    std::string GetFoodItemName2() const override { return fields_.foodItemName2_; }
    void SetFoodItemName2(const std::string& value) override { fields_.foodItemName2_ = value; }
    double GetFoodEnergy2() const override { return fields_.foodEnergy2_; }
    void SetFoodEnergy2(double value) override { fields_.foodEnergy2_ = value; }
    double GetFoodMoistureContent2() const override { return fields_.foodMoistureContent2_; }
    void SetFoodMoistureContent2(double value) override { fields_.foodMoistureContent2_ = value; }
    std::string GetFoodItemName3() const override { return fields_.foodItemName3_; }
    void SetFoodItemName3(const std::string& value) override { fields_.foodItemName3_ = value; }
    double GetFoodEnergy3() const override { return fields_.foodEnergy3_; }
    void SetFoodEnergy3(double value) override { fields_.foodEnergy3_ = value; }
    double GetFoodMoistureContent3() const override { return fields_.foodMoistureContent3_; }
    void SetFoodMoistureContent3(double value) override { fields_.foodMoistureContent3_ = value; }

    /// Equal identities (exact ID).
    bool Equals(const Ref<IInterface>& other) const override;
    // Returns a new record with the same ID, name, description and row values.
    Ref<IInterface> IntfClone() const override;
    // Ignores notifications; the record has nothing to recompute.
    void Update(const Ref<IInterface>&) override {}

  private:
    /// The row's values, copied as a whole by clones.
    struct TFields {
        // Default member initialisers give a fresh record zeros and empty strings, so an unset
        // field reads as 0 and never as an indeterminate value.
        std::string methodOfApplication_;
        int treatedCropScenario_ = 0;
        int numberOfSpecies_ = 0;
        int speciesNr_ = 0;
        int specGroupDEE_ = 0;
        int specGroupAE_ = 0;
        int foodItemsNr_ = 0;
        double percDrySoil_ = 0;
        double speciesBW_g_ = 0;
        int foodItemID1_ = 0;
        int foodItemID2_ = 0;
        int foodItemID3_ = 0;
        std::string taxonomicGroupName_;
        double log_a_ = 0;
        double b_ = 0;
        std::string foodItemName1_;
        double foodEnergy1_ = 0;
        double foodMoistureContent1_ = 0;
        std::string foodItemName2_;
        double foodEnergy2_ = 0;
        double foodMoistureContent2_ = 0;
        std::string foodItemName3_;
        double foodEnergy3_ = 0;
        double foodMoistureContent3_ = 0;
    };
    // The only store of the row values; the getters and setters read and write its members
    // directly.
    TFields fields_;
};

/// Assimilation efficiencies of birds per food type (one row of the bird table).
struct TBirdAssimilationEff {
    // Every column is an int defaulting to 0 and NAME defaults to an empty string, so a table slot
    // that no load has filled reads as all zeros.
    int ID = 0;
    std::string NAME;
    int ANIMALPREY = 0;
    int FRUITS = 0;
    int HERBAGE = 0;
    int SEEDS = 0;
};

/// Assimilation efficiencies of mammals per food type (one row of the mammal table).
struct TMammalsAssimilationEff {
    // Has nine efficiency columns against the bird row's four, after the same ID and NAME lead
    // columns.
    int ID = 0;
    std::string NAME;
    int Vertebrates = 0;
    int Insects = 0;
    int Nuts = 0;
    int Seeds = 0;
    int Grasses = 0;
    int Mixed_vegetation = 0;
    int Crops_Forbs = 0;
    int Tree_browse = 0;
    int Hay = 0;
};

// These are the array sizes of the two tables. Row k of a table sits at array index k-1, so valid
// indices run 0..21 for birds and 0..7 for mammals.
inline constexpr int kBirdAssimilationEntries = 22;
inline constexpr int kMammalsAssimilationEntries = 8;

/// The program-wide tables; entry k (1-based) holds row k of its table, overwritten by every load
/// of the terrestrial parameters. Read them only while nothing loads (during a run).
std::array<TBirdAssimilationEff, kBirdAssimilationEntries>& BirdAssimilationEff();
// Returns a mutable reference: a write through it changes the one table that every caller sees.
std::array<TMammalsAssimilationEff, kMammalsAssimilationEntries>& MammalsAssimilationEff();

}  // namespace mivo
