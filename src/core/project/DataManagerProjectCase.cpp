/*
 * Writes a case summary file through TCaseSummaryFile with this manager's state.
 */
#include "core/project/DataManagerProjectCase.h"

#include "core/project/CaseSummaryFile.h"

namespace mivo {

void TDataManagerProjectCase::Save(const Ref<IInterface>& object) {
    TCaseSummaryFile::Write(object, &State());
}

}  // namespace mivo
