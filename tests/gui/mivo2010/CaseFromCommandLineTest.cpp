// A case made with `mivo case add` opens in the case editor with its selections, and runs to the
// same output, byte for byte, as the same case made in the case editor.
#include <cstdlib>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "Mivo2010Fixture.h"
#include "common/FileUtils.h"
#include "core/framework/AggregatedPeriod.h"
#include "core/framework/AspectIntf.h"
#include "core/framework/IntfIndexedCollection.h"
#include "core/framework/ItemInfo.h"
#include "core/project/AreaSelector.h"
#include "core/project/GroupSelector.h"
#include "core/project/Project.h"
#include "core/project/ProjectCase.h"
#include "core/project/ProjectFile.h"
#include "core/project/RegionCatalogue.h"
#include "mivo2010/AreaSelectionFrame.h"
#include "mivo2010/CaseEditorFrame.h"
#include "mivo2010/CaseSelectionFrame.h"
#include "mivo2010/ListSelectionFrame.h"
#include "mivo2010/MainForm.h"
#include "mivo2010/PeriodSelectionFrame.h"

namespace mivo::test {

namespace {

// Matched against case names by exact comparison; if no case has this name, `compounds` stays
// empty and the size assertion below stops the test.
const char* const kRegionCase = "Garvale (XB1) 2009-2010";

// Runs the command-line program through the shell and appends its output and error streams to
// `log`; the result is std::system's status, which the callers require to be 0. Both paths are put
// in single quotes so that folders with spaces, such as "projects and cases", stay one shell
// argument.
int RunMivo(const std::string& arguments, const std::string& log) {
    return std::system(("'" + std::string(MIVO_CLI) + "' " + arguments + " >>'" + log + "' 2>&1").c_str());
}

// Single quotes make a path with spaces one shell argument.
std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

// findText gives -1 when no entry has exactly this text; the assertion then ends the helper before
// setCurrentIndex(-1) would leave the list with no current entry. The assertion returns only from
// this void helper, so the calling test goes on.
void SelectYear(QComboBox* list, const QString& year) {
    const int index = list->findText(year);
    ASSERT_GE(index, 0) << year.toStdString();
    list->setCurrentIndex(index);
}

}  // namespace

// Builds one case with the command-line program and checks that the editor reads back its name,
// period, crops, compounds and area, builds the same case by hand in the editor, then runs both
// with the command-line program and compares their CSV outputs.
TEST_F(Mivo2010Test, CaseFromTheCommandLineOpensInTheEditorAndRunsLikeOneMadeThere) {
    const std::string log = folder_->File("mivo.log");
    // The first two compounds of the demo's region case keep the runs short.
    auto demoProject = TProjectFile::Read(projectFile_, nullptr);
    std::vector<std::string> compounds;
    // Collections count from 1. The loop ends at the first case with the region case's name,
    // because `compounds` is then no longer empty; that case's first two compounds give the IDs.
    for (int i = 1; i <= demoProject->GetCases()->GetCount() && compounds.empty(); ++i) {
        auto aCase = Supports<IProjectCase>(demoProject->GetCases()->GetItem(i));
        if (Supports<IDescriptive>(aCase)->GetName() == kRegionCase)
            for (int j = 1; j <= 2; ++j)
                compounds.push_back(Supports<IPersistent>(aCase->GetCompounds()->GetItem(j))->GetID());
    }
    ASSERT_EQ(compounds.size(), 2u);
    // The two compounds go in as one comma-joined argument without spaces; if the command fails,
    // the log is printed with the failure.
    ASSERT_EQ(
        RunMivo("case add " + Quoted(projectFile_) +
                    " --name 'From the command line' --period 2010 --regions XB1 --crops all --compounds " +
                    compounds[0] + "," + compounds[1],
                log),
        0)
        << ReadFile(log);

    auto form = StartProgram();
    auto* editor = form->CaseEditor();
    auto cliCase = FindCase("From the command line");
    ASSERT_TRUE(cliCase);
    form->CaseSelection()->SelectCase(cliCase);
    form->UpdateActions();
    form->Action("CaseReviewAction")->trigger();
    // The checks below read the editor's frames, which hold the case's selections only once they
    // are loaded.
    ASSERT_TRUE(editor->SelectionsLoaded());
    EXPECT_EQ(editor->NameEdit()->text(), "From the command line");
    EXPECT_EQ(editor->PeriodFrame()->FromList()->currentText(), "2010");
    EXPECT_EQ(editor->PeriodFrame()->UntilList()->currentText(), "2010");
    EXPECT_EQ(editor->CompoundFrame()->Selector()->GetSelectedItems()->GetCount(), 2);
    const int crops = editor->CropFrame()->Selector()->GetSelectedItems()->GetCount();
    // "all" crops means every item the crop selector lists is selected.
    EXPECT_EQ(crops, editor->CropFrame()->Selector()->GetItemInfos()->GetCount()) << "all crops";
    auto areas = editor->AreaFrame()->Selector()->GetSelectedItems();
    ASSERT_EQ(areas->GetCount(), 1);
    EXPECT_EQ(Supports<IPersistent>(areas->GetItem(1))->GetID(), "NUTS1_10K#5");

    // The same case, made in the editor as a user makes it.
    form->Action("CaseNewAction")->trigger();
    editor->NameEdit()->selectAll();
    QTest::keyClicks(editor->NameEdit(), "From the editor");
    editor->SaveAction()->trigger();
    ASSERT_TRUE(editor->SelectionsLoaded());
    // Each year is set on its list and then the frame's change handler for that list is called,
    // From before Until.
    SelectYear(editor->PeriodFrame()->FromList(), "2010");
    editor->PeriodFrame()->FromChanged();
    SelectYear(editor->PeriodFrame()->UntilList(), "2010");
    editor->PeriodFrame()->UntilChanged();
    // The XB1 geometry comes from the catalogue for the case's own period and is added to the area
    // selector directly, not clicked on the map.
    const auto regions = TRegionCatalogue::ForPeriod(std::make_shared<TAggregatedPeriod>(2010, 2010));
    ASSERT_NE(regions->FindCode("XB1"), nullptr);
    auto picked = editor->AreaFrame()->Selector()->AddItem(regions->Geometry(*regions->FindCode("XB1")));
    ASSERT_TRUE(picked);
    picked->SetSelected(true);
    editor->CropFrame()->SelectAllAction()->trigger();
    auto entries = editor->CompoundFrame()->Selector()->GetItemInfos();
    // Only the two compounds taken from the demo case are selected, matched by persistent ID.
    for (int i = entries->First(); i <= entries->Last(); ++i) {
        auto info = Supports<IItemInfo>(entries->GetItem(i));
        const std::string id = Supports<IPersistent>(info->GetItem())->GetID();
        if (id == compounds[0] || id == compounds[1])
            info->SetSelected(true);
    }
    editor->SaveAction()->trigger();
    // The window is destroyed after the second save, before the command-line runs read the project
    // file.
    form.reset();

    // Both runs append to the same log; the outputs are named
    // "<project>_<case>_<from>_<until>.csv", as read below.
    for (const char* name : {"From the command line", "From the editor"})
        ASSERT_EQ(RunMivo("run " + Quoted(projectFile_) + " --case '" + name + "' --threads 2", log), 0)
            << ReadFile(log);
    const std::string fromCli =
        ReadFile(installation_ + "output/Demo project_From the command line_2010_2010.csv");
    const std::string fromEditor =
        ReadFile(installation_ + "output/Demo project_From the editor_2010_2010.csv");
    // The size floor keeps two empty or nearly empty outputs from passing as equal; comparing with
    // == keeps both large texts out of the failure message.
    EXPECT_GT(fromCli.size(), 1000u);
    EXPECT_TRUE(fromCli == fromEditor) << "the two cases' outputs differ";
}

}  // namespace mivo::test
