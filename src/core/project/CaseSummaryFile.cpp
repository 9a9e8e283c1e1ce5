/*
 * Writes a case summary as delimited text. TSummaryLines builds quoted label/value lines, and
 * WriteSummary picks the case (a project's active case or the item itself) and checks that it has
 * a result directory. It then writes the project, case, period, settings and list sections and
 * saves the text in one atomic write. Write wraps any std::exception in an EDataManager and resets
 * the optional state whether or not writing succeeds.
 */
#include "core/project/CaseSummaryFile.h"

#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/Locale.h"
#include "common/SafeFileName.h"
#include "common/TextUtils.h"
#include "common/Version.h"
#include "core/project/Project.h"
#include "core/project/ProjectDateText.h"
#include "core/refdata/DataManager.h"

namespace mivo {

namespace {

// Collects the lines in order; every line ends with CR LF.
class TSummaryLines {
  public:
    explicit TSummaryLines(char separator) : separator_(separator) {}

    // A label line is one quoted field with no separator.
    void Label(const std::string& label) { text_ += Quote(label) + "\r\n"; }
    void Text(const std::string& label, const std::string& value) {
        text_ += Quote(label) + separator_ + Quote(value) + "\r\n";
    }
    // Numbers are written unquoted, as std::to_string writes them.
    void Number(const std::string& label, int value) {
        text_ += Quote(label) + separator_ + std::to_string(value) + "\r\n";
    }
    const std::string& Result() const { return text_; }

  private:
    // A quote inside a value is doubled so the line still parses as delimited text; a line break
    // inside a name becomes a blank, so that every value stays on its line.
    static std::string Quote(std::string value) {
        // All control characters (tab, CR, LF and the rest below 0x20) and DEL become blanks.
        // After that quotes are doubled: He said "hi" becomes "He said ""hi""".
        for (char& c : value)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                c = ' ';
        return "\"" + ReplaceAll(value, "\"", "\"\"") + "\"";
    }

