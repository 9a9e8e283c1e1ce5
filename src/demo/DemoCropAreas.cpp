/*
 * Spreads each grid cell's farmed land over the given crop map codes in proportion to noisy
 * per-code weights and adds the areas up per region. The constructor does all the work and fills
 * flat arrays indexed as cell * codes + code and region * codes + code, while CodeIndex only looks
 * a code up in the list the constructor kept.
 */
#include "demo/DemoCropAreas.h"

#include <cmath>

#include "demo/DemoCrops.h"
#include "demo/DemoGeography.h"
#include "demo/DemoRandom.h"

namespace mivo::demo {

TDemoCropAreas::TDemoCropAreas(const TDemoGeography& geography, const std::vector<std::string>& mapCodes,
                               TDemoRandom& random)
    : codes_(mapCodes) {
    const auto& cells = geography.Cells();
    const std::size_t nc = codes_.size();
    area_.assign(cells.size() * nc, 0.0);
    regionArea_.assign(geography.Regions().size() * nc, 0.0);
    std::vector<double> weight(nc);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const TDemoCell& cell = cells[i];
        double total = 0;
        for (std::size_t k = 0; k < nc; ++k) {
            weight[k] = TDemoCrops::MapCodeWeight(codes_[k], cell) * (1 + 0.3 * random.Bell());
            if (weight[k] < 0)
                weight[k] = 0;
            total += weight[k];
        }
        // A cell where every weight came out zero keeps zero area for all codes.
        if (total <= 0)
            continue;
        const double farmed_ha = cell.AgriculturalShare * 10000.0;
        for (std::size_t k = 0; k < nc; ++k) {
            // Rounded to 0.1 ha, e.g. share 0.5 gives 5000 ha, and a weight of 0.3 out of a total
            // of 1.2 gives 1250.0 ha.
            double a = std::round(farmed_ha * weight[k] / total * 10.0) / 10.0;
            if (a < 1.0)
                a = 0;  // crops below a hectare are not mapped
            area_[i * nc + k] = a;
            regionArea_[static_cast<std::size_t>(cell.Region) * nc + k] += a;
        }
    }
}

int TDemoCropAreas::CodeIndex(const std::string& code) const {
    for (std::size_t k = 0; k < codes_.size(); ++k)
        if (codes_[k] == code)
            return static_cast<int>(k);
    return -1;
}

}  // namespace mivo::demo
