-- The result database of the result explorer: its catalogue of stored queries, the dimensions,
-- levels and area names the queries read, the indicator captions, the data version stamp, and an
-- empty VALUES table that the output viewer replaces with the rows of an output file.
--
-- The explorer holds no SQL of its own: every read goes through SYS$CLIENTQUERIES. A template's
-- "%s" / "%0:s" placeholders take the program's arguments in order; "%%" is a percent sign.
-- Indicator values of -9999 (missing) are read as NULL by the distribution queries.
-- GridID is the grid cell as text (a numeric identifier as a whole number, a code such as
-- 10kmE429N318 as written): the outer CAST gives it text affinity, so a group condition such as
-- GridID = '17' matches whichever way the identifier was stored; X and Y are its map coordinates as whole numbers (the output file's
-- GridCell, X_map and Y_map); the map's grid level groups on them.

CREATE TABLE [Sys$DataVersion] (sequenceno INTEGER NOT NULL PRIMARY KEY, version TEXT);
INSERT INTO [Sys$DataVersion] (sequenceno, version) VALUES (1, 'no output exported yet');

CREATE TABLE [SYS$CLIENTQUERIES] (
  Identifier TEXT NOT NULL PRIMARY KEY COLLATE NOCASE,
  ParamCount INTEGER NOT NULL,
  SQL_Text TEXT NOT NULL
);

-- Dimensions of the break-down; IS_AREA marks the area dimension.
CREATE TABLE [DIMENSIONS] (
  DIM_ORDER INTEGER NOT NULL,
  DIM_NAME TEXT NOT NULL PRIMARY KEY COLLATE NOCASE,
  CAPTION TEXT NOT NULL,
  IS_AREA INTEGER NOT NULL DEFAULT 0
);
-- Levels of a dimension, coarsest first; LEVEL_NAME is a column of VALUES.
CREATE TABLE [DIMENSION_LEVELS] (
  DIM_NAME TEXT NOT NULL COLLATE NOCASE REFERENCES [DIMENSIONS] (DIM_NAME),
  LEVEL_ORDER INTEGER NOT NULL,
  LEVEL_NAME TEXT NOT NULL PRIMARY KEY COLLATE NOCASE,
  CAPTION TEXT NOT NULL
);
-- Display names of the units of the area levels (code as stored in VALUES -> name).
CREATE TABLE [AREA_ATTRIBUTES] (
  LEVEL_NAME TEXT NOT NULL COLLATE NOCASE,
  CODE TEXT NOT NULL,
  NAME TEXT NOT NULL,
  PRIMARY KEY (LEVEL_NAME, CODE)
);
CREATE TABLE [INDICATORS] (
  IND_ORDER INTEGER NOT NULL,
  NAME TEXT NOT NULL PRIMARY KEY COLLATE NOCASE,
  CAPTION TEXT NOT NULL
);

INSERT INTO [DIMENSIONS] (DIM_ORDER, DIM_NAME, CAPTION, IS_AREA) VALUES
  (1, 'area', 'area', 1),
  (2, 'time', 'time', 0),
  (3, 'crop', 'crop', 0),
  (4, 'compound', 'compound', 0),
  (5, 'method', 'application method', 0);
INSERT INTO [DIMENSION_LEVELS] (DIM_NAME, LEVEL_ORDER, LEVEL_NAME, CAPTION) VALUES
  ('area', 1, 'NUTS0', 'country'),
  ('area', 2, 'NUTS1', 'region (NUTS1)'),
  ('time', 1, 'Year', 'year'),
  ('time', 2, 'Month', 'month'),
  ('crop', 1, 'MivoCrop', 'Mivo crop'),
  ('crop', 2, 'ApplicationCrop', 'application crop'),
  ('compound', 1, 'ChemicalUse', 'chemical use'),
  ('compound', 2, 'ChemicalClass', 'chemical class'),
  ('compound', 3, 'Compound', 'compound'),
  ('method', 1, 'MethodOfApplication', 'method of application'),
  ('method', 2, 'Formulation', 'formulation');
