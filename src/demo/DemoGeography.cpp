/*
 * Builds a made-up landmass of square grid cells, splits it into countries and regions, names and
 * numbers them, and fills each cell with slope, climate, soil, calendar region and land-use
 * values. The constructor forks one random stream per stage and runs the stages in a fixed order:
 * BuildLand makes the cells, SplitCountries and SplitRegions assign cells to parts, NameAndNumber
 * reorders and names countries and regions and rebuilds their cell lists, and FillSoilAndClimate
 * derives the cell values. Each stage relies on the indices the previous one left behind.
 * CountryCells and Outline read the finished data to list a country's cells and to trace polygon
 * rings around any set of cells.
 */
#include "demo/DemoGeography.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <set>

#include "common/Format.h"
#include "demo/DemoRandom.h"

namespace mivo::demo {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Rounds half away from zero at the given number of decimals, e.g. Round(3.14159, 2) is 3.14.
double Round(double value, int decimals) {
    const double f = std::pow(10.0, decimals);
    return std::round(value * f) / f;
}

/// Smooth value noise in [-1, 1] on an endless lattice: the same seed and point give the same value.
class TValueNoise {
  public:
    TValueNoise(std::uint64_t seed, double spacing) : seed_(seed), spacing_(spacing) {}
    // Bilinear interpolation of the four lattice values around the point, with smoothed weights.
    // Because the result is a weighted mean, it stays within the range of the lattice values.
    // Worked example: spacing 6 at (9, 3) gives fx 1.5 and fy 0.5, so tx and ty are both 0.5 and
    // the result is the plain mean of the four corners.
    double At(double x, double y) const {
        const double fx = x / spacing_, fy = y / spacing_;
        const double ix = std::floor(fx), iy = std::floor(fy);
        const double tx = Smooth(fx - ix), ty = Smooth(fy - iy);
        const auto i = static_cast<std::int64_t>(ix), j = static_cast<std::int64_t>(iy);
        const double a = Lattice(i, j), b = Lattice(i + 1, j), c = Lattice(i, j + 1),
                     d = Lattice(i + 1, j + 1);
        return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty;
    }

  private:
    // 3t² − 2t³ is 0 at 0 and 1 at 1 with zero slope at both ends, so the noise shows no creases
    // along the lattice lines.
    static double Smooth(double t) { return t * t * (3 - 2 * t); }
    // A fresh generator is seeded from the noise seed mixed with the lattice coordinates, so each
    // lattice point's value depends only on (seed, i, j) and not on the order of calls.
    double Lattice(std::int64_t i, std::int64_t j) const {
        TDemoRandom r(seed_ ^ (static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15ull) ^
                      (static_cast<std::uint64_t>(j) * 0xC2B2AE3D27D4EB4Full));
        // Uniform() is scaled by 2 and shifted by −1 to give the [−1, 1] range of the class
        // comment.
        return r.Uniform() * 2.0 - 1.0;
    }
    std::uint64_t seed_;
    double spacing_;
};

// Euclidean distance in cell units.
double Distance(double ax, double ay, double bx, double by) {
    return std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by));
}

