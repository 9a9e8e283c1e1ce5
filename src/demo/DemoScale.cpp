/*
 * Builds the two named installation sizes from the TDemoScale defaults and picks one by name; the
 * small scale sets only its name, while the continent sets every field again.
 */
#include "demo/DemoScale.h"

#include "common/Format.h"
#include "demo/DemoError.h"

namespace mivo::demo {

TDemoScale DemoScaleSmall() {
    TDemoScale scale;
    scale.Name = "demo";
    return scale;
}

TDemoScale DemoScaleEurope() {
    TDemoScale scale;
    scale.Name = "eu";
    scale.Countries = 12;
    scale.Regions = 90;
    scale.TargetCells = 45000;
    scale.ApplicationsPerYear = 100000;
    scale.CentreE = 430;
    scale.CentreN = 290;
    scale.Elongation = 0.8;
    return scale;
}

TDemoScale DemoScaleByName(const std::string& name) {
    if (name.empty() || name == "demo")
        return DemoScaleSmall();
    if (name == "eu")
        return DemoScaleEurope();
    // Names are matched exactly, so "EU" or " eu" raises the error rather than falling back to the
    // small scale.
    throw EDemoError(Format("Unknown scale \"%s\"; use \"demo\" or \"eu\".", {name}));
}

}  // namespace mivo::demo
