/*
 * Checks that docs/own-data.md in the source tree holds exactly the generated contract tables, and
 * that those tables spell out sample values from the accepted vocabularies.
 */
#include <gtest/gtest.h>

#include "common/FileUtils.h"
#include "core/dataimport/ContractDoc.h"

namespace mivo {
namespace {

TEST(ContractDocTest, TheCommittedColumnTablesAreTheContracts) {
    const std::string doc = ReadTextFile(std::string(MIVO_SOURCE_DIR) + "/docs/own-data.md");
    ASSERT_NE(doc.find("<!-- contract tables -->"), std::string::npos);
    // WithContractTables rebuilds the document's tables, so any difference means the committed
    // file is out of date.
    EXPECT_EQ(doc, WithContractTables(doc))
        << "docs/own-data.md differs from the contract: run `mivo contract-doc --update docs/own-data.md`";
    // Every vocabulary is spelled out, with the values the run accepts.
    const std::string tables = ContractColumnTables();
    for (const char* value : {"'GRANULAR'", "'row fruits'", "'GREENHOUSE'", "'SPRGRH'", "'vines'"})
        EXPECT_NE(tables.find(value), std::string::npos) << value;
}

}  // namespace
}  // namespace mivo
