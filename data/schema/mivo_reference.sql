-- Main reference database (kind MIVO). Table and view names agree with the QueryName lines of
-- data/install/Mivo2010.ini; the program never uses a name that is not configured there, except the
-- views SP_BASE_10k, sel_TER_Birds_ASS and sel_TER_ANIMALS_ASS, which it reads by these fixed names.
-- Missing numbers are stored as -9999. Flags are INTEGER 0/1.

-- Named model constants; the presence of this table marks a file as a main reference database.
CREATE TABLE PARAMETERS (
    PARAMETER_ID TEXT PRIMARY KEY NOT NULL,
    PARAMETER_NAME TEXT NOT NULL,
    PARAMETER_VALUE REAL,
    DEFAULT_VALUE REAL,          -- shipped value offered by "default values"; NULL: keep PARAMETER_VALUE
    PARAMETER_UNIT TEXT,
    WORKPACKAGE TEXT,
    DEFINITION TEXT
);

CREATE TABLE CROPS (
    APPLICATION_CROP_ID INTEGER PRIMARY KEY NOT NULL,
    APPLICATION_CROP_NAME TEXT NOT NULL,
    MIVO_CROP_ID INTEGER,
    MIVO_CROP_NAME TEXT,
    FOCUS_INTERCEPTION_CROP_ID INTEGER,
    FOCUS_INTERCEPTION_CROP_NAME TEXT,
    CROP_MAP_CODE TEXT,
    LAI REAL,
    TRANSFER_FACTOR_cm2_h REAL,
    INTERCEPTION_MIN REAL,
    INTERCEPTION_MAX REAL,
    FOCUS_DRIFT_CROP_GROUP TEXT,
    CN_CROP_GROUP TEXT,
    EROSION_CROP_GROUP TEXT,
    USLE_C_FALLOW_STAGE REAL,
    USLE_C_EMERGENCE_STAGE REAL,
    USLE_C_MATURE_STAGE REAL,
    USLE_C_SENESCENCE_STAGE REAL,
    CROP_SYSTEM TEXT,            -- 'GREENHOUSE' or 'OPEN FIELD'
    FALLOW_STAGE INTEGER,
    EMERGENCE_STAGE INTEGER,
    MATURE_STAGE INTEGER,
    SENESCENCE_STAGE INTEGER,
    SCEN_BIRDS_GS INTEGER,
    SCEN_MAMMALS_GS INTEGER,
    SCEN_BIRDS_ST INTEGER,
    SCEN_MAMMALS_ST INTEGER
);

-- Days of the year of emergence, maturation and harvest per FOCUS interception crop and calendar region;
-- a region may have several rows (several seasons), kept in rowid order.
CREATE TABLE CROP_CALENDAR (
    FOCUS_INTERCEPTION_CROP_ID INTEGER NOT NULL,
    CROP_CALENDAR_REGION_ID INTEGER NOT NULL,
    CROP_CALENDAR_REGION_NAME TEXT,
    EMERGENCE_DAY INTEGER,
    MATURATION_DAY INTEGER,
    HARVEST_DAY INTEGER
);
CREATE INDEX CROP_CALENDAR_CROP ON CROP_CALENDAR (FOCUS_INTERCEPTION_CROP_ID);

CREATE TABLE APPLICATION_METHODS (
    METHOD_OF_APPLICATION TEXT PRIMARY KEY NOT NULL,
    DESCRIPTION TEXT
);