INSERT INTO [INDICATORS] (IND_ORDER, NAME, CAPTION) VALUES
  (1, 'groundwater', 'Groundwater: leaching to groundwater'),
  (2, 'operators_acute', 'Operators: acute exposure'),
  (3, 'operators_chronic', 'Operators: chronic exposure'),
  (4, 'reentry_workers_acute', 'Re-entry workers: acute exposure'),
  (5, 'reentry_workers_chronic', 'Re-entry workers: chronic exposure'),
  (6, 'greenhouse_workers_acute', 'Greenhouse workers: acute exposure'),
  (7, 'greenhouse_workers_chronic', 'Greenhouse workers: chronic exposure'),
  (8, 'bystander_acute', 'Bystanders: acute exposure'),
  (9, 'child_bystander_acute', 'Child bystanders: acute exposure'),
  (10, 'resident_chronic', 'Residents: chronic exposure'),
  (11, 'bees_acute_hazard', 'Bees: acute hazard'),
  (12, 'earthworms_acute', 'Earthworms: acute risk'),
  (13, 'earthworms_chronic', 'Earthworms: chronic risk'),
  (14, 'birds_rwc_acute', 'Birds: acute risk (realistic worst case)'),
  (15, 'birds_rwc_chronic', 'Birds: chronic risk (realistic worst case)'),
  (16, 'mammals_rwc_acute', 'Mammals: acute risk (realistic worst case)'),
  (17, 'mammals_rwc_chronic', 'Mammals: chronic risk (realistic worst case)'),
  (18, 'algae_acute_standing', 'Algae: acute risk, standing water'),
  (19, 'daphnia_acute_standing', 'Daphnia: acute risk, standing water'),
  (20, 'fish_acute_standing', 'Fish: acute risk, standing water'),
  (21, 'algae_chronic_standing', 'Algae: chronic risk, standing water'),
  (22, 'daphnia_chronic_standing', 'Daphnia: chronic risk, standing water'),
  (23, 'fish_chronic_standing', 'Fish: chronic risk, standing water'),
  (24, 'algae_acute_flowing', 'Algae: acute risk, flowing water'),
  (25, 'daphnia_acute_flowing', 'Daphnia: acute risk, flowing water'),
  (26, 'fish_acute_flowing', 'Fish: acute risk, flowing water'),
  (27, 'algae_chronic_flowing', 'Algae: chronic risk, flowing water'),
  (28, 'daphnia_chronic_flowing', 'Daphnia: chronic risk, flowing water'),
  (29, 'fish_chronic_flowing', 'Fish: chronic risk, flowing water');

-- Until the first export: the output file's columns, no rows.
CREATE TABLE [VALUES] (
  [GridCell] FLOAT,
  [X_map] FLOAT,
  [Y_map] FLOAT,
  [NUTS0] TEXT(10),
  [NUTS1] TEXT(10),
  [ApplicationID] FLOAT,
  [Year] TEXT(10),
  [Month] TEXT(10),
  [DayNr] FLOAT,
  [CompoundID] FLOAT,
  [Compound] TEXT(100),
  [ChemicalClass] TEXT(80),
  [ChemicalUse] TEXT(80),
  [ApplicationCrop] TEXT(100),
  [MivoCrop] TEXT(100),
  [ApplicationRate_kgai_ha] FLOAT,
  [NrOfApplicationEvents] FLOAT,
  [ApplicationInterval_d] FLOAT,
  [AreaTreatedPerGridcell_ha] FLOAT,
  [MethodOfApplication] TEXT(10),
  [Formulation] TEXT(10),
  [BufferStripWidth_m] FLOAT,
  [DriftMitigationFactor] FLOAT,
  [FieldMarginWidth_m] FLOAT,
  [FloweringWeedsInCrop] BIT,
  [WP6-TE] FLOAT,
  [bees_acute_hazard] FLOAT,
  [STATUS_bees_acute_hazard] FLOAT,
  [earthworms_acute] FLOAT,
  [STATUS_earthworms_acute] FLOAT,
  [earthworms_chronic] FLOAT,
  [STATUS_earthworms_chronic] FLOAT,
  [birds_rwc_acute] FLOAT,
  [STATUS_birds_rwc_acute] FLOAT,
  [birds_rwc_chronic] FLOAT,
  [STATUS_birds_rwc_chronic] FLOAT,
  [mammals_rwc_acute] FLOAT,
  [STATUS_mammals_rwc_acute] FLOAT,
  [mammals_rwc_chronic] FLOAT,
  [STATUS_mammals_rwc_chronic] FLOAT,
  [WP7-AQ] FLOAT,
  [algae_acute_standing] FLOAT,
  [STATUS_algae_acute_standing] FLOAT,
  [daphnia_acute_standing] FLOAT,
  [STATUS_daphnia_acute_standing] FLOAT,
  [fish_acute_standing] FLOAT,
  [STATUS_fish_acute_standing] FLOAT,
  [algae_chronic_standing] FLOAT,
  [STATUS_algae_chronic_standing] FLOAT,
  [daphnia_chronic_standing] FLOAT,
  [STATUS_daphnia_chronic_standing] FLOAT,
  [fish_chronic_standing] FLOAT,
  [STATUS_fish_chronic_standing] FLOAT,
  [algae_acute_flowing] FLOAT,
  [STATUS_algae_acute_flowing] FLOAT,
  [daphnia_acute_flowing] FLOAT,
  [STATUS_daphnia_acute_flowing] FLOAT,
  [fish_acute_flowing] FLOAT,
  [STATUS_fish_acute_flowing] FLOAT,
  [algae_chronic_flowing] FLOAT,
  [STATUS_algae_chronic_flowing] FLOAT,
  [daphnia_chronic_flowing] FLOAT,
  [STATUS_daphnia_chronic_flowing] FLOAT,
  [fish_chronic_flowing] FLOAT,
  [STATUS_fish_chronic_flowing] FLOAT,
  [WP8-GW] FLOAT,
  [groundwater] FLOAT,
  [STATUS_groundwater] FLOAT,
  [WP10-OC] FLOAT,
  [operators_acute] FLOAT,
  [STATUS_operators_acute] FLOAT,
  [operators_chronic] FLOAT,
  [STATUS_operators_chronic] FLOAT,
  [reentry_workers_acute] FLOAT,
  [STATUS_reentry_workers_acute] FLOAT,
  [reentry_workers_chronic] FLOAT,
  [STATUS_reentry_workers_chronic] FLOAT,
  [greenhouse_workers_acute] FLOAT,
  [STATUS_greenhouse_workers_acute] FLOAT,
  [greenhouse_workers_chronic] FLOAT,
  [STATUS_greenhouse_workers_chronic] FLOAT,
  [bystander_acute] FLOAT,
  [STATUS_bystander_acute] FLOAT,
  [child_bystander_acute] FLOAT,
  [STATUS_child_bystander_acute] FLOAT,
  [resident_chronic] FLOAT,
  [STATUS_resident_chronic] FLOAT
);