/// Splits `cells` (indices) into k compact parts: farthest-point seeds, a few Lloyd steps, then a
/// nearest-seed assignment with noisy distances so borders wander, and fragments merged into their
/// neighbours. Returns the part of each listed cell, in the order of `cells`.
std::vector<int> SplitIntoParts(const std::vector<TDemoCell>& all, const std::vector<int>& cells, int k,
                                TDemoRandom& random) {
    const int n = static_cast<int>(cells.size());
    std::vector<int> part(n, 0);
    // With one part or no cells, every listed cell is part 0.
    if (k <= 1 || n == 0)
        return part;
    // No more parts than cells, so every seed can sit on a distinct cell.
    k = std::min(k, n);
    std::vector<std::pair<double, double>> seeds;
    // The first seed is always the first listed cell, which keeps the result fixed for a given
    // cell order.
    seeds.emplace_back(all[cells[0]].E, all[cells[0]].N);
    std::vector<double> nearest(n, 1e300);
    // Farthest-point seeding: nearest[i] holds each cell's distance to its closest seed so far and
    // is updated only against the newest seed; the next seed is the cell farthest from all seeds
    // (on a tie, the first such cell).
    while (static_cast<int>(seeds.size()) < k) {
        int best = 0;
        for (int i = 0; i < n; ++i) {
            nearest[i] = std::min(nearest[i], Distance(all[cells[i]].E, all[cells[i]].N, seeds.back().first,
                                                       seeds.back().second));
            if (nearest[i] > nearest[best])
                best = i;
        }
        seeds.emplace_back(all[cells[best]].E, all[cells[best]].N);
    }
    // Gives each cell its nearest seed; on equal distance the lower seed wins because of the
    // strict comparison. Offsetting the noise lookup by 101·s and 37·s gives each seed its own
    // noise pattern, so borders between different pairs of parts wander independently.
    auto assign = [&](const TValueNoise* noise, double amplitude) {
        for (int i = 0; i < n; ++i) {
            double bestD = 1e300;
            for (int s = 0; s < k; ++s) {
                double d = Distance(all[cells[i]].E, all[cells[i]].N, seeds[s].first, seeds[s].second);
                if (noise)
                    d += amplitude * noise->At(all[cells[i]].E + 101.0 * s, all[cells[i]].N + 37.0 * s);
                if (d < bestD) {
                    bestD = d;
                    part[i] = s;
                }
            }
        }
    };
    // Five Lloyd steps: assign without noise, then move each seed to the centroid of its cells; a
    // part with no cells keeps its old seed.
    for (int step = 0; step < 5; ++step) {
        assign(nullptr, 0);
        std::vector<double> sx(k, 0), sy(k, 0), count(k, 0);
        for (int i = 0; i < n; ++i) {
            sx[part[i]] += all[cells[i]].E;
            sy[part[i]] += all[cells[i]].N;
            count[part[i]] += 1;
        }
        for (int s = 0; s < k; ++s)
            if (count[s] > 0)
                seeds[s] = {sx[s] / count[s], sy[s] / count[s]};
    }
    // spread is about the side length of one part in cells, e.g. 400 cells in 4 parts gives 10, a
    // noise spacing of 6 cells and a border displacement of up to 3.5 cells.
    const double spread = std::sqrt(static_cast<double>(n) / k);
    const TValueNoise noise(random.Next(), std::max(3.0, spread * 0.6));
    assign(&noise, spread * 0.35);

    // Keep each part in one piece: cells of smaller pieces join the neighbouring part they touch most.
    std::map<std::pair<int, int>, int> at;
    // Maps integer grid coordinates to the position in `cells`, for finding 4-neighbours.
    for (int i = 0; i < n; ++i)
        at[{all[cells[i]].E, all[cells[i]].N}] = i;
    const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    // Up to six passes. Each pass labels the 4-connected components of equal part with a
    // depth-first fill, keeps each part's largest component and moves the cells of the others.
    for (int pass = 0; pass < 6; ++pass) {
        std::vector<int> component(n, -1);
        std::vector<int> componentSize;
        std::vector<int> componentPart;
        for (int i = 0; i < n; ++i) {
            if (component[i] >= 0)
                continue;
            const int id = static_cast<int>(componentSize.size());
            componentSize.push_back(0);
            componentPart.push_back(part[i]);
            std::vector<int> stack{i};
            component[i] = id;
            while (!stack.empty()) {
                const int c = stack.back();
                stack.pop_back();
                ++componentSize[id];
                for (const auto& d : dirs) {
                    auto it = at.find({all[cells[c]].E + d[0], all[cells[c]].N + d[1]});
                    if (it != at.end() && component[it->second] < 0 && part[it->second] == part[i]) {
                        component[it->second] = id;
                        stack.push_back(it->second);
                    }
                }
            }
        }
        // The largest component of each part; on equal size the one found first is kept.
        std::vector<int> largest(k, -1);
        for (int c = 0; c < static_cast<int>(componentSize.size()); ++c) {
            int& l = largest[componentPart[c]];
            if (l < 0 || componentSize[c] > componentSize[l])
                l = c;
        }
        bool changed = false;
        // A cell outside its part's largest component joins the neighbouring part it shares the
        // most edges with, the lowest part number on a tie. A cell with no neighbour in another
        // part stays for now and moves in a later pass once its fragment has shrunk from the edge.
        // Component labels are fixed at the start of the pass, but cells moved earlier in the pass
        // already count as their new part.
        for (int i = 0; i < n; ++i) {
            if (largest[part[i]] == component[i])
                continue;
            std::map<int, int> touching;
            for (const auto& d : dirs) {
                auto it = at.find({all[cells[i]].E + d[0], all[cells[i]].N + d[1]});
                if (it != at.end() && part[it->second] != part[i])
                    ++touching[part[it->second]];
            }
            if (touching.empty())
                continue;
            int best = touching.begin()->first;
            for (const auto& [p, c] : touching)
                if (c > touching[best])
                    best = p;
            part[i] = best;
            changed = true;
        }
        // Stops when a pass moves nothing. After six passes small fragments can remain.
        if (!changed)
            break;
    }
    return part;
}

