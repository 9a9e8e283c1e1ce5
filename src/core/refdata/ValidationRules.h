#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "common/DateTime.h"

namespace mivo {

/// Realistic limits of an application's repeated events: a season holds at most this many events,
/// a whole year at most between two of them. Larger values are faults in the data (they would make a
/// run grow without bound) and reject the application.
constexpr int kMinApplicationEvents = 1;
constexpr int kMaxApplicationEvents = 100;
constexpr int kMinApplicationInterval_d = 0;
constexpr int kMaxApplicationInterval_d = 365;

/// The missing-value marker of the reference data.
constexpr double kRefDataMissing = -9999.0;

struct TJudgement;

/// The type a column's values must have.
enum class TValueKind { Integer, Real, Text, Date, Boolean };

/// What a run does with a value that breaks its rule: what `mivo check` foresees for it.
enum class TRunEffect {
    EndsRun,             ///< loading stops with an error naming the value; nothing is computed
    RejectsApplication,  ///< the application is rejected and listed in the issues file
    SkipsPair,           ///< the cell's pairs are written as not assessed (-9999)
    FallsBack,           ///< a prescribed default is used and the issues file says so
    ComputesWrongly,     ///< the run computes on with a value that means something else
    NotRead,             ///< no model reads the column
};

/// "the run stops", "the application is rejected", ...
std::string_view RunEffectText(TRunEffect effect);
/// A problem of this effect is a warning of `mivo check` (the run goes on and says so), not an error.
bool IsWarningEffect(TRunEffect effect);

/// How one column of a reference table is judged: its type, whether a NULL is an error, and the
/// range a number must lie in. A value of the range's own kind of fault (for instance an event count
/// of 0) is for the caller to report in its own words; `Judge` reports it only when asked.
struct TColumnRule {
    /// Column name (letter case ignored). "*CM_*" matches every name that contains "CM_";
    /// "SumOfCM_*" every name that begins with "SumOfCM_".
    std::string_view Column;
    TValueKind Kind = TValueKind::Real;
    /// A NULL is an error; otherwise it reads as the kind's empty value (0, "", false).
    bool Required = false;
    double Min = -std::numeric_limits<double>::infinity();
    double Max = std::numeric_limits<double>::infinity();
    /// The lower bound itself lies outside the range ("more than 0").
    bool MinExclusive = false;
    /// The missing-value marker -9999 is accepted outside the range.
    bool MissingAllowed = false;
    /// The allowed texts, letter case and surrounding blanks ignored; empty when any text goes.
    std::vector<std::string_view> Vocabulary;
    /// What a value outside the rule does in a run.
    TRunEffect Effect = TRunEffect::EndsRun;
    /// What the run uses instead of a value outside the vocabulary (Effect FallsBack).
    std::string_view Fallback;
    /// Unit of a number ("kg a.i./ha"), empty for texts and counts without one.
    std::string_view Unit;
    /// What the models make of the column, for the documentation.
    std::string_view Meaning;
    /// What a NULL means where it is allowed ("open field"); empty: the kind's empty value.
    std::string_view NullMeaning;

    bool Matches(std::string_view column) const;
    bool HasRange() const;
    bool InRange(double value) const;
    /// "0 to 8", "more than 0", "at least 1", "at most 100".
    std::string RangeText() const;
    /// The text is one of the vocabulary (always true without one).
    bool Allows(std::string_view text) const;
    /// "'EC', 'GRANULAR' or 'WP'".
    std::string VocabularyText() const;
};

/// A value of one table that must name rows of another: an application's crop names a crop, a grid
/// cell's calendar region names calendar rows.
struct TTableReference {
    std::string_view Column;
    std::string_view Database;  ///< "MIVO", "COMPOUND" or "USAGE"
    std::string_view Table;
    std::string_view TargetColumn;
    TRunEffect Effect = TRunEffect::RejectsApplication;
    /// What the run does with a value that names no row, for messages and the documentation.
    std::string_view Consequence;
};

/// The judged values of one row, by column name (nullptr for a column the row does not hold).
using TRowValues = std::function<const TJudgement*(std::string_view column)>;

/// A rule over several columns of one row ("more than one event needs an interval"). `Judge` returns
/// the problem, empty when the row keeps the rule or lacks a value the rule needs.
struct TRowRule {
    std::string_view Column;  ///< the column the problem is reported on
    std::string_view Text;    ///< the rule as the documentation states it
    TRunEffect Effect = TRunEffect::RejectsApplication;
    std::function<std::string(const TRowValues& row)> Judge;
    /// Reading a row for a run applies the rule; otherwise the entity's own checks do, in their words.
    bool AppliedOnReading = true;
    /// Another column whose value the rule judges with `Column` (a method with its formulation).
    std::string_view AlsoColumn{};
};

/// What a rule over several rows finds wanting: the group of rows as the user names it ("NAME BIRDS,
/// Treated_Crop_Scenario 3") and what is wrong with it.
struct TRowsProblem {
    std::string Key;
    std::string Problem;
};

/// A rule over several rows of a table ("a scenario's species are numbered 1 to Number_of_Species").
/// `Judge` gets every row of the table in the order a run reads them, and returns the problems.
struct TRowsRule {
    std::string_view Column;                ///< the column the problems are reported on
    std::vector<std::string_view> Columns;  ///< every column whose values the rule judges
    std::string_view Text;                  ///< the rule as the documentation states it
    TRunEffect Effect = TRunEffect::SkipsPair;
    std::function<std::vector<TRowsProblem>(const std::vector<TRowValues>& rows)> Judge;
};

/// The rules of one reference table, named by its data type (the section of Mivo2010.ini that gives
/// its table name), with the database that holds it and the column(s) that name a row in messages.
struct TTableRules {
    std::string_view DataType;
    std::string_view Database;
    std::vector<std::string_view> KeyColumns;
    std::vector<TColumnRule> Columns;
    std::vector<TTableReference> References{};
    std::vector<TRowRule> RowRules{};
    /// What a row of the table is, for the documentation.
    std::string_view Meaning{};
    /// Rules over several rows; only a check of the whole table applies them.
    std::vector<TRowsRule> RowsRules{};

