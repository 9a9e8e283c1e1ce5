#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/engine/DebugManager.h"
#include "core/engine/OutputFormat.h"
#include "core/framework/Interface.h"

namespace mivo {

class ICompound;
class ICompoundApplication;
class ICrop;
class IGridCell;
class TModelRunContext;
class TWP6_Model;
class TWP7_Model;
class TWP8_Model;
class TWP10_Model;
struct TModelPair;

/// What every output row of one application shares, prepared once per application.
struct TApplicationRowTexts {
    Ref<ICompoundApplication> Application;
    Ref<ICrop> Crop;
    Ref<ICompound> Compound;
    std::string BeforeArea;   ///< fields 6..18, each preceded by the separator
    std::string AfterArea;    ///< fields 20..25, each preceded by the separator
    std::string Description;  ///< the pair description's year, month, compound and crop
};

/// What every output row of one grid cell shares: fields 1..5.
struct TGridCellRowTexts {
    Ref<IGridCell> GridCell;
    std::string Fields;
    std::string Description;  ///< the pair description's grid cell and its NUTS1 region
};

/// One grid cell × application pair to compute. The treated area of this grid cell travels with the
/// pair, so pairs of one application can run at the same time on different threads.
struct TPairJob {
    const TApplicationRowTexts* Application = nullptr;
    const TGridCellRowTexts* GridCell = nullptr;
    double AreaTreatedPerGridcell_ha = 0;
    bool AreaTotalNotPositive = false;      ///< the NUTS1 total of the crop was not positive
    const std::string* RegionId = nullptr;  ///< the region of the pass, for the pair's trace
};

/// What a pair produced: its output row (without line end), the occupational model's issue line,
/// the issues line of a model that failed, and how many of the four models completed. When the
/// worker could not be prepared for the pair, `PrepareError` holds the reason and there is no row.
struct TPairResult {
    std::string Row;
    TTraceLines Traces;  ///< the models' trace messages, when the worker collects them
    std::string Issues;
    std::string ModelError;
    std::string PrepareError;
    int CompletedModels = 0;
    /// The pair's description and row are the last of its traces. The row is not copied there: it
    /// is the end of that message, from `RowStart` on, and `Row` holds nothing.
    bool RowTraced = false;
    size_t RowStart = 0;

    /// The output row, wherever it is; valid until the traces are handed on.
    std::string_view OutputRow() const {
        const std::string_view text = RowTraced ? Traces.Message(Traces.Count() - 1) : std::string_view(Row);
        return text.substr(RowStart);
    }
};

/// Computes pairs: the four indicator models in order (terrestrial, aquatic, groundwater,
/// occupational) and the output row. A model that fails (raises, or gives a value that is not a finite
/// number) ends the pair's model sequence; the row still has every column: those of the failed model
/// and of the models after it hold the missing-value marker, and the failure becomes an issues line.
/// One worker serves one thread; it owns its models.
class TPairWorker {
  public:
    /// With `collectTraces`, the models' trace messages of a pair go into its result instead of the
    /// debug window, for the run to trace them in pair order.
    TPairWorker(std::shared_ptr<const TModelRunContext> context, const TOutputFormat& format,
                bool collectTraces = false);
    ~TPairWorker();

    void Compute(const TPairJob& job, TPairResult& result) { Compute(job, result, collectTraces_); }
    /// Computes with the traces collected or, without, traced as they come (serial runs, stepping).
    void Compute(const TPairJob& job, TPairResult& result, bool collectTraces);
    /// The trace line that describes a pair: grid cell, regions, year, month, compound and crop.
    static std::string PairDescription(const TPairJob& job, const std::string& regionId, char separator);
    static void AppendPairDescription(const TPairJob& job, const std::string& regionId, char separator,
                                      std::string& text);
    /// The header line: the fixed columns and the columns of all four models.
    std::string Header() const;
    /// The names of the four models in issues lines, in run order.
    static const char* ModelTitle(int model);

    /// The row texts of an application and of a grid cell (prepared on the calling thread).
    static TApplicationRowTexts ApplicationTexts(const Ref<ICompoundApplication>& application,
                                                 const TOutputFormat& format);
    static TGridCellRowTexts GridCellTexts(const Ref<IGridCell>& gridCell, const TOutputFormat& format);
    /// The occupational model's messages as one issues line: joined by CR, a message with a blank, a
    /// control character or a double quote in double quotes with inner double quotes doubled.
    static std::string JoinMessages(const std::vector<std::string>& messages);

  private:
    void PrepareModels();
    void ComputeModels(const TModelPair& pair, std::string& row, TPairResult& result);
    void AppendIndicators(std::string& row, const class TSimpleModel& model, int index) const;
    void AppendMissing(std::string& row, int fromModel) const;
    static void CheckFinite(const class TSimpleModel& model);

    std::shared_ptr<const TModelRunContext> context_;
    TOutputFormat format_;
    bool collectTraces_ = false;
    std::vector<bool> statusColumns_[4];  // per model, whether each result is a status column
    std::unique_ptr<TWP6_Model> wp6_;
    std::unique_ptr<TWP7_Model> wp7_;
    std::unique_ptr<TWP8_Model> wp8_;
    std::unique_ptr<TWP10_Model> wp10_;
};

}  // namespace mivo