// Indexed modulo the array size, so with more than 24 countries the codes and names repeat.
const char* const kCountryCodes[] = {"XA", "XB", "XC", "XD", "XE", "XF", "XG", "XH", "XI", "XJ", "XL", "XM",
                                     "XN", "XO", "XP", "XQ", "XR", "XS", "XT", "XU", "XV", "XW", "XY", "XZ"};
const char* const kCountryNames[] = {"Norvania", "Sudmark",  "Aldoria",  "Belvoria", "Caldria", "Dunmark",
                                     "Estavia",  "Frisonia", "Galdora",  "Hestria",  "Ilvania", "Jorland",
                                     "Kestrel",  "Lomania",  "Marvonia", "Nelland",  "Ostavia", "Pelvaria",
                                     "Quarland", "Rovania",  "Selmark",  "Tarvia",   "Ulmaria", "Vestoria"};
// The last character of a region code; sizeof − 1 leaves out the terminating null, so codes repeat
// after that many regions in one country.
const char kRegionCodeChars[] = "123456789ABCDEFGHJKLMNPQRSTUVWXYZ";
// Region names are one start plus one end, 30 × 12 combinations; NameAndNumber adds a number
// suffix when a name repeats.
const char* const kNameStarts[] = {"Ald",  "Bern", "Cal", "Dor",  "Elm", "Fal", "Gar", "Hel", "Ist", "Lin",
                                   "Mar",  "Nor",  "Ost", "Pel",  "Ros", "Sal", "Tal", "Ul",  "Vel", "Wes",
                                   "Brak", "Corn", "Dal", "Ever", "Gol", "Hal", "Kel", "Mor", "Rav", "Sten"};
const char* const kNameEnds[] = {"mark", "land", "gau", "heim", "dal",  "feld",
                                 "berg", "wald", "ia",  "ora",  "vale", "moor"};

}  // namespace

// All five streams are forked before any stage runs.
TDemoGeography::TDemoGeography(const TDemoScale& scale, TDemoRandom& random) {
    TDemoRandom land = random.Fork(1), countries = random.Fork(2), regions = random.Fork(3),
                names = random.Fork(4), soil = random.Fork(5);
    BuildLand(scale, land);
    SplitCountries(scale, countries);
    SplitRegions(scale, regions);
    NameAndNumber(names);
    FillSoilAndClimate(scale, soil);
}

// Keeps the cells inside an ellipse with semi-axes a (east) and a·Elongation (north) whose edge
// wobbles with three sine harmonics at random phases. The starting a comes from the ellipse area
// matching TargetCells. Each attempt rescales a by the square root of target/actual and stops
// within 1 %, e.g. target 1000 with 1100 cells gives a ratio of 0.909 and shrinks a by 0.953. The
// last attempt's cells are kept even when they are still off by more than 1 %.
void TDemoGeography::BuildLand(const TDemoScale& scale, TDemoRandom& random) {
    const double p1 = random.Uniform(0, 2 * kPi), p2 = random.Uniform(0, 2 * kPi),
                 p3 = random.Uniform(0, 2 * kPi);
    double a = std::sqrt(scale.TargetCells / (kPi * scale.Elongation * 1.0049));
    for (int attempt = 0; attempt < 4; ++attempt) {
        const double b = a * scale.Elongation;
        cells_.clear();
        // The scan reaches 1.2 semi-axes because the wobble can push the edge out to 1 + 0.08 +
        // 0.05 + 0.03 = 1.16.
        const int spanE = static_cast<int>(std::ceil(a * 1.2)) + 1,
                  spanN = static_cast<int>(std::ceil(b * 1.2)) + 1;
        // Cells are stored in rows from north to south, each row from west to east, and each is
        // tested at its centre (E + 0.5, N + 0.5).
        for (int N = scale.CentreN + spanN; N >= scale.CentreN - spanN; --N) {
            for (int E = scale.CentreE - spanE; E <= scale.CentreE + spanE; ++E) {
                const double dx = (E + 0.5 - scale.CentreE) / a, dy = (N + 0.5 - scale.CentreN) / b;
                const double theta = std::atan2(dy, dx);
                const double limit = 1 + 0.08 * std::sin(3 * theta + p1) + 0.05 * std::sin(5 * theta + p2) +
                                     0.03 * std::sin(7 * theta + p3);
                if (dx * dx + dy * dy <= limit * limit) {
                    TDemoCell cell;
                    cell.E = E;
                    cell.N = N;
                    cells_.push_back(cell);
                }
            }
        }
        const double ratio = static_cast<double>(scale.TargetCells) / static_cast<double>(cells_.size());
        if (std::abs(ratio - 1) < 0.01)
            break;
        a *= std::sqrt(ratio);
    }
}