-- Stored queries. GetIndicators offers only the indicators that the exported VALUES table has as
-- columns: a comparison's export has change columns (registered in INDICATORS by the export) in place
-- of the model's own. GetDistrib_Mean gives Ind_min for the classes of a change, which reach below 0.
-- GetDistrib_ClassAll (select prefix, indicator, WHERE clause) returns the group
-- columns before each value, so the classes of all groups are counted in one pass.
INSERT INTO [SYS$CLIENTQUERIES] (Identifier, ParamCount, SQL_Text) VALUES
  ('GetDimensions', 0, 'SELECT DIM_NAME, CAPTION, IS_AREA FROM [DIMENSIONS] ORDER BY DIM_ORDER'),
  ('GetDimensionLvls', 1, 'SELECT LEVEL_NAME, CAPTION FROM [DIMENSION_LEVELS] WHERE DIM_NAME = ''%s'' ORDER BY LEVEL_ORDER'),
  ('IsDimensionArea', 1, 'SELECT COUNT(*) FROM [DIMENSION_LEVELS] l INNER JOIN [DIMENSIONS] d ON d.DIM_NAME = l.DIM_NAME WHERE d.IS_AREA = 1 AND l.LEVEL_NAME = ''%s'''),
  ('GetDimLvlAttrib', 1, 'SELECT CODE, NAME FROM [AREA_ATTRIBUTES] WHERE LEVEL_NAME = ''%0:s'' UNION SELECT DISTINCT [%0:s], [%0:s] FROM [VALUES] WHERE [%0:s] IS NOT NULL AND [%0:s] NOT IN (SELECT CODE FROM [AREA_ATTRIBUTES] WHERE LEVEL_NAME = ''%0:s'') ORDER BY 2'),
  ('GetIndicators', 0, 'SELECT NAME, CAPTION FROM [INDICATORS] WHERE NAME IN (SELECT name FROM pragma_table_info(''VALUES'')) ORDER BY IND_ORDER'),
  ('GetDistrib_Mean', 4, 'SELECT %0:s MAX(NULLIF([%1:s], -9999)) AS Ind_max, MIN(NULLIF([%1:s], -9999)) AS Ind_min, COUNT(NULLIF([%1:s], -9999)) AS Ind_count, AVG(NULLIF([%1:s], -9999)) AS Ind_mean FROM (SELECT *, CAST(CASE WHEN typeof(GridCell) IN (''integer'', ''real'') THEN CAST(GridCell AS INTEGER) ELSE GridCell END AS TEXT) AS GridID, CAST(X_map AS INTEGER) AS X, CAST(Y_map AS INTEGER) AS Y FROM [VALUES]) %2:s %3:s'),
  ('GetDistrib_Class', 2, 'SELECT NULLIF([%0:s], -9999) AS Ind_value FROM (SELECT *, CAST(CASE WHEN typeof(GridCell) IN (''integer'', ''real'') THEN CAST(GridCell AS INTEGER) ELSE GridCell END AS TEXT) AS GridID, CAST(X_map AS INTEGER) AS X, CAST(Y_map AS INTEGER) AS Y FROM [VALUES]) %1:s'),
  ('GetDistrib_ClassAll', 3, 'SELECT %0:s NULLIF([%1:s], -9999) AS Ind_value FROM (SELECT *, CAST(CASE WHEN typeof(GridCell) IN (''integer'', ''real'') THEN CAST(GridCell AS INTEGER) ELSE GridCell END AS TEXT) AS GridID, CAST(X_map AS INTEGER) AS X, CAST(Y_map AS INTEGER) AS Y FROM [VALUES]) %2:s'),
  ('GetDataVersion', 0, 'SELECT version FROM [Sys$DataVersion] ORDER BY sequenceno DESC LIMIT 1');
