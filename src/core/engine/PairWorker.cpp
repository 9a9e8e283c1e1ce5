/*
 * Turns one grid cell × application pair into an output row by running four indicator models in a
 * fixed order and appending their result columns behind texts prepared once per application and
 * per grid cell. ApplicationTexts and GridCellTexts build those shared field strings on the
 * calling thread. Compute then joins the grid-cell fields, the application fields before the area,
 * the pair's treated area, the fields after it and the models' columns. A worker creates its
 * models and its table of status columns on first use, so it is used from one thread only. Header
 * names the columns in the order the rows write them.
 */
#include "core/engine/PairWorker.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "common/Error.h"
#include "common/Format.h"
#include "common/TextUtils.h"
#include "core/engine/DebugManager.h"
#include "core/engine/SimpleModel.h"
#include "core/framework/AspectIntf.h"
#include "core/indicators/WP10_Model.h"
#include "core/indicators/WP6_Model.h"
#include "core/indicators/WP7_Model.h"
#include "core/indicators/WP8_Model.h"
#include "core/refdata/entities/Compound.h"
#include "core/refdata/entities/CompoundApplication.h"
#include "core/refdata/entities/Crop.h"
#include "core/refdata/entities/GridCell.h"

namespace mivo {

namespace {

// The header's leading columns in row order: five from GridCellTexts, thirteen from BeforeArea,
// the treated area written by Compute, then six from AfterArea.
const char* const kFixedColumns[] = {"GridCell",
                                     "X_map",
                                     "Y_map",
                                     "NUTS0",
                                     "NUTS1",
                                     "ApplicationID",
                                     "Year",
                                     "Month",
                                     "DayNr",
                                     "CompoundID",
                                     "Compound",
                                     "ChemicalClass",
                                     "ChemicalUse",
                                     "ApplicationCrop",
                                     "MivoCrop",
                                     "ApplicationRate_kgai_ha",
                                     "NrOfApplicationEvents",
                                     "ApplicationInterval_d",
                                     "AreaTreatedPerGridcell_ha",
                                     "MethodOfApplication",
                                     "Formulation",
                                     "BufferStripWidth_m",
                                     "DriftMitigationFactor",
                                     "FieldMarginWidth_m",
                                     "FloweringWeedsInCrop"};

// Empty when the object does not support IPersistent, so the field is left empty instead of the
// row failing.
std::string IdOf(const Ref<IInterface>& object) {
    auto persistent = Supports<IPersistent>(object);
    return persistent ? persistent->GetID() : std::string();
}

std::string NameOf(const Ref<IInterface>& object) {
    auto descriptive = Supports<IDescriptive>(object);
    return descriptive ? descriptive->GetName() : std::string();
}

// Names are written up to the first " [" (a code in brackets follows in the reference data).
std::string CutBeforeBracket(const std::string& name) {
    size_t pos = name.find(" [");
    return pos == std::string::npos ? name : name.substr(0, pos);
}

// Only the comparison trims; any other text is returned as given, blanks included.
std::string UndefinedFor9999(const std::string& text) {
    return SameText(Trim(text), "-9999") ? "undefined" : text;
}

// The compound identifier is numeric in the reference data; anything else is written as stored.
std::string IntegerText(const std::string& id) {
    std::string trimmed = Trim(id);
    char* end = nullptr;
    long long value = std::strtoll(trimmed.c_str(), &end, 10);
    // " 42 " gives "42" and "007" gives "7", since strtoll consumes the whole trimmed text; "42a"
    // stops at 'a' and is written as "42a"; an empty id stays empty.
    return (!trimmed.empty() && end && *end == '\0') ? TOutputFormat::Integer(value) : trimmed;
}

// An exception text on one issues line: line breaks become blanks.
std::string CleanLine(const std::string& text) {
    std::string line = text;
    for (char& c : line)
        if (c == '\r' || c == '\n')
            c = ' ';
    return line;
}

}  // namespace

TPairWorker::TPairWorker(std::shared_ptr<const TModelRunContext> context, const TOutputFormat& format,
                         bool collectTraces)
    : context_(std::move(context)), format_(format), collectTraces_(collectTraces) {}

TPairWorker::~TPairWorker() = default;

TApplicationRowTexts TPairWorker::ApplicationTexts(const Ref<ICompoundApplication>& application,
                                                   const TOutputFormat& format) {
    TApplicationRowTexts texts;
    texts.Application = application;
    texts.Crop = application->GetCrop();
    texts.Compound = application->GetCompound();
    const char sep = format.ListSeparator();
    char month[32];
    // Zero-padded four-digit year and two-digit month joined by a hyphen; the 32-byte buffer holds
    // any pair of int values.
    std::snprintf(month, sizeof month, "%04d-%02d", application->GetYear(), application->GetMonthNr());

    std::string& a = texts.BeforeArea;
    // Every field starts with the separator, so BeforeArea and AfterArea can be appended directly
    // behind the preceding text without a join step.
    auto field = [&](std::string& out, const std::string& value) {
        out.push_back(sep);
        out += value;
    };
    field(a, TOutputFormat::Integer(application->GetApplicationID()));
    field(a, TOutputFormat::Quoted(std::to_string(application->GetYear())));
    field(a, TOutputFormat::Quoted(month));
    field(a, TOutputFormat::Integer(application->GetDayNr()));
    field(a, IntegerText(IdOf(texts.Compound)));
    field(a, TOutputFormat::Quoted(CutBeforeBracket(NameOf(texts.Compound))));
    // Without a compound, class and use still take their columns as empty quoted fields; a stored
    // "-9999" becomes "undefined".
    field(a,
          TOutputFormat::Quoted(texts.Compound ? UndefinedFor9999(texts.Compound->GetChemicalClass()) : ""));
    field(a, TOutputFormat::Quoted(texts.Compound ? UndefinedFor9999(texts.Compound->GetChemicalUse()) : ""));
    field(a, TOutputFormat::Quoted(
                 CutBeforeBracket(texts.Crop ? texts.Crop->GetApplicationCropName() : std::string())));
    field(a, TOutputFormat::Quoted(texts.Crop ? texts.Crop->GetMivoCropName() : std::string()));
    // The second argument is the minimum number of exponent digits when General switches to
    // scientific notation: a rate of 0.00001 becomes "1E-0005", while three events give just "3".
    field(a, format.General(application->GetApplicationRate_kgai_ha(), 4));
    field(a, format.General(application->GetNrOfApplicationEvents(), 1));
    field(a, TOutputFormat::Integer(application->GetApplicationInterval()));

    std::string& b = texts.AfterArea;
    field(b, TOutputFormat::Quoted(application->GetMethodOfApplication()));
    field(b, TOutputFormat::Quoted(application->GetFormulation()));
    field(b, format.General(application->GetBufferWidth_m(), 2));
    field(b, format.General(application->GetDriftMitigationFactor(), 2));
    field(b, format.General(application->GetFieldMarginWidth_m(), 2));
    // Written bare, without quotes, unlike the other text fields.
    field(b, application->GetFloweringWeedsInCrop() ? "True" : "False");

    // Uses the full compound and crop names, not cut at the bracket, and adds no quotes, since
    // this text goes only into traces.
    texts.Description = "Year : " + std::to_string(application->GetYear()) + sep +
                        "Month : " + std::to_string(application->GetMonthNr()) + sep +
                        "Compound : " + NameOf(texts.Compound) + sep +
                        "ApplicationCrop : " + NameOf(texts.Crop);
    return texts;
}

TGridCellRowTexts TPairWorker::GridCellTexts(const Ref<IGridCell>& gridCell, const TOutputFormat& format) {
    const char sep = format.ListSeparator();
    TGridCellRowTexts texts;
    texts.GridCell = gridCell;
    // Written as stored, but a separator or a line break in it would shift or split the row.
    texts.Fields = IdOf(gridCell);
    for (char& c : texts.Fields)
        if (c == sep || static_cast<unsigned char>(c) < ' ')
            c = ' ';
    texts.Fields.push_back(sep);
    // Map coordinates are written as bare integers; the NUTS codes below are quoted.
    texts.Fields += TOutputFormat::Integer(gridCell->GetXMap());
    texts.Fields.push_back(sep);
    texts.Fields += TOutputFormat::Integer(gridCell->GetYMap());
    texts.Fields.push_back(sep);
    texts.Fields += TOutputFormat::Quoted(gridCell->GetNuts0());
    texts.Fields.push_back(sep);
    texts.Fields += TOutputFormat::Quoted(gridCell->GetNuts1());
    // Uses the id as stored; only the row field has its separators and control characters blanked.
    texts.Description = "GridCell : " + IdOf(gridCell) + sep + "GridCell_NUTS1 : " + gridCell->GetNuts1();
    return texts;
}

// {"ok", "a b"} gives ok, a CR, then "a b" in quotes; the message say "hi" becomes "say ""hi"""
// because it holds a blank and quotes.
std::string TPairWorker::JoinMessages(const std::vector<std::string>& messages) {
    std::string line;
    for (size_t i = 0; i < messages.size(); ++i) {
        if (i > 0)
            line.push_back('\r');
        const std::string& m = messages[i];
        bool quote = false;
        for (char c : m) {
            // The unsigned cast keeps bytes from 0x80 up out of this test; a blank or any control
            // character forces quoting.
            if (static_cast<unsigned char>(c) <= ' ' || c == '"') {
                quote = true;
                break;
            }
        }
        if (quote) {
            line += "\"" + ReplaceAll(m, "\"", "\"\"") + "\"";
        } else {
            line += m;
        }
    }
    return line;
}

// `index` selects the model's status table from PrepareModels, which holds one entry per result
// name; the values are expected to line up with those names.
void TPairWorker::AppendIndicators(std::string& row, const TSimpleModel& model, int index) const {
    const std::vector<bool>& status = statusColumns_[index];
    auto values = model.ResultValues();
    for (size_t i = 0; i < values.size(); ++i) {
        row.push_back(format_.ListSeparator());
        format_.AppendIndicatorValue(row, status[i], values[i]);
    }
}

// `fromModel` is the failed model's index: when the aquatic model fails, CompletedModels is 1, and
// the markers fill the aquatic, groundwater and occupational columns.
void TPairWorker::AppendMissing(std::string& row, int fromModel) const {
    const TSimpleModel* models[] = {wp6_.get(), wp7_.get(), wp8_.get(), wp10_.get()};
    for (int m = fromModel; m < 4; ++m) {
        for (size_t i = 0; i < models[m]->ResultNames().size(); ++i) {
            row.push_back(format_.ListSeparator());
            row += TOutputFormat::Absent();
        }
    }
}

// A NaN or infinite value is raised as an error, so ComputeModels handles it like a model that
// raised.
void TPairWorker::CheckFinite(const TSimpleModel& model) {
    auto names = model.ResultNames();
    auto values = model.ResultValues();
    for (size_t i = 0; i < values.size(); ++i) {
        if (!std::isfinite(values[i]))
            throw EMivoError(Format("%s is not a finite number", {names[i]}));
    }
}

const char* TPairWorker::ModelTitle(int model) {
    static const char* const titles[] = {"terrestrial", "aquatic", "groundwater", "occupational"};
    // Indexed by CompletedModels at the moment of failure, which is the index of the model that
    // failed.
    return model >= 0 && model < 4 ? titles[model] : "unknown";
}

// Only the models that are still missing are created, so after a failed construction the next pair
// retries just those.
void TPairWorker::PrepareModels() {
    if (!wp6_)
        wp6_ = std::make_unique<TWP6_Model>(context_);
    if (!wp7_)
        wp7_ = std::make_unique<TWP7_Model>(context_);
    if (!wp8_)
        wp8_ = std::make_unique<TWP8_Model>(context_);
    if (!wp10_)
        wp10_ = std::make_unique<TWP10_Model>(context_);
    // The table is filled only after all four models exist, so a creation that fails leaves it
    // empty for the next try.
    if (statusColumns_[0].empty()) {
        // The names of a model's results are fixed: which of them are status columns is known once.
        const TSimpleModel* models[] = {wp6_.get(), wp7_.get(), wp8_.get(), wp10_.get()};
        for (int m = 0; m < 4; ++m)
            for (const std::string& name : models[m]->ResultNames())
                statusColumns_[m].push_back(TOutputFormat::IsStatusColumn(name));
    }
}

void TPairWorker::Compute(const TPairJob& job, TPairResult& result, bool collectTraces) {
    const TApplicationRowTexts& app = *job.Application;
    // The result may still hold an earlier pair's output, so every field is reset before anything
    // can return.
    result.Row.clear();
    result.Issues.clear();
    result.ModelError.clear();
    result.PrepareError.clear();
    result.Traces.Clear();
    result.CompletedModels = 0;
    result.RowTraced = false;
    result.RowStart = 0;
    std::optional<TTraceCapture> capture;
    // The capture lives until Compute returns, so the traces of every model of this pair land in
    // result.Traces.
    if (collectTraces)
        capture.emplace(&result.Traces);
    try {
        PrepareModels();
    } catch (const std::exception& e) {
        // The pair is skipped with a message; the run goes on with the next one.
        result.PrepareError = e.what();
        // No row is built; the caller sees PrepareError and skips the pair.
        return;
    }
    // Raw pointers borrowed from the job's shared texts, which must outlive this call.
    TModelPair pair{app.Application.get(), app.Crop.get(), app.Compound.get(), job.GridCell->GridCell.get(),
                    job.AreaTreatedPerGridcell_ha};

    // The pair's description and row are traced here too, so that the thread writing the files only
    // passes the lines on. The row is built behind the description, and the message then handed to
    // the traces as it is: the row's 700-odd bytes are written once.
    const bool traceRow =
        collectTraces && job.RegionId && GetDebugManager().IsTraced(TIndicatorGroup::Unknown);
    std::string& row = result.Row;
    if (traceRow) {
        AppendPairDescription(job, *job.RegionId, format_.ListSeparator(), row);
        row += "\r\n";
        // The row starts after the description and its CRLF, so the whole buffer becomes one trace
        // message and OutputRow finds the row from RowStart on.
        result.RowStart = row.size();
    }
    row += job.GridCell->Fields;
    row += app.BeforeArea;
    row.push_back(format_.ListSeparator());
    // The treated area belongs to the pair, not to the application, so it sits between BeforeArea
    // and AfterArea rather than inside either.
    format_.AppendGeneral(row, job.AreaTreatedPerGridcell_ha, 4);
    row += app.AfterArea;
    ComputeModels(pair, row, result);
    if (traceRow) {
        // From here OutputRow reads the row from the last trace message instead of Row.
        result.Traces.AddLast(row, TIndicatorGroup::Unknown);
        result.RowTraced = true;
    }
}

// Writes the grid cell's description, the region and then the application's description, each
// joined by `separator`.
void TPairWorker::AppendPairDescription(const TPairJob& job, const std::string& regionId, char separator,
                                        std::string& text) {
    text += job.GridCell->Description;
    text += separator;
    text += "Region_NUTS1 : ";
    text += regionId;
    text += separator;
    text += job.Application->Description;
}

std::string TPairWorker::PairDescription(const TPairJob& job, const std::string& regionId, char separator) {
    std::string text;
    AppendPairDescription(job, regionId, separator, text);
    return text;
}

// CheckFinite runs before each AppendIndicators, so a model with a non-finite value adds none of
// its columns and AppendMissing fills all of them; the row always ends with the same number of
// columns. CompletedModels is raised only after a model's columns are in, so in the catch it names
// the failed model.
void TPairWorker::ComputeModels(const TModelPair& pair, std::string& row, TPairResult& result) {
    // A failing model ends the sequence; its columns and those after it hold the missing-value marker.
    const TMessageList* messages = nullptr;
    try {
        wp6_->Execute(pair);
        CheckFinite(*wp6_);
        AppendIndicators(row, *wp6_, 0);
        result.CompletedModels = 1;
        wp7_->Execute(pair);
        CheckFinite(*wp7_);
        AppendIndicators(row, *wp7_, 1);
        result.CompletedModels = 2;
        wp8_->Execute(pair);
        CheckFinite(*wp8_);
        AppendIndicators(row, *wp8_, 2);
        result.CompletedModels = 3;
        wp10_->Execute(pair, messages);
        CheckFinite(*wp10_);
        AppendIndicators(row, *wp10_, 3);
        result.CompletedModels = 4;
    } catch (const std::exception& e) {
        AppendMissing(row, result.CompletedModels);
        // For example "ApplicationID 12, grid cell G1: aquatic model failed: ..." when the second
        // model raises; CleanLine keeps the message on one issues line.
        result.ModelError =
            Format("ApplicationID %d, grid cell %s: %s model failed: %s",
                   {pair.Application->GetApplicationID(), IdOf(SelfAs<IInterface>(pair.GridCell)),
                    std::string(ModelTitle(result.CompletedModels)), CleanLine(e.what())});
    }
    // The occupational model hands out its messages also when it raises.
    if (messages && !messages->empty())
        result.Issues = JoinMessages(*messages);
}

std::string TPairWorker::Header() const {
    const char sep = format_.ListSeparator();
    std::string header;
    for (const char* name : kFixedColumns) {
        if (!header.empty())
            header.push_back(sep);
        header += name;
    }
    // The names of a model's results do not change; a fresh model gives them.
    TWP6_Model wp6(context_);
    TWP7_Model wp7(context_);
    TWP8_Model wp8(context_);
    TWP10_Model wp10(context_);
    const TSimpleModel* models[] = {&wp6, &wp7, &wp8, &wp10};
    for (const TSimpleModel* model : models) {
        for (const std::string& name : model->ResultNames()) {
            header.push_back(sep);
            header += name;
        }
    }
    return header;
}

}  // namespace mivo
