#pragma once

#include <string>

#include "core/framework/AspectIntf.h"
#include "core/framework/Interface.h"

namespace mivo {

/// Writes the plain-text summary of a case ("<case name>.csv" in the case's result directory): the
/// project lines when `projectOrCase` is a project (whose active case is then described), the case,
/// its databases, period, settings and the four selection lists. Values are quoted, the separator is
/// the locale's list separator, lines end with CR LF. Failures raise EDataManager "Problem when
/// saving the cvs file (%s).".
class TCaseSummaryFile {
  public:
    /// Writes the summary and returns the path written: `targetFile`, or when empty FileNameOf the case.
    static std::string Write(const Ref<IInterface>& projectOrCase, IState* state,
                             const std::string& targetFile = {});
    /// The path the summary of `aCase` goes to.
    static std::string FileNameOf(const Ref<IInterface>& aCase);
};

}  // namespace mivo
