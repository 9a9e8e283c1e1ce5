-- The result database of the result explorer on a PostgreSQL server: the same tables and stored
-- queries as the SQLite file, in PostgreSQL's dialect, holding many data versions side by side.
--
-- Run once in an empty schema (mivo resultdb create postgresql://...); everything goes into the
-- first schema of the connection's search_path.
--
-- Names: tables that other programs know by name keep it, quoted ("VALUES", "Sys$DataVersion",
-- "SYS$CLIENTQUERIES"); every column is in lower case, so the level and indicator names that the
-- explorer writes into its statements without quotes (NUTS1, Year, groundwater) find them.
--
-- Data versions: every export is one row of "Sys$DataVersion" (its name, its stamp, when it was
-- exported and how many rows it holds) and one partition of "VALUES" with its rows, so replacing a
-- version touches no other. A connection chooses its version by name through the setting
-- mivo.data_version; without one it reads the latest export.
--
-- Text columns compare without regard to letter case, as they do in the SQLite file: grouping,
-- filters and the area names take "Maize" and "maize" for one value. GridID, X and Y (the grid
-- cell as text, its map coordinates as whole numbers) are written by the export, converted exactly
-- as the SQLite file's queries convert them. A template's "%s" / "%0:s" placeholders take the
-- program's arguments in order; "%%" is a percent sign. Indicator values of -9999 (missing) are
-- read as NULL by the distribution queries.

CREATE COLLATION mivo_nocase (provider = icu, locale = 'und-u-ks-level2', deterministic = false);

CREATE TABLE "Sys$DataVersion" (
  sequenceno integer NOT NULL PRIMARY KEY,
  name text NOT NULL UNIQUE,
  version text NOT NULL,
  exported_at timestamp with time zone NOT NULL DEFAULT now(),
  row_count bigint NOT NULL DEFAULT 0
);

CREATE TABLE "SYS$CLIENTQUERIES" (
  identifier text NOT NULL PRIMARY KEY,
  paramcount integer NOT NULL,
  sql_text text NOT NULL
);

-- Dimensions of the break-down; is_area marks the area dimension.
CREATE TABLE dimensions (
  dim_order integer NOT NULL,
  dim_name text NOT NULL PRIMARY KEY,
  caption text NOT NULL,
  is_area integer NOT NULL DEFAULT 0
);
-- Levels of a dimension, coarsest first; level_name is a column of "VALUES".
CREATE TABLE dimension_levels (
  dim_name text NOT NULL REFERENCES dimensions (dim_name),
  level_order integer NOT NULL,
  level_name text NOT NULL PRIMARY KEY,
  caption text NOT NULL
);
-- Display names of the units of the area levels (code as stored in "VALUES" -> name).
CREATE TABLE area_attributes (
  level_name text NOT NULL,
  code text NOT NULL,
  name text NOT NULL,
  PRIMARY KEY (level_name, code)
);
-- The units of each area level (and of GridID) found in each data version, written by the export:
-- listing a level's units reads these few rows, not every row of the version.
CREATE TABLE area_units (
  data_version integer NOT NULL,
  level_name text NOT NULL,
  code text NOT NULL
);
CREATE INDEX area_units_version ON area_units (data_version, level_name);
-- The columns of each data version's output file (in lower case): the explorer offers as indicators
-- only those of the version it reads (a comparison's export has change columns in place of the
-- model's own).
CREATE TABLE version_columns (
  data_version integer NOT NULL,
  column_name text NOT NULL,
  PRIMARY KEY (data_version, column_name)
);
CREATE TABLE indicators (
  ind_order integer NOT NULL,
  name text NOT NULL PRIMARY KEY,
  caption text NOT NULL
);

INSERT INTO dimensions (dim_order, dim_name, caption, is_area) VALUES
  (1, 'area', 'area', 1),
  (2, 'time', 'time', 0),
  (3, 'crop', 'crop', 0),
  (4, 'compound', 'compound', 0),
  (5, 'method', 'application method', 0);
INSERT INTO dimension_levels (dim_name, level_order, level_name, caption) VALUES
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
INSERT INTO indicators (ind_order, name, caption) VALUES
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

-- One partition per data version. An export adds the columns of its output file that are not here
-- yet; the rows of older versions read NULL in them.
CREATE TABLE "VALUES" (
  data_version integer NOT NULL,
  gridcell text,
  x_map double precision,
  y_map double precision,
  nuts0 text COLLATE mivo_nocase,
  nuts1 text COLLATE mivo_nocase,
  applicationid double precision,
  year text COLLATE mivo_nocase,
  month text COLLATE mivo_nocase,
  daynr double precision,
  compoundid double precision,
  compound text COLLATE mivo_nocase,
  chemicalclass text COLLATE mivo_nocase,
  chemicaluse text COLLATE mivo_nocase,
  applicationcrop text COLLATE mivo_nocase,
  mivocrop text COLLATE mivo_nocase,
  applicationrate_kgai_ha double precision,
  nrofapplicationevents double precision,
  applicationinterval_d double precision,
  areatreatedpergridcell_ha double precision,
  methodofapplication text COLLATE mivo_nocase,
  formulation text COLLATE mivo_nocase,
  bufferstripwidth_m double precision,
  driftmitigationfactor double precision,
  fieldmarginwidth_m double precision,
  floweringweedsincrop smallint,
  "wp6-te" double precision,
  bees_acute_hazard double precision,
  status_bees_acute_hazard double precision,
  earthworms_acute double precision,
  status_earthworms_acute double precision,
  earthworms_chronic double precision,
  status_earthworms_chronic double precision,
  birds_rwc_acute double precision,
  status_birds_rwc_acute double precision,
  birds_rwc_chronic double precision,
  status_birds_rwc_chronic double precision,
  mammals_rwc_acute double precision,
  status_mammals_rwc_acute double precision,
  mammals_rwc_chronic double precision,
  status_mammals_rwc_chronic double precision,
  "wp7-aq" double precision,
  algae_acute_standing double precision,
  status_algae_acute_standing double precision,
  daphnia_acute_standing double precision,
  status_daphnia_acute_standing double precision,
  fish_acute_standing double precision,
  status_fish_acute_standing double precision,
  algae_chronic_standing double precision,
  status_algae_chronic_standing double precision,
  daphnia_chronic_standing double precision,
  status_daphnia_chronic_standing double precision,
  fish_chronic_standing double precision,
  status_fish_chronic_standing double precision,
  algae_acute_flowing double precision,
  status_algae_acute_flowing double precision,
  daphnia_acute_flowing double precision,
  status_daphnia_acute_flowing double precision,
  fish_acute_flowing double precision,
  status_fish_acute_flowing double precision,
  algae_chronic_flowing double precision,
  status_algae_chronic_flowing double precision,
  daphnia_chronic_flowing double precision,
  status_daphnia_chronic_flowing double precision,
  fish_chronic_flowing double precision,
  status_fish_chronic_flowing double precision,
  "wp8-gw" double precision,
  groundwater double precision,
  status_groundwater double precision,
  "wp10-oc" double precision,
  operators_acute double precision,
  status_operators_acute double precision,
  operators_chronic double precision,
  status_operators_chronic double precision,
  reentry_workers_acute double precision,
  status_reentry_workers_acute double precision,
  reentry_workers_chronic double precision,
  status_reentry_workers_chronic double precision,
  greenhouse_workers_acute double precision,
  status_greenhouse_workers_acute double precision,
  greenhouse_workers_chronic double precision,
  status_greenhouse_workers_chronic double precision,
  bystander_acute double precision,
  status_bystander_acute double precision,
  child_bystander_acute double precision,
  status_child_bystander_acute double precision,
  resident_chronic double precision,
  status_resident_chronic double precision,
  gridid text,
  x integer,
  y integer
) PARTITION BY LIST (data_version);

-- The version a connection reads: the one named by the setting mivo.data_version, else the latest.
-- Left parallel-unsafe on purpose: without parallel plans a mean sums its values in the order of the
-- output file, as the SQLite file's queries do, so both give the same digits.
CREATE FUNCTION mivo_current_version() RETURNS integer LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN COALESCE(current_setting('mivo.data_version', true), '') = ''
              THEN (SELECT max(sequenceno) FROM "Sys$DataVersion")
              ELSE (SELECT sequenceno FROM "Sys$DataVersion"
                    WHERE name = current_setting('mivo.data_version', true)) END
$$;

-- Stored queries. Each reads the rows of the connection's data version only; GetIndicators offers
-- the indicators that the version has as columns, and GetDistrib_Mean gives Ind_min for the classes
-- of a change, which reach below 0. GetDistrib_Mean orders
-- its groups by the group columns ("ORDER BY NUTS1, 1" after a select prefix "NUTS1,"), as the
-- SQLite file's grouping returns them. GetDistrib_ClassAll
-- (select prefix, indicator, WHERE clause) returns the group columns before each value, so the
-- classes of all groups are counted in one pass. GetDataVersions lists the versions to choose from.
INSERT INTO "SYS$CLIENTQUERIES" (identifier, paramcount, sql_text) VALUES
  ('GetDimensions', 0, 'SELECT dim_name, caption, is_area FROM dimensions ORDER BY dim_order'),
  ('GetDimensionLvls', 1, 'SELECT level_name, caption FROM dimension_levels WHERE lower(dim_name) = lower(''%s'') ORDER BY level_order'),
  ('IsDimensionArea', 1, 'SELECT COUNT(*) FROM dimension_levels l INNER JOIN dimensions d ON d.dim_name = l.dim_name WHERE d.is_area = 1 AND lower(l.level_name) = lower(''%s'')'),
  ('GetDimLvlAttrib', 1, 'SELECT code, name FROM (SELECT code, name FROM area_attributes WHERE lower(level_name) = lower(''%0:s'') UNION SELECT u.code, u.code FROM area_units u WHERE u.data_version = (SELECT mivo_current_version()) AND lower(u.level_name) = lower(''%0:s'') AND u.code COLLATE mivo_nocase NOT IN (SELECT code FROM area_attributes WHERE lower(level_name) = lower(''%0:s''))) a ORDER BY name COLLATE "C", code COLLATE "C"'),
  ('GetIndicators', 0, 'SELECT name, caption FROM indicators WHERE lower(name) IN (SELECT column_name FROM version_columns WHERE data_version = (SELECT mivo_current_version())) ORDER BY ind_order'),
  ('GetDistrib_Mean', 4, 'SELECT %0:s MAX(NULLIF(%1:s, -9999)) AS Ind_max, MIN(NULLIF(%1:s, -9999)) AS Ind_min, COUNT(NULLIF(%1:s, -9999)) AS Ind_count, AVG(NULLIF(%1:s, -9999)) AS Ind_mean FROM (SELECT * FROM "VALUES" WHERE data_version = (SELECT mivo_current_version())) v %2:s %3:s ORDER BY %0:s 1'),
  ('GetDistrib_Class', 2, 'SELECT NULLIF(%0:s, -9999) AS Ind_value FROM (SELECT * FROM "VALUES" WHERE data_version = (SELECT mivo_current_version())) v %1:s'),
  ('GetDistrib_ClassAll', 3, 'SELECT %0:s NULLIF(%1:s, -9999) AS Ind_value FROM (SELECT * FROM "VALUES" WHERE data_version = (SELECT mivo_current_version())) v %2:s'),
  ('GetDataVersion', 0, 'SELECT COALESCE((SELECT replace(name || '': '' || version, ''%%'', ''%%%%'') FROM "Sys$DataVersion" WHERE sequenceno = mivo_current_version()), ''no output exported yet'')'),
  ('GetDataVersions', 0, 'SELECT name, version, exported_at, row_count FROM "Sys$DataVersion" ORDER BY sequenceno');
