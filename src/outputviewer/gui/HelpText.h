#pragma once

namespace mivo {

/// The text of the viewer's "Help" page (HTML).
const char* ViewerHelpHtml();

}  // namespace mivo
