/*
 * Supplies the viewer's help page as one fixed HTML string for the help window to show. It tells
 * users how to open an output file and cancel a load, how the table sorts, filters, groups and
 * hides columns, and what the compound report, its spreadsheet export, the studio export and the
 * tools do. Its wording should keep matching what the viewer's code does, such as double-clicking
 * a group header line to collapse it, or the conditions of the filter dialog all having to hold.
 */
#include "outputviewer/gui/HelpText.h"

namespace mivo {

// Returns a pointer to a string literal, which has static storage, so callers may keep it for the
// whole run and must not free it.
const char* ViewerHelpHtml() {
    // A raw string literal keeps the quotes and line breaks of the HTML as written; it ends only
    // at the closing parenthesis followed by a quote, so the text must never contain that pair.
    return R"(<h2>Mivo Output Viewer</h2>
<p>The Mivo Output Viewer gives quick access to the output of a Mivo case run: the comma-separated
indicator file and its metadata file. It runs on its own, independently of the Mivo model
application: you may start it from Mivo after a calculation or by itself, and keep it open while Mivo
calculates the next case.</p>

<h3>Opening an output file</h3>
<ul>
<li><b>Open Last Output</b> (toolbar and File menu) loads the output file that Mivo wrote last. It is
available when Mivo has recorded a last output file that still exists.</li>
<li><b>Open Output File</b> loads any Mivo output file (<i>*.csv</i>) that you choose.</li>
</ul>
<p>Loading copies the rows into a temporary database next to the Mivo data; a large file takes a
while, and the progress window shows how far it is. You can cancel a load there.
<b>Show Meta information</b> shows the case the file belongs to: the project and case, the years,
the databases and the selected regions, compounds and crops.</p>

<h3>The table</h3>
<ul>
<li><b>Sorting</b>: click a column header; click it again to reverse the order. The header's context
menu (right mouse button) also sorts and clears the sorting.</li>
<li><b>Filtering</b>: choose <i>Filter...</i> in the header's context menu or above the table, pick a
field, a condition and a value. Conditions add up (all must hold). The bar below the table shows the
active filter: untick it to see all rows again without losing the filter, or clear it with the
<i>Clear</i> button. The label at the top shows how many records the filter lets through.</li>
<li><b>Grouping</b>: choose a column under <i>Group by</i> (or <i>Group By This Column</i> in the
header's context menu). Every group starts with a header line; double-click it to collapse or expand
the group.</li>
<li><b>Columns</b>: hide a column from the header's context menu and bring it back from the
<i>Columns</i> list. <b>Jump to Field</b> brings a column into view and marks it.</li>
</ul>
<p>The table is read-only: the output file itself is never changed.</p>

<h3>Reports</h3>
<p><b>Report View</b> shows the compound report. Choose a compound to see, for each of the 29
indicators, the summed value of the start and the end year of the case, the reduction between them
and the indicator's status. <b>Save Report</b> writes the report of the chosen compound to a
spreadsheet file; <b>Save Report for All Compounds</b> writes one worksheet per compound.</p>

<h3>MivoStudio</h3>
<p><b>Start MivoStudio</b> offers to export the loaded output to the MivoStudio database first, then
starts MivoStudio. Running MivoStudio windows are closed before the export, because they hold the
database open.</p>

<h3>Tools</h3>
<ul>
<li><b>Open CSV File in Associated Application</b> opens the output file in the program your desktop
uses for it, usually a text editor or a spreadsheet program.</li>
<li><b>Open Output Folder</b> opens the folder of the output file in the file browser.</li>
</ul>
)";
}

}  // namespace mivo
