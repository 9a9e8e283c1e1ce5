/*
 * Turns a TCaseSettings into changes on a project case, applying the case editor's checks and
 * messages. Add and Change both run Apply. Apply validates the name and then either clears the
 * areas or checks that they still resolve. It sets the calculation set while the case is briefly
 * inactive, checks the case with the domain manager and settles the period. Only then does it
 * resolve regions, crops, compounds and outputs against selectors loaded for that period. On an
 * existing case, a new database drops the selections that depended on the old one and adds a
 * warning unless the settings replace them.
 */
#include "core/project/CaseDefinition.h"

#include <algorithm>
#include <sstream>

#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/TextUtils.h"
#include "core/framework/AspectIntf.h"
#include "core/framework/IntfIndexedCollection.h"
#include "core/framework/IntfList.h"
#include "core/framework/ItemInfo.h"
#include "core/project/CalculationSet.h"
#include "core/project/CaseRegionCheck.h"
#include "core/project/CaseRules.h"
#include "core/project/CompoundSelector.h"
#include "core/project/CropSelector.h"
#include "core/project/OutputSelector.h"
#include "core/project/Project.h"
#include "core/project/ProjectCase.h"
#include "core/project/RegionCatalogue.h"
#include "core/refdata/DomainManager.h"
#include "core/refdata/RefDataCase.h"