void TDemoGeography::SplitCountries(const TDemoScale& scale, TDemoRandom& random) {
    std::vector<int> all(cells_.size());
    std::iota(all.begin(), all.end(), 0);
    cellCountry_ = SplitIntoParts(cells_, all, scale.Countries, random);
    // At least one country entry exists; codes and names are filled in by NameAndNumber.
    countries_.assign(std::max(1, scale.Countries), TDemoCountry{});
}

void TDemoGeography::SplitRegions(const TDemoScale& scale, TDemoRandom& random) {
    const int nc = static_cast<int>(countries_.size());
    std::vector<std::vector<int>> members(nc);
    for (int i = 0; i < static_cast<int>(cells_.size()); ++i)
        members[cellCountry_[i]].push_back(i);
    // Regions per country in proportion to its size, at least two each, summing to the scale's total.
    std::vector<int> count(nc, 2);
    int total = 2 * nc;
    while (total < scale.Regions) {
        int best = 0;
        double bestRatio = -1;
        for (int c = 0; c < nc; ++c) {
            const double ratio = static_cast<double>(members[c].size()) / (count[c] + 1);
            if (ratio > bestRatio) {
                bestRatio = ratio;
                best = c;
            }
        }
        ++count[best];
        ++total;
    }
    regions_.clear();
    for (int c = 0; c < nc; ++c) {
        // Part numbers are local to the country, so they are offset by the index of the country's
        // first region.
        const std::vector<int> parts = SplitIntoParts(cells_, members[c], count[c], random);
        const int first = static_cast<int>(regions_.size());
        for (int r = 0; r < count[c]; ++r) {
            TDemoRegion region;
            region.Country = c;
            regions_.push_back(region);
        }
        for (std::size_t i = 0; i < members[c].size(); ++i)
            cells_[members[c][i]].Region = first + parts[i];
    }
    // A region that lost all its cells to its neighbours is dropped.
    std::vector<int> size(regions_.size(), 0);
    for (const auto& cell : cells_)
        ++size[cell.Region];
    std::vector<int> renumber(regions_.size(), -1);
    std::vector<TDemoRegion> kept;
    for (std::size_t r = 0; r < regions_.size(); ++r) {
        if (size[r] > 0) {
            renumber[r] = static_cast<int>(kept.size());
            kept.push_back(regions_[r]);
        }
    }
    regions_ = std::move(kept);
    for (auto& cell : cells_)
        cell.Region = renumber[cell.Region];
}