    char separator_;
    std::string text_;
};

// Items without an identity or a name give an empty field, not an error.
std::string IdOf(const Ref<IInterface>& item) {
    auto persistent = Supports<IPersistent>(item);
    return persistent ? persistent->GetID() : std::string();
}

std::string NameOf(const Ref<IInterface>& item) {
    auto descriptive = Supports<IDescriptive>(item);
    return descriptive ? descriptive->GetName() : std::string();
}

// Writes the heading, then two lines per item, code first and then name; an empty list leaves only
// the heading.
void Items(TSummaryLines& lines, const std::string& heading, const std::string& codeLabel,
           const std::string& nameLabel, const Ref<IIntfIndexedCollection>& list) {
    lines.Label(heading);
    for (int i = list->First(); i <= list->Last(); ++i) {
        auto item = list->GetItem(i);
        lines.Text(codeLabel, IdOf(item));
        lines.Text(nameLabel, NameOf(item));
    }
}

std::string WriteSummary(const Ref<IInterface>& projectOrCase, const std::string& targetFile) {
    auto project = Supports<IProject>(projectOrCase);
    // A project stands for its active case; any other item is used only if it is itself a project
    // case.
    auto aCase = project ? project->GetActiveCase() : Supports<IProjectCase>(projectOrCase);
    if (!aCase)
        throw EMivoError(project ? "The project has no active case." : "No case to summarise.");
    // A blank result directory is refused even when an explicit targetFile is given.
    if (!aCase->GetCalculationSet() || Trim(aCase->GetCalculationSet()->GetResultDirectory()).empty())
        throw EMivoError("The case has no result directory.");
    const std::string fileName = targetFile.empty() ? TCaseSummaryFile::FileNameOf(aCase) : targetFile;

    // The locale's list separator is used, so the file splits into fields with the separator of
    // the locale it was written in.
    TSummaryLines lines(GetLocaleSeparators().List);
    // The project section appears only when a project was passed in, not a bare case.
    if (project) {
        auto administrative = Supports<IAdministrative>(project);
        auto descriptive = Supports<IDescriptive>(project);
        lines.Label("PROJECTINFORMATION");
        lines.Text("Projectfile", Supports<IPersistent>(project)->GetID());
        lines.Text("Project", descriptive->GetName());
        lines.Text("Description", descriptive->GetDescription());
        lines.Text("Owner", administrative->GetOwnerName());
        lines.Text("Creation date", FormatProjectDateTime(administrative->GetCreationDate()));
        lines.Text("Modification date", FormatProjectDateTime(administrative->GetModificationDate()));
    }
    auto administrative = Supports<IAdministrative>(aCase);
    auto descriptive = Supports<IDescriptive>(aCase);
    auto period = Supports<IPeriod>(aCase);
    auto set = aCase->GetCalculationSet();
    lines.Label("CASEINFORMATION");
    lines.Text("Case", descriptive->GetName());
    lines.Text("Description", descriptive->GetDescription());
    lines.Text("Owner", administrative->GetOwnerName());
    lines.Text("Creation date", FormatProjectDateTime(administrative->GetCreationDate()));
    lines.Text("Modification date", FormatProjectDateTime(administrative->GetModificationDate()));
    lines.Text("versionnumber", GetVersionText());
    lines.Text("MIVO database", set->GetMivoDbFileName());
    lines.Text("Compound database", set->GetCompoundDbFileName());
    lines.Text("Usage database", set->GetUsageDbFileName());
    lines.Label("CALCULATION Period");
    lines.Number("Start year", period->GetStartYear());
    lines.Number("Start monthnr", period->GetStartMonth());
    lines.Number("End year ", period->GetEndYear());
    lines.Number("End monthnr", period->GetEndMonth());
    lines.Label("CALCULATION Settings");
    lines.Text("Outputfiles created", set->GetWriteResults() ? "True" : "False");
    lines.Text("Outputfiles directory", set->GetResultDirectory());
    Items(lines, "CALCULATED Compounds", "Compound code", "compound name", aCase->GetCompounds());
    Items(lines, "CALCULATED crops", "Crop code", "Crop name", aCase->GetCrops());
    Items(lines, "CALCULATED Areas", "Area code", "Area name", aCase->GetAreas());
    Items(lines, "CALCULATED Indicators", "Item code", "Item name", aCase->GetOutputs());

    // The whole text is written in one step through WriteFileAtomic.
    WriteFileAtomic(fileName, lines.Result());
    return fileName;
}

}  // namespace

// Folder and name are looked up separately, so an item with only one of the two aspects still gets
// a path.
std::string TCaseSummaryFile::FileNameOf(const Ref<IInterface>& aCase) {
    auto projectCase = Supports<IProjectCase>(aCase);
    auto descriptive = Supports<IDescriptive>(aCase);
    const std::string folder = projectCase && projectCase->GetCalculationSet()
                                   ? projectCase->GetCalculationSet()->GetResultDirectory()
                                   : std::string();
    // The case name is the user's: whatever it holds, the summary stays in the result directory.
    return IncludeTrailingPathDelimiter(folder) +
           SafeFileName(descriptive ? descriptive->GetName() : std::string()) + ".csv";
}

// Write and FileNameOf are the class's public entry points, and both run through the helpers
// above.
std::string TCaseSummaryFile::Write(const Ref<IInterface>& projectOrCase, IState* state,
                                    const std::string& targetFile) {
    // The argument must have an identity, whether it is a project or a case.
    MIVO_ASSERT(Supports<IPersistent>(projectOrCase) != nullptr,
                "Controller\\DataManager\\DataManagerProjectCase");
    try {
        std::string written = WriteSummary(projectOrCase, targetFile);
        // The state is reset after success and after failure alike, so a caller's busy state never
        // lingers.
        if (state)
            state->Reset();
        return written;
    } catch (const std::exception& e) {
        if (state)
            state->Reset();
        // Any std::exception from writing becomes an EDataManager whose message carries the
        // original what() text.
        throw EDataManager(Format("Problem when saving the cvs file (%s).", {std::string(e.what())}));
    }
}

}  // namespace mivo
