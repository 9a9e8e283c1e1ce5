#pragma once

#include <string>

namespace mivo {

/// The column tables of every reference table as the contract states them (type, unit, whether a
/// value is required, allowed values, what the run does otherwise, what the models make of it), the
/// references between tables and the rules over several columns, in Markdown.
std::string ContractColumnTables();

/// The text with its generated part (between the markers "<!-- contract tables -->" and
/// "<!-- end of contract tables -->") made anew; the text unchanged when it has no markers.
std::string WithContractTables(const std::string& text);

}  // namespace mivo