void TDemoGeography::NameAndNumber(TDemoRandom& random) {
    // Centroids decide the order: countries and their regions from north to south, then west to east.
    auto centroidOrder = [&](auto key, int count) {
        std::vector<double> sx(count, 0), sy(count, 0), n(count, 0);
        for (std::size_t i = 0; i < cells_.size(); ++i) {
            const int k = key(static_cast<int>(i));
            sx[k] += cells_[i].E;
            sy[k] += cells_[i].N;
            n[k] += 1;
        }
        std::vector<int> order(count);
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const double ya = std::round(sy[a] / n[a]), yb = std::round(sy[b] / n[b]);
            if (ya != yb)
                return ya > yb;
            return sx[a] / n[a] < sx[b] / n[b];
        });
        return order;
    };
    const int nc = static_cast<int>(countries_.size());
    // countryRank maps an old country index to its new north-to-south index.
    const std::vector<int> countryOrder = centroidOrder([&](int i) { return cellCountry_[i]; }, nc);
    std::vector<int> countryRank(nc);
    for (int r = 0; r < nc; ++r)
        countryRank[countryOrder[r]] = r;
    const int nr = static_cast<int>(regions_.size());
    const std::vector<int> regionOrder = centroidOrder([&](int i) { return cells_[i].Region; }, nr);
    std::vector<int> regionPosition(nr);
    for (int r = 0; r < nr; ++r)
        regionPosition[regionOrder[r]] = r;

    std::vector<TDemoCountry> countries(nc);
    // The new index c decides the code and name, so the northernmost country gets the first entry
    // of each list.
    for (int c = 0; c < nc; ++c) {
        countries[c].Code = kCountryCodes[c % std::size(kCountryCodes)];
        countries[c].Name = kCountryNames[c % std::size(kCountryNames)];
        countries[c].FeatureID = c + 1;
    }
    // Regions sorted by country rank, then by their north-to-south position.
    std::vector<int> regionsSorted(nr);
    std::iota(regionsSorted.begin(), regionsSorted.end(), 0);
    std::stable_sort(regionsSorted.begin(), regionsSorted.end(), [&](int a, int b) {
        const int ca = countryRank[regions_[a].Country], cb = countryRank[regions_[b].Country];
        if (ca != cb)
            return ca < cb;
        return regionPosition[a] < regionPosition[b];
    });
    std::vector<int> newIndex(nr);
    std::vector<TDemoRegion> regions(nr);
    std::set<std::string> usedNames;
    std::vector<int> perCountry(nc, 0);
    for (int i = 0; i < nr; ++i) {
        const int old = regionsSorted[i];
        newIndex[old] = i;
        TDemoRegion& region = regions[i];
        region.Country = countryRank[regions_[old].Country];
        region.FeatureID = i + 1;
        // k counts regions within the country, e.g. its third region is country code + '3'.
        const int k = perCountry[region.Country]++;
        region.Code = countries[region.Country].Code +
                      std::string(1, kRegionCodeChars[k % (sizeof(kRegionCodeChars) - 1)]);
        std::string name;
        // Draws a start and an end; a name already taken gets " " plus the number of names used so
        // far appended, and the draw repeats if that name is taken too, e.g. a repeated "Aldmark"
        // with 5 names used becomes "Aldmark 5".
        do {
            name = std::string(kNameStarts[random.Between(0, static_cast<int>(std::size(kNameStarts)) - 1)]) +
                   kNameEnds[random.Between(0, static_cast<int>(std::size(kNameEnds)) - 1)];
            if (usedNames.count(name))
                name += " " + std::to_string(usedNames.size());
        } while (usedNames.count(name));
        usedNames.insert(name);
        region.Name = name;
        countries[region.Country].Regions.push_back(i);
    }
    // Cells and cellCountry_ still hold old indices here and must be remapped before the region
    // and country lists are replaced.
    for (int c = 0; c < static_cast<int>(cells_.size()); ++c)
        cells_[c].Region = newIndex[cells_[c].Region];
    regions_ = std::move(regions);
    countries_ = std::move(countries);
    // Cell ids come from the grid coordinates, FeatureIDs are 1-based in cell order, and each
    // region's cell list is rebuilt in ascending cell order.
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        TDemoCell& cell = cells_[i];
        cell.Id = Format("10kmE%dN%d", {cell.E, cell.N});
        cell.FeatureID = static_cast<int>(i) + 1;
        regions_[cell.Region].Cells.push_back(static_cast<int>(i));
        cellCountry_[i] = regions_[cell.Region].Country;
    }
}