-- 10 km grid cells: soil, terrain, climate, and the area (ha) of each crop map code in a CM_<code>_HA column.
-- ID_10K must stay the first column; every further column whose name contains CM_ is a crop area.
CREATE TABLE GRIDCELLS_10K (
    ID_10K TEXT PRIMARY KEY NOT NULL,
    TAG TEXT,
    X_MAP INTEGER,
    Y_MAP INTEGER,
    NUTS0 TEXT,
    NUTS1 TEXT NOT NULL,
    OC_TOPSOIL_PCT REAL,
    OC_TOPM_SOIL_PCT REAL,
    SOIL_PH REAL,
    HYDROSOILGROUP INTEGER,
    SOILTEXTURECLASS INTEGER,  -- 0..8
    SLOPE_PCT REAL,
    TEMP_ANN_C REAL,
    PRECIP_ANN_mm REAL,
    TEMP_JAN_C REAL,
    TEMP_FEB_C REAL,
    TEMP_MAR_C REAL,
    TEMP_APR_C REAL,
    TEMP_MAY_C REAL,
    TEMP_JUN_C REAL,
    TEMP_JUL_C REAL,
    TEMP_AUG_C REAL,
    TEMP_SEP_C REAL,
    TEMP_OCT_C REAL,
    TEMP_NOV_C REAL,
    TEMP_DEC_C REAL,
    PRECIP_JAN_mm REAL,
    PRECIP_FEB_mm REAL,
    PRECIP_MAR_mm REAL,
    PRECIP_APR_mm REAL,
    PRECIP_MAY_mm REAL,
    PRECIP_JUN_mm REAL,
    PRECIP_JUL_mm REAL,
    PRECIP_AUG_mm REAL,
    PRECIP_SEP_mm REAL,
    PRECIP_OCT_mm REAL,
    PRECIP_NOV_mm REAL,
    PRECIP_DEC_mm REAL,
    CROP_CALENDAR_REGION_ID INTEGER,
    CM_SWHE_HA REAL,
    CM_DWHE_HA REAL,
    CM_BARL_HA REAL,
    CM_RYEM_HA REAL,
    CM_OATS_HA REAL,
    CM_MAIZ_HA REAL,
    CM_RICE_HA REAL,
    CM_POTA_HA REAL,
    CM_SUGB_HA REAL,
    CM_RAPE_HA REAL,
    CM_SUNF_HA REAL,
    CM_SOYA_HA REAL,
    CM_TOBA_HA REAL,
    CM_PULS_HA REAL,
    CM_TOMA_HA REAL,
    CM_OVEG_HA REAL,
    CM_STRA_HA REAL,
    CM_APPL_HA REAL,
    CM_PEAR_HA REAL,
    CM_CITR_HA REAL,
    CM_OLIV_HA REAL,
    CM_VINE_HA REAL,
    CM_HOPS_HA REAL,
    CM_NURS_HA REAL,
    CM_FLOW_HA REAL,
    CM_GRAS_HA REAL
);
CREATE INDEX GRIDCELLS_10K_NUTS1 ON GRIDCELLS_10K (NUTS1);

-- Read by name: the grid cells of a region and the cell count of a case.
CREATE VIEW SP_BASE_10k AS SELECT * FROM GRIDCELLS_10K;

-- One row per NUTS1 region with the region's total area of each crop map code.
CREATE VIEW AREA_GROWN_NUTS1 AS
SELECT NUTS1,
       SUM(CM_SWHE_HA) AS SumOfCM_SWHE_HA,
       SUM(CM_DWHE_HA) AS SumOfCM_DWHE_HA,
       SUM(CM_BARL_HA) AS SumOfCM_BARL_HA,
       SUM(CM_RYEM_HA) AS SumOfCM_RYEM_HA,
       SUM(CM_OATS_HA) AS SumOfCM_OATS_HA,
       SUM(CM_MAIZ_HA) AS SumOfCM_MAIZ_HA,
       SUM(CM_RICE_HA) AS SumOfCM_RICE_HA,
       SUM(CM_POTA_HA) AS SumOfCM_POTA_HA,
       SUM(CM_SUGB_HA) AS SumOfCM_SUGB_HA,
       SUM(CM_RAPE_HA) AS SumOfCM_RAPE_HA,
       SUM(CM_SUNF_HA) AS SumOfCM_SUNF_HA,
       SUM(CM_SOYA_HA) AS SumOfCM_SOYA_HA,
       SUM(CM_TOBA_HA) AS SumOfCM_TOBA_HA,
       SUM(CM_PULS_HA) AS SumOfCM_PULS_HA,
       SUM(CM_TOMA_HA) AS SumOfCM_TOMA_HA,
       SUM(CM_OVEG_HA) AS SumOfCM_OVEG_HA,
       SUM(CM_STRA_HA) AS SumOfCM_STRA_HA,
       SUM(CM_APPL_HA) AS SumOfCM_APPL_HA,
       SUM(CM_PEAR_HA) AS SumOfCM_PEAR_HA,
       SUM(CM_CITR_HA) AS SumOfCM_CITR_HA,
       SUM(CM_OLIV_HA) AS SumOfCM_OLIV_HA,
       SUM(CM_VINE_HA) AS SumOfCM_VINE_HA,
       SUM(CM_HOPS_HA) AS SumOfCM_HOPS_HA,
       SUM(CM_NURS_HA) AS SumOfCM_NURS_HA,
       SUM(CM_FLOW_HA) AS SumOfCM_FLOW_HA,
       SUM(CM_GRAS_HA) AS SumOfCM_GRAS_HA
FROM GRIDCELLS_10K
GROUP BY NUTS1;

-- Bird and mammal species of the terrestrial model; NAME is the species group (BIRDS, MAMMALS).
CREATE TABLE TER_PARAMETERS (
    ID TEXT PRIMARY KEY NOT NULL,
    NAME TEXT NOT NULL,
    Method_of_Application TEXT,
    Treated_Crop_Scenario INTEGER,
    Number_of_Species INTEGER,
    Species_Nr INTEGER,
    Spec_Group_DEE INTEGER,
    Spec_Group_AE INTEGER,
    Food_Items_Nr INTEGER,
    Perc_Dry_Soil INTEGER,
    Species_BW_g REAL,
    Food_Item_ID1 INTEGER,
    Food_Item_ID2 INTEGER,
    Food_Item_ID3 INTEGER,
    TaxonomicGroup_Name TEXT,
    Log_a REAL,
    b REAL,
    FoodItemName1 TEXT,
    FoodEnergy1 REAL,
    FoodMoistureContent1 REAL,
    FoodItemName2 TEXT,
    FoodEnergy2 REAL,
    FoodMoistureContent2 REAL,
    FoodItemName3 TEXT,
    FoodEnergy3 REAL,
    FoodMoistureContent3 REAL
);