namespace mivo {

namespace {

// Indexed by database kind as used throughout: 0 main, 1 compound, 2 usage.
const char* const kKindWords[3] = {"main reference (MIVO)", "compound", "usage"};

// Empty when the item lacks IPersistent, so Offered and Describe then print a blank code.
std::string IdOf(const Ref<IInterface>& item) {
    auto persistent = Supports<IPersistent>(item);
    return persistent ? persistent->GetID() : std::string();
}

std::string NameOf(const Ref<IInterface>& item) {
    auto descriptive = Supports<IDescriptive>(item);
    return descriptive ? descriptive->GetName() : std::string();
}

/// "a, b, c and 12 more" of the first few entries of a selector, for a message.
std::string Offered(const Ref<IIntfIndexedCollection>& entries) {
    std::string text;
    int shown = 0;
    for (int i = entries->First(); i <= entries->Last(); ++i) {
        auto info = Supports<IItemInfo>(entries->GetItem(i));
        if (!info)
            continue;
        // Stops after eight shown entries, and the count covers every index still left, including
        // the current one. With entries 0..19 all item infos, the cut comes at i = 8 and reads "
        // and 12 more".
        if (shown == 8)
            return text + Format(" and %d more", {entries->Last() - i + 1});
        text += (shown++ ? ", " : "") + IdOf(info->GetItem()) + " " + NameOf(info->GetItem());
    }
    // "none" when no entry is an item info, so the message does not end in an empty list.
    return text.empty() ? std::string("none") : text;
}

/// Ticks the selector's entries named by code or name (or all of them) and returns the ticked
/// items in the selector's order, as the editor's list frame hands them to the case.
Ref<IIntfIndexedCollection> Pick(IItemSelector& selector, const std::vector<std::string>& wanted,
                                 const std::string& what) {
    auto entries = selector.GetItemInfos();
    // Clearing first makes the result exactly what the tokens name, not an addition to an earlier
    // selection.
    selector.SelectNone();
    // "all" is special only as the sole token, in any letter case; among other tokens it is looked
    // up like any name.
    const bool all = wanted.size() == 1 && SameText(wanted.front(), "all");
    for (const std::string& token : wanted) {
        bool found = all;
        // One token may tick several entries: every one whose code equals it exactly or whose name
        // equals it ignoring case.
        for (int i = entries->First(); i <= entries->Last() && !all; ++i) {
            auto info = Supports<IItemInfo>(entries->GetItem(i));
            if (info && (IdOf(info->GetItem()) == token || SameText(NameOf(info->GetItem()), token))) {
                info->SetSelected(true);
                found = true;
            }
        }
        // A token that ticks nothing aborts the whole change, and the message lists what the
        // period offers.
        if (!found)
            throw ECaseDefinition(
                Format("No %s \"%s\" among those the databases offer for the case's period: %s.",
                       {what, token, Offered(entries)}));
    }
    // With "all" the inner loop never runs, so SelectAll does the ticking.
    if (all)
        selector.SelectAll();
    return selector.GetSelectedItems();
}

// Reads the region map of the case's period, so ApplyPeriod must run first. Regions of the listed
// countries come first, then the single codes, in the order given.
Ref<IIntfIndexedCollection> RegionGeometries(const Ref<IProjectCase>& aCase, const TCaseSettings& settings) {
    auto catalogue = TRegionCatalogue::ForPeriod(Supports<IPeriod>(aCase));
    auto areas = std::make_shared<TIntfList>();
    std::vector<std::string> added;
    auto add = [&](const TRegionEntry& region) {
        // Keyed by FeatureID, so a region given by its code and also covered by a listed country
        // is added only once.
        if (std::find(added.begin(), added.end(), region.FeatureID) != added.end())
            return;
        added.push_back(region.FeatureID);
        areas->Add(catalogue->Geometry(region));
    };
    for (const std::string& country : settings.Countries.value_or(std::vector<std::string>())) {
        const auto regions = catalogue->OfCountry(country);
        if (regions.empty())
            throw ECaseDefinition(Format("The region map %s has no region of the country \"%s\".",
                                         {catalogue->FileName(), country}));
        for (const TRegionEntry* region : regions)
            add(*region);
    }
    for (const std::string& code : settings.Regions.value_or(std::vector<std::string>())) {
        const TRegionEntry* region = catalogue->FindCode(code);
        if (!region)
            throw ECaseDefinition(Format(
                "The region map %s has no region with the code \"%s\"; `mivo case regions` lists them.",
                {catalogue->FileName(), code}));
        add(*region);
    }
    return areas;
}

// A given value wins, and an empty given value means cleared, which the caller rejects. Otherwise
// the current name stays, even an empty one on an existing case. Only a new case with no name gets
// the suggested database of that kind.
std::string DatabaseSetting(const std::optional<std::string>& given, const std::string& current, bool fresh,
                            int kind) {
    if (given)
        return given->empty() ? std::string() : ExpandFileName(*given);
    if (!current.empty() || !fresh)
        return current;
    return TCaseRules::SuggestedDatabase(kind);
}

/// The calculation set's folder and databases, judged as the editor judges them.
void ApplyCalculationSet(const Ref<IProjectCase>& aCase, const TCaseSettings& settings, bool fresh,
                         std::vector<std::string>& warnings, bool& dropCompounds, bool& dropCrops) {
    auto set = aCase->GetCalculationSet();
    // The folder follows the same order: given, else current, else the suggestion for a new case.
    std::string folder =
        settings.OutputFolder ? ExpandFileName(*settings.OutputFolder) : set->GetResultDirectory();
    if (folder.empty() && fresh)
        folder = TCaseRules::SuggestedOutputFolder();
    if (!folder.empty())
        folder = IncludeTrailingPathDelimiter(folder);
    if (!DirectoryExists(folder))
        throw ECaseDefinition(std::string(TCaseRules::kOutputFolderMissing) + ": \"" + folder + "\"");
    const std::string current[3] = {set->GetMivoDbFileName(), set->GetCompoundDbFileName(),
                                    set->GetUsageDbFileName()};
    const std::optional<std::string>* given[3] = {&settings.MivoDb, &settings.CompoundDb, &settings.UsageDb};
    std::string chosen[3];
    // All three databases are chosen and checked before the first setter runs, so a rejected
    // database leaves the folder and databases of the set unchanged.
    for (int kind = 0; kind < 3; ++kind) {
        chosen[kind] = DatabaseSetting(*given[kind], current[kind], fresh, kind);
        if (chosen[kind].empty())
            throw ECaseDefinition(
                Format("The case has no %s database; name it with --%s-db.",
                       {std::string(kKindWords[kind]), std::string(kind == 0   ? "mivo"
                                                                   : kind == 1 ? "compound"
                                                                               : "usage")}));
        const std::string problem = TCaseRules::DatabaseProblem(kind, chosen[kind]);
        if (!problem.empty())
            throw ECaseDefinition(problem);
        // Another database drops the selections that depended on the old one, as the editor does.
        if (!fresh && !current[kind].empty() && !SameText(current[kind], chosen[kind])) {
            // The warning is skipped when the settings already supply every list that would be
            // dropped: the compounds for kind 1, and both compounds and crops for kinds 0 and 2.
            if ((!settings.Compounds) || (kind != 1 && !settings.Crops))
                warnings.push_back(TCaseRules::SelectionsRemoved(kind));
            dropCompounds = true;
            dropCrops = dropCrops || kind != 1;
        }
    }
    set->SetResultDirectory(folder);
    if (settings.WriteResults)
        set->SetWriteResults(*settings.WriteResults);
    // These are the validating setters; Apply reads their combined outcome through
    // IsCalculationSetValid.
    set->SetMivoDbFileName(chosen[0]);
    set->SetCompoundDbFileName(chosen[1]);
    set->SetUsageDbFileName(chosen[2]);
    if (settings.Scenario) {
        // An empty scenario clears it; a non-empty one is expanded and must exist.
        const std::string scenario =
            settings.Scenario->empty() ? std::string() : ExpandFileName(*settings.Scenario);
        if (!scenario.empty() && !FileExists(scenario))
            throw ECaseDefinition("The scenario file does not exist: " + scenario);
        set->SetScenarioFileName(scenario);
    }
}

/// The period, from the years the usage database holds, as the editor's period lists offer them.
void ApplyPeriod(const Ref<IProjectCase>& aCase, const TCaseSettings& settings) {
    auto period = Supports<IPeriod>(aCase);
    // Years are compared as decimal text against the semicolon-separated list.
    const std::vector<std::string> years = SplitString(GetDomainManager()->GetYearList(";"), ';');
    auto offered = [&](int year) {
        return std::find(years.begin(), years.end(), std::to_string(year)) != years.end();
    };
    int start = settings.StartYear.value_or(period->GetStartYear());
    // A start year given alone also sets the end: StartYear 2015 with no EndYear gives 2015-2015.
    // Otherwise the case's own end year is the default.
    int end =
        settings.EndYear.value_or(settings.StartYear && !settings.EndYear ? start : period->GetEndYear());
    if (years.empty())
        throw ECaseDefinition("The usage database holds no application year.");
    // Only years the settings name are rejected when unknown; years kept from the case fall back
    // instead.
    for (int year : {start, end})
        if ((year == start ? settings.StartYear : settings.EndYear) && !offered(year))
            throw ECaseDefinition(
                Format("The year %d is not among the years of the usage database: %s.",
                       {year, ReplaceAll(GetDomainManager()->GetYearList(";"), ";", ", ")}));
    // A year the lists do not offer falls back to the first, as the editor's lists do.
    if (!offered(start))
        start = std::stoi(years.front());
    // A case kept at 2010-2012 against a usage database holding 2014;2015 becomes 2014-2014.
    if (!offered(end))
        end = std::stoi(years.front());
    // Checked after the fallback, so a given start year later than a kept end year is refused
    // rather than swapped.
    if (start > end)
        throw ECaseDefinition(
            Format("The period's first year %d lies after its last year %d.", {start, end}));
    period->SetStartYear(start);
    period->SetEndYear(end);
}

void Apply(const Ref<IProject>& project, const Ref<IProjectCase>& aCase, const TCaseSettings& settings,
           bool fresh, std::vector<std::string>& warnings) {
    auto descriptive = Supports<IDescriptive>(aCase);
    auto administrative = Supports<IAdministrative>(aCase);
    const std::string name = settings.Name ? *settings.Name : descriptive->GetName();
    // A problem aborts before anything on the case has changed.
    const std::string problem = TCaseRules::NameProblem(project, IdOf(aCase), name);
    if (!problem.empty())
        throw ECaseDefinition(problem);

    // The editor holds an active case; its selections are resolved against the case's databases.
    // Areas that are replaced need not resolve; those that stay must still be the regions they were
    // saved as, or saving would bind the case to other regions.
    if (settings.Regions || settings.Countries)
        aCase->SetAreas(std::make_shared<TIntfList>());
    else
        TCaseRegionCheck::Check(IdOf(project), aCase);
    // The case stays inactive while its databases change. It is active again before
    // IsCalculationSetValid, CheckCase and the year list of ApplyPeriod are consulted.
    aCase->SetActive(false);
    bool dropCompounds = false, dropCrops = false;
    ApplyCalculationSet(aCase, settings, fresh, warnings, dropCompounds, dropCrops);
    aCase->SetActive(true);
    if (!aCase->IsCalculationSetValid())
        throw ECaseDefinition("The case's databases cannot be used.");
    GetDomainManager()->CheckCase(Supports<IRefDataCase>(aCase));
    ApplyPeriod(aCase, settings);
    auto period = Supports<IPeriod>(aCase);

    // Name, description and owner are written only after every database and period check has
    // passed.
    descriptive->SetName(name);
    if (settings.Description)
        descriptive->SetDescription(*settings.Description);
    if (settings.Owner)
        administrative->SetOwnerName(*settings.Owner);
    if (settings.Regions || settings.Countries)
        aCase->SetAreas(RegionGeometries(aCase, settings));
    // Each list gets its own selector loaded for the final period. A list that is not given is
    // kept, unless a database change emptied it.
    auto crops = std::make_shared<TCropSelector>();
    if (settings.Crops) {
        crops->Load(period);
        aCase->SetCrops(Pick(*crops, *settings.Crops, "crop"));
    } else if (dropCrops) {
        aCase->SetCrops(std::make_shared<TIntfList>());
    }
    auto compounds = std::make_shared<TCompoundSelector>();
    if (settings.Compounds) {
        compounds->Load(period);
        aCase->SetCompounds(Pick(*compounds, *settings.Compounds, "compound"));
    } else if (dropCompounds) {
        aCase->SetCompounds(std::make_shared<TIntfList>());
    }
    auto outputs = std::make_shared<TOutputSelector>();
    // A database change never drops the outputs; they change only when given.
    if (settings.Outputs) {
        outputs->Load(period);
        aCase->SetOutputs(Pick(*outputs, *settings.Outputs, "output"));
    }
    project->SetModified(true);
}

}  // namespace

// A new case runs Apply with fresh set, so unset folder and databases get the suggestions and no
// selection is dropped.
Ref<IProjectCase> TCaseDefinition::Add(const Ref<IProject>& project, const TCaseSettings& settings,
                                       std::vector<std::string>& warnings) {
    auto aCase = std::make_shared<TProjectCase>();
    Supports<IAdministrative>(aCase)->SetCreationDate(Now());
    Apply(project, aCase, settings, true, warnings);
    // Stored as the editor stores a new case: inactive while it joins the project, then active.
    aCase->SetActive(false);
    project->GetCases()->Add(aCase);
    aCase->SetActive(true);
    project->SetModified(true);
    return aCase;
}

// Without fresh, unset values keep the case's own, even empty ones, and a database change may drop
// selections and add warnings.
void TCaseDefinition::Change(const Ref<IProject>& project, const Ref<IProjectCase>& aCase,
                             const TCaseSettings& settings, std::vector<std::string>& warnings) {
    Apply(project, aCase, settings, false, warnings);
}

// Labels are padded to one width so the values line up. Each of the four lists shows its count,
// then one code and name per line.
std::string TCaseDefinition::Describe(const Ref<IProjectCase>& aCase) {
    std::ostringstream out;
    auto period = Supports<IPeriod>(aCase);
    auto administrative = Supports<IAdministrative>(aCase);
    auto set = aCase->GetCalculationSet();
    out << "Case:              " << NameOf(aCase) << "\n"
        << "Owner:             " << administrative->GetOwnerName() << "\n"
        << "Description:       " << Supports<IDescriptive>(aCase)->GetDescription() << "\n"
        << Format("Period:            %d-%d (months %d-%d)", {period->GetStartYear(), period->GetEndYear(),
                                                              period->GetStartMonth(), period->GetEndMonth()})
        << "\n"
        << "Output folder:     " << set->GetResultDirectory()
        << (set->GetWriteResults() ? "" : " (not written)") << "\n"
        << "MIVO database:     " << set->GetMivoDbFileName() << "\n"
        << "Compound database: " << set->GetCompoundDbFileName() << "\n"
        << "Usage database:    " << set->GetUsageDbFileName() << "\n"
        << "Scenario:          "
        << (set->GetScenarioFileName().empty() ? "(none)" : set->GetScenarioFileName()) << "\n";
    const struct {
        const char* Label;
        Ref<IIntfIndexedCollection> Items;
    } lists[] = {{"Areas", aCase->GetAreas()},
                 {"Crops", aCase->GetCrops()},
                 {"Compounds", aCase->GetCompounds()},
                 {"Outputs", aCase->GetOutputs()}};
    for (const auto& list : lists) {
        out << list.Label << " (" << list.Items->GetCount() << "):\n";
        for (int i = list.Items->First(); i <= list.Items->Last(); ++i)
            out << "  " << IdOf(list.Items->GetItem(i)) << "  " << NameOf(list.Items->GetItem(i)) << "\n";
    }
    return out.str();
}

// "A,B, ,C " gives A, B and C: each part is trimmed and blank parts are skipped.
std::vector<std::string> TCaseDefinition::SplitList(const std::string& text) {
    std::vector<std::string> parts;
    for (const std::string& part : SplitString(text, ','))
        if (!Trim(part).empty())
            parts.push_back(Trim(part));
    return parts;
}

}  // namespace mivo