// The noise fields take their seeds from the stream first, then the district centres, then the
// per-cell draws in cell order, so a change in any earlier draw shifts every value after it.
void TDemoGeography::FillSoilAndClimate(const TDemoScale& scale, TDemoRandom& random) {
    const TValueNoise hills(random.Next(), 6), texture(random.Next(), 5), wet(random.Next(), 9),
        warm(random.Next(), 12), ph(random.Next(), 7), agri(random.Next(), 4);
    // The east–west extent scales Continentality from about 0.1 in the west to 0.9 in the east,
    // plus up to ±0.1 of noise, clamped to [0, 1].
    int minE = cells_.front().E, maxE = minE;
    for (const auto& c : cells_) {
        minE = std::min(minE, c.E);
        maxE = std::max(maxE, c.E);
    }
    // Glasshouse districts near flat lowland cells, hop gardens in one or a few warm valleys.
    std::vector<int> flat;
    for (int i = 0; i < static_cast<int>(cells_.size()); ++i)
        if (hills.At(cells_[i].E, cells_[i].N) < -0.2)
            flat.push_back(i);
    if (flat.empty())
        flat.push_back(0);
    // For example, 40 regions give 10 glasshouse centres and 2 hop centres; centres are drawn with
    // replacement and can repeat.
    const int greenhouseCentres = std::max(2, scale.Regions / 4),
              hopCentres = std::max(1, scale.Regions / 20);
    std::vector<std::pair<int, int>> greenhouse, hops;
    for (int k = 0; k < greenhouseCentres; ++k) {
        const auto& c = cells_[flat[random.Between(0, static_cast<int>(flat.size()) - 1)]];
        greenhouse.emplace_back(c.E, c.N);
    }
    for (int k = 0; k < hopCentres; ++k) {
        const auto& c = cells_[random.Between(0, static_cast<int>(cells_.size()) - 1)];
        hops.emplace_back(c.E, c.N);
    }

    for (auto& cell : cells_) {
        const double x = cell.E, y = cell.N;
        // Northing of the cell centre in km, used for latitude effects measured from 3000 km.
        const double north_km = cell.N * 10.0 + 5.0;
        cell.Continentality = std::clamp(
            (cell.E - minE) / std::max(1.0, double(maxE - minE)) * 0.8 + 0.1 + 0.1 * warm.At(x + 50, y), 0.0,
            1.0);
        // Terrain: slopes from a smooth hill field, steeper in the south-east uplands.
        const double hill = hills.At(x, y);
        cell.SlopePct = Round(
            std::clamp(3.0 + 6.5 * hill + 3.0 * cell.Continentality + 1.5 * random.Bell(), 0.2, 22.0), 1);
        // Climate: about 0.65 degC cooler per 100 km northwards, colder with altitude, larger seasonal
        // swing inland; wetter in the west and on hills, drier in the south.
        const double tAnn = 10.5 - 0.0065 * (north_km - 3000.0) - 0.12 * cell.SlopePct + 0.8 * warm.At(x, y);
        const double amplitude = 7.0 + 4.5 * cell.Continentality;
        double precip = 830 - 260 * cell.Continentality + 9 * cell.SlopePct + 160 * wet.At(x, y) +
                        0.12 * (north_km - 3000.0);
        if (north_km < 2600)
            precip -= 0.35 * (2600 - north_km);
        precip = std::clamp(precip, 340.0, 1600.0);
        // Rain falls mostly in summer inland and mostly in winter in the south and west.
        double regime = 0.45 * cell.Continentality - 0.2;
        if (north_km < 2700)
            regime -= std::min(0.6, (2700 - north_km) * 0.002);
        double weights[12], weightSum = 0;
        for (int m = 0; m < 12; ++m) {
            // The weights are divided by their sum, so the monthly totals add up to the annual
            // precipitation before rounding.
            weights[m] = 1 + regime * std::cos(2 * kPi * (m - 6) / 12.0);
            weightSum += weights[m];
        }
        double tSum = 0, pSum = 0;
        for (int m = 0; m < 12; ++m) {
            // Index 0 is the coldest month and index 6 the warmest; over 12 months the cosine
            // averages to zero, so the mean stays at tAnn.
            cell.TempMonth_C[m] = Round(tAnn - amplitude * std::cos(2 * kPi * m / 12.0), 1);
            cell.PrecipMonth_mm[m] = Round(precip * weights[m] / weightSum, 1);
            tSum += cell.TempMonth_C[m];
            pSum += cell.PrecipMonth_mm[m];
        }
        // The annual values are taken from the rounded monthly ones so the two always agree.
        cell.TempAnn_C = Round(tSum / 12.0, 2);
        cell.PrecipAnn_mm = Round(pSum, 1);

        // Soils: texture from a smooth field, organic soils in cool wet lowlands.
        const double t = texture.At(x, y) + 0.35 * random.Bell();
        // Classes 1 to 5 come from the noisy texture field; class 8 is set only in the next step.
        cell.SoilTextureClass = t < -0.45 ? 1 : t < -0.1 ? 2 : t < 0.25 ? 3 : t < 0.55 ? 4 : 5;
        const double wetness = wet.At(x, y);
        if (wetness > 0.55 && hill < -0.1 && cell.TempAnn_C < 10.5 && random.Chance(0.6))
            cell.SoilTextureClass = 8;
        // Both tables are indexed by texture class 0 to 8; this code produces only classes 1 to 5
        // and 8.
        static const int hsgByTexture[9] = {2, 1, 2, 3, 3, 4, 2, 2, 4};
        // The table value is moved up or down by one at random, then kept within groups 1 to 4.
        cell.HydroSoilGroup = std::clamp(hsgByTexture[cell.SoilTextureClass] + (random.Chance(0.15) ? 1 : 0) -
                                             (random.Chance(0.1) ? 1 : 0),
                                         1, 4);
        static const double ocByTexture[9] = {1.5, 0.9, 1.4, 1.9, 2.4, 2.9, 1.5, 1.5, 18.0};
        double oc = ocByTexture[cell.SoilTextureClass] *
                    (1 + 0.25 * wetness + 0.06 * (10.5 - cell.TempAnn_C)) * (1 + 0.15 * random.Bell());
        cell.OcTopsoilPct = Round(std::clamp(oc, 0.4, 35.0), 2);
        cell.OcTopMetrePct = Round(cell.OcTopsoilPct * (cell.SoilTextureClass == 8 ? 0.8 : 0.5), 2);
        // Worked example: 900 mm on texture 3 with zero pH noise gives 6.6 − 0.24 = 6.36, stored
        // as 6.4.
        double pH = 6.6 - 0.0012 * (cell.PrecipAnn_mm - 700) - (cell.SoilTextureClass == 1 ? 0.6 : 0) -
                    (cell.SoilTextureClass == 8 ? 1.5 : 0) + 0.6 * ph.At(x, y);
        cell.SoilPh = Round(std::clamp(pH, 3.8, 8.3), 1);

        // The thresholds yield regions 1 to 4, the same numbers Calendar and CalendarRegionName
        // use.
        if (cell.TempAnn_C < 9.5)
            cell.CropCalendarRegion = 1;
        else if (cell.TempAnn_C < 12.0)
            cell.CropCalendarRegion = 2;
        else if (cell.TempAnn_C < 15.0)
            cell.CropCalendarRegion = 3;
        else
            cell.CropCalendarRegion = 4;

        // Worked example: 5 % slope, zero noise and 9.87 degC give 0.62 − 0.09 = 0.53.
        double share =
            0.62 - 0.018 * cell.SlopePct + 0.12 * agri.At(x, y) - 0.04 * std::max(0.0, 9 - cell.TempAnn_C);
        cell.AgriculturalShare = Round(std::clamp(share, 0.05, 0.85), 3);
        double g = 0, h = 0;
        // 1 at a glasshouse centre, falling linearly to 0 at 3 cells away (4 cells for hops),
        // taking the nearest centre's value; both stay in [0, 1].
        for (const auto& [e, n] : greenhouse)
            g = std::max(g, 1 - Distance(cell.E, cell.N, e, n) / 3.0);
        for (const auto& [e, n] : hops)
            h = std::max(h, 1 - Distance(cell.E, cell.N, e, n) / 4.0);
        cell.GreenhouseDistrict = g;
        cell.HopDistrict = h;
        cell.Tag = cell.SoilTextureClass == 8 ? "peat lowland"
                   : cell.SlopePct < 2        ? "plain"
                   : cell.SlopePct < 8        ? "hills"
                                              : "uplands";
    }
}