    /// The rule of a column; nullptr when the table has none (the column is not read).
    const TColumnRule* Find(std::string_view column) const;
    /// Like Find, but a programmer error when absent.
    const TColumnRule& Rule(std::string_view column) const;
};

/// Every table the program reads, in catalogue order.
const std::vector<TTableRules>& AllValidationRules();
/// The rules of one data type (for instance "GridCells_10k"); a programmer error when unknown.
const TTableRules& ValidationRules(std::string_view dataType);

/// A value as found in a table: NULL, a stored number, or a text (a cell of an imported text file is
/// always a text).
struct TRawValue {
    enum class Type { Null, Integer, Real, Text };
    Type Kind = Type::Null;
    std::int64_t Integer = 0;
    double Real = 0;
    std::string Text;

    static TRawValue Null() { return {}; }
    static TRawValue OfInteger(std::int64_t value);
    static TRawValue OfReal(double value);
    static TRawValue OfText(std::string text);
    /// The value as the user would write it (NULL as "NULL").
    std::string Display() const;
};

/// The outcome of judging one value by its rule.
struct TJudgement {
    bool Ok = false;
    bool IsNull = false;
    double Number = 0;       // Integer, Real, Boolean (0/1) and Date (days since 30 December 1899)
    std::int64_t Whole = 0;  // Integer
    std::string Text;        // Text; for other kinds the value when it was found as a text, else empty
    /// Empty when Ok; otherwise what is wrong: "no value" (a required NULL), "'1,5' is not a number",
    /// "12 is outside 0 to 8".
    std::string Problem;
};

/// "'inf' is not a finite number" for a stored infinity or NaN; empty for any other value. Such a
/// value never reaches the tables, whatever file or raster it comes from.
std::string NonFiniteProblem(const TRawValue& value);

/// Judges a value the same way wherever reference data are read, imported or checked: a text counts
/// as a number only when, without its surrounding blanks, it is wholly one ('1,5' and '7 apples' are
/// not); a whole number is required where the column holds integers; a NULL is an error only where
/// the column requires a value. The range is checked only when `checkRange` is set.
TJudgement Judge(const TColumnRule& rule, const TRawValue& value, bool checkRange = true);

/// The text of a whole number judged Ok: the text as found where that is an integer ("0012", " 7 "),
/// else the number ("7" for a stored 7 or 7.0). Identifiers keep their text so that they match as before.
std::string IdentifierText(const TJudgement& judgement);

/// The methods of application the run knows, and the formulations.
const std::vector<std::string_view>& ApplicationMethodCodes();
const std::vector<std::string_view>& FormulationCodes();
/// Validity of a method with a formulation (EC, GRANULAR, WP), ignoring case; unknown pairs are invalid.
bool IsValidMethodForFormulation(std::string_view method, std::string_view formulation);
/// Validity of a method with a crop system (0 open field, 1 greenhouse), ignoring case.
bool IsValidMethodForCropSystem(std::string_view method, int cropSystem);
/// The crop system of a CROP_SYSTEM text: 1 for "GREENHOUSE" (letter case ignored), otherwise 0.
int CropSystemOfText(std::string_view text);

/// The problem of a text outside its column's vocabulary ("'POWDER' is not one of 'EC', ..."), empty
/// when the rule allows it. A NULL is judged as an empty text unless the column gives NULL a meaning.
std::string VocabularyProblem(const TColumnRule& rule, const TJudgement& judgement);

/// A text that, without surrounding blanks, is wholly a decimal number ("1e3" and "-0.5" are,
/// "1,5", "nan" and "" are not).
bool TryParseNumber(std::string_view text, double& value);

}  // namespace mivo
