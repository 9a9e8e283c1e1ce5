#pragma once

#include <string>

#include "core/framework/AspectIntf.h"
#include "core/project/Project.h"

namespace mivo {

/// Reads and writes project files (XML). Failures raise EDataManager with "Problem while reading
/// xml file (%s)." or "Problem when saving the xml file (%s).". Progress goes to `state` (may be null).
class TProjectFile {
  public:
    /// A new project read from `fileName`: its identity is the file name, every selection is a
    /// placeholder, every case inactive; the project is not modified.
    static Ref<IProject> Read(const std::string& fileName, IState* state);
    /// Writes the project to the path in its identity. The file is written beside the target and
    /// renamed into place, so a failed save leaves the previous file as it was.
    static void Write(const Ref<IProject>& project, IState* state);
    /// Sets the identity to `fileName`, then writes. A failed save keeps the previous identity.
    static void WriteAs(const Ref<IProject>& project, const std::string& fileName, IState* state);
};

}  // namespace mivo
