-- Compound database (kind COMPOUND): one row per active ingredient. The presence of table COMPOUNDS
-- marks a file as a compound database. Every column other than the four identifying ones is a
-- property of the same name: INTEGER columns are read as whole numbers, REAL columns as floating-point
-- numbers, columns of other types are ignored. -9999 or -999999 (or NULL) means unknown.
CREATE TABLE COMPOUNDS (
    COMPOUND_ID INTEGER PRIMARY KEY NOT NULL,
    COMPOUND_NAME TEXT,
    CHEMICAL_CLASS TEXT,
    CHEMICAL_USE TEXT,
    DEGT50_soil_d REAL,
    DEGT50_water_sediment_d REAL,
    pH_dependent_sorption_bool INTEGER,
    Kom_base_L_kg REAL,
    Kom_acid_L_kg REAL,
    Kom_L_kg REAL,
    LogKow__ REAL,
    MolMass_g_mol REAL,
    pKa__ REAL,
    Pvap_mPa REAL,
    Solubility_mg_L REAL,
    AOEL_mgai_kgbw REAL,
    LC50_algae_mgai_L REAL,
    LC50_daphnia_mgai_L REAL,
    LC50_earthworm_mgai_kgdw REAL,
    LC50_fish_mgai_L REAL,
    LD50_bee_ugai_bee REAL,
    LD50_bird_acute_mgai_kgbw REAL,
    LD50_mammal_acute_mgai_kgbw REAL,
    NOEC_algae_mgai_L REAL,
    NOEC_daphnia_mgai_L REAL,
    NOEC_earthworm_mgai_kgdw REAL,
    NOEC_fish_mgai_L REAL,
    NOED_bird_chronic_mgai_kgbw REAL,
    NOED_mammal_chronic_mgai_kgbw REAL,
    Insect_Growth_Regulator_bool INTEGER,
    Systemic_Effect_bool INTEGER
);