// Joins the cell lists of the country's regions and sorts them into ascending cell index.
std::vector<int> TDemoGeography::CountryCells(int country) const {
    std::vector<int> result;
    for (int r : countries_[country].Regions)
        result.insert(result.end(), regions_[r].Cells.begin(), regions_[r].Cells.end());
    std::sort(result.begin(), result.end());
    return result;
}

std::vector<TDemoPolygon> TDemoGeography::Outline(const std::vector<int>& cellIndices) const {
    // Boundary edges of the squares with the inside on the right, so outer rings run clockwise and
    // holes anticlockwise; at a vertex where two edges leave, the sharper right turn is taken, which
    // keeps cells that touch only at a corner in separate rings.
    std::set<std::pair<int, int>> in;
    for (int i : cellIndices)
        in.insert({cells_[i].E, cells_[i].N});
    using Vertex = std::pair<int, int>;
    std::multimap<Vertex, Vertex> edges;
    // Vertices are integer grid corners, with (E, N) the lower-left corner of cell (E, N). One
    // directed edge is added for each side without a neighbour in the set, keyed by its start
    // vertex.
    for (const auto& [e, n] : in) {
        if (!in.count({e, n + 1}))
            edges.insert({{e, n + 1}, {e + 1, n + 1}});
        if (!in.count({e + 1, n}))
            edges.insert({{e + 1, n + 1}, {e + 1, n}});
        if (!in.count({e, n - 1}))
            edges.insert({{e + 1, n}, {e, n}});
        if (!in.count({e - 1, n}))
            edges.insert({{e, n}, {e, n + 1}});
    }
    std::vector<std::vector<Vertex>> rings;
    while (!edges.empty()) {
        // Each ring starts at the smallest remaining vertex and follows unused edges until it
        // returns there, removing every edge it takes.
        auto it = edges.begin();
        const Vertex start = it->first;
        std::vector<Vertex> ring{start};
        Vertex from = start, to = it->second;
        edges.erase(it);
        while (to != start) {
            ring.push_back(to);
            const int dx = to.first - from.first, dy = to.second - from.second;
            auto range = edges.equal_range(to);
            auto chosen = range.first;
            int bestRank = 9;
            for (auto e = range.first; e != range.second; ++e) {
                const int ox = e->second.first - to.first, oy = e->second.second - to.second;
                // (dy, −dx) is the incoming direction turned clockwise, so rank 0 is a right turn,
                // 1 straight on and 2 a left turn.
                const int rank = (ox == dy && oy == -dx) ? 0 : (ox == dx && oy == dy) ? 1 : 2;
                if (rank < bestRank) {
                    bestRank = rank;
                    chosen = e;
                }
            }
            from = to;
            to = chosen->second;
            edges.erase(chosen);
        }
        // Rings are closed: the start vertex is repeated at the end.
        ring.push_back(start);
        // Drop the vertices that lie on a straight run.
        std::vector<Vertex> simple{ring.front()};
        for (std::size_t k = 1; k + 1 < ring.size(); ++k) {
            const Vertex& a = simple.back();
            const Vertex& b = ring[k];
            const Vertex& c = ring[k + 1];
            // A zero cross product of the two steps means the point lies on a straight run; the
            // start vertex is always kept.
            if ((b.first - a.first) * (c.second - b.second) != (b.second - a.second) * (c.first - b.first))
                simple.push_back(b);
        }
        simple.push_back(ring.back());
        rings.push_back(std::move(simple));
    }
    // Twice the signed shoelace area of a closed ring; with the inside on the right, outer rings
    // come out negative and holes positive.
    auto area2 = [](const std::vector<Vertex>& r) {
        long long s = 0;
        for (std::size_t k = 0; k + 1 < r.size(); ++k)
            s += static_cast<long long>(r[k].first) * r[k + 1].second -
                 static_cast<long long>(r[k + 1].first) * r[k].second;
        return s;
    };
    // Even–odd ray test; j starts at the second-to-last vertex because the last one repeats the
    // first.
    auto inside = [](const std::vector<Vertex>& r, double px, double py) {
        bool result = false;
        for (std::size_t k = 0, j = r.size() - 2; k + 1 < r.size(); j = k++) {
            const double xi = r[k].first, yi = r[k].second, xj = r[j].first, yj = r[j].second;
            if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi)
                result = !result;
        }
        return result;
    };
    auto toMetres = [](const std::vector<Vertex>& r) {
        TDemoRing ring;
        for (const auto& v : r)
            ring.emplace_back(double(v.first) * kCellSize_m, double(v.second) * kCellSize_m);
        return ring;
    };
    std::vector<TDemoPolygon> result;
    std::vector<const std::vector<Vertex>*> outers;
    for (const auto& r : rings) {
        if (area2(r) < 0) {
            outers.push_back(&r);
            result.push_back(TDemoPolygon{toMetres(r), {}});
        }
    }
    for (const auto& r : rings) {
        if (area2(r) < 0)
            continue;
        // A point just inside the cells next to the hole's first edge (on its right-hand side).
        const double mx = (r[0].first + r[1].first) / 2.0, my = (r[0].second + r[1].second) / 2.0;
        const double dx = r[1].first - r[0].first, dy = r[1].second - r[0].second;
        const double len = std::max(std::abs(dx), std::abs(dy));
        // Worked example: a first edge from (4, 5) to (5, 5) gives the point (4.5, 4.75), a
        // quarter cell below it.
        const double px = mx + 0.25 * dy / len, py = my - 0.25 * dx / len;
        // The hole goes to the first outer ring that contains the test point; a hole no outer ring
        // contains is left out of the result.
        for (std::size_t k = 0; k < outers.size(); ++k) {
            if (inside(*outers[k], px, py)) {
                result[k].Holes.push_back(toMetres(r));
                break;
            }
        }
    }
    return result;
}

}  // namespace mivo::demo
