// The output viewer's loader on any bytes: the rows load into the temporary database, or the file is
// rejected with the loader's own error.
#include <cstdint>
#include <memory>

#include "FuzzInput.h"
#include "common/Error.h"
#include "common/sqlite/SqliteDatabase.h"
#include "outputviewer/core/OutputLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mivo;
    const std::string path = fuzz::WriteInput(data, size, "fuzz_2010_2010.csv");
    const std::string database = path + ".sqlite";
    try {
        std::unique_ptr<SqliteDatabase> db;
        TProgressUpdater progress(nullptr);
        TOutputLoader loader(database, ',', '.');
        (void)loader.Load(path, db, progress);
    } catch (const EMivoError&) {
        // a clear error is a sound answer to a damaged file
    }
    return 0;
}