-- Assimilation efficiencies (percent) per food type; the program reads the first 22 bird and 8 mammal rows.
CREATE TABLE TER_BIRDS_ASS (
    ID INTEGER PRIMARY KEY NOT NULL,
    NAME TEXT,
    ANIMALPREY INTEGER,
    FRUITS INTEGER,
    HERBAGE INTEGER,
    SEEDS INTEGER
);

CREATE VIEW sel_TER_Birds_ASS AS SELECT ID, NAME, ANIMALPREY, FRUITS, HERBAGE, SEEDS FROM TER_BIRDS_ASS ORDER BY ID;

CREATE TABLE TER_ANIMALS_ASS (
    ID INTEGER PRIMARY KEY NOT NULL,
    NAME TEXT,
    Vertebrates INTEGER,
    Insects INTEGER,
    Nuts INTEGER,
    Seeds INTEGER,
    Grasses INTEGER,
    Mixed_vegetation INTEGER,
    Crops_Forbs INTEGER,
    Tree_browse INTEGER,
    Hay INTEGER
);

CREATE VIEW sel_TER_ANIMALS_ASS AS
SELECT ID, NAME, Vertebrates, Insects, Nuts, Seeds, Grasses, Mixed_vegetation, Crops_Forbs, Tree_browse, Hay
FROM TER_ANIMALS_ASS ORDER BY ID;

-- Model inputs; one 0/1 column per indicator tells whether the indicator depends on the input.
CREATE TABLE VARIABLE_DETAILS (
    var_topic TEXT NOT NULL,  -- COMPOUND for compound properties
    var_name TEXT NOT NULL,
    var_label TEXT,
    var_descr TEXT,
    var_unit TEXT,
    var_data_type TEXT,
    mvr INTEGER,
    range_min REAL,
    range_max REAL,
    default_value REAL,
    groundwater INTEGER NOT NULL DEFAULT 0,
    operators_acute INTEGER NOT NULL DEFAULT 0,
    operators_chronic INTEGER NOT NULL DEFAULT 0,
    reentry_workers_acute INTEGER NOT NULL DEFAULT 0,
    reentry_workers_chronic INTEGER NOT NULL DEFAULT 0,
    greenhouse_workers_acute INTEGER NOT NULL DEFAULT 0,
    greenhouse_workers_chronic INTEGER NOT NULL DEFAULT 0,
    bystander_acute INTEGER NOT NULL DEFAULT 0,
    child_bystander_acute INTEGER NOT NULL DEFAULT 0,
    resident_chronic INTEGER NOT NULL DEFAULT 0,
    bees_acute_hazard INTEGER NOT NULL DEFAULT 0,
    earthworms_acute INTEGER NOT NULL DEFAULT 0,
    earthworms_chronic INTEGER NOT NULL DEFAULT 0,
    birds_rwc_acute INTEGER NOT NULL DEFAULT 0,
    birds_rwc_chronic INTEGER NOT NULL DEFAULT 0,
    mammals_rwc_acute INTEGER NOT NULL DEFAULT 0,
    mammals_rwc_chronic INTEGER NOT NULL DEFAULT 0,
    algae_acute_standing INTEGER NOT NULL DEFAULT 0,
    daphnia_acute_standing INTEGER NOT NULL DEFAULT 0,
    fish_acute_standing INTEGER NOT NULL DEFAULT 0,
    algae_chronic_standing INTEGER NOT NULL DEFAULT 0,
    daphnia_chronic_standing INTEGER NOT NULL DEFAULT 0,
    fish_chronic_standing INTEGER NOT NULL DEFAULT 0,
    algae_acute_flowing INTEGER NOT NULL DEFAULT 0,
    daphnia_acute_flowing INTEGER NOT NULL DEFAULT 0,
    fish_acute_flowing INTEGER NOT NULL DEFAULT 0,
    algae_chronic_flowing INTEGER NOT NULL DEFAULT 0,
    daphnia_chronic_flowing INTEGER NOT NULL DEFAULT 0,
    fish_chronic_flowing INTEGER NOT NULL DEFAULT 0
);

-- Operator exposure per application method and formulation (the first row of a pair is used).
CREATE TABLE POEM (
    METHOD_OF_APPLICATION TEXT NOT NULL,
    FORMULATION TEXT NOT NULL,
    MIX_LOAD_INHAL REAL,
    MIX_LOAD_HAND REAL,
    APPLIC_INHAL REAL,
    APPLIC_HAND REAL,
    APPLIC_DERMAL REAL
);
